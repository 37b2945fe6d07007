#pragma once

namespace tess {

// Tells an owner's watchers that the main thread is busy for the scope's lifetime, through the
// owner's busyChanged(bool) signal (the window shows a busy pointer meanwhile).
template <class Owner>
class BusyScope {
public:
    explicit BusyScope(Owner& owner) : owner_(owner) { Q_EMIT owner_.busyChanged(true); }
    ~BusyScope() { Q_EMIT owner_.busyChanged(false); }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    Owner& owner_;
};

}  // namespace tess
