#pragma once

#include <QObject>

namespace tess {

// The base of the application-wide monitors: an event filter installed on the application while
// the object lives, or until stop(). Without an application there is nothing to filter and the
// monitor is inactive from the start.
class ApplicationEventMonitor : public QObject {
public:
    ~ApplicationEventMonitor() override;
    ApplicationEventMonitor(const ApplicationEventMonitor&) = delete;
    ApplicationEventMonitor& operator=(const ApplicationEventMonitor&) = delete;

protected:
    explicit ApplicationEventMonitor(QObject* parent);

    // Removes the filter; the monitor sees no more events.
    void stop();
    bool isActive() const { return active_; }

private:
    bool active_ = false;
};

}  // namespace tess
