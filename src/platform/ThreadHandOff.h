#pragma once

#include <QRunnable>

#include <functional>
#include <utility>

namespace tess {

// Work handed from one thread to another through Qt's queues: a queued call to an object of
// another thread, or a thread pool. Qt orders the two sides with its own locks, which a
// ThreadSanitizer build cannot see (Qt is not built with it), so it would take every value the
// work carries for a race. The hand-off marks the sending and the receiving side for it; in other
// builds the marks are empty.
namespace thread_hand_off {

// Everything this thread did before sent(p) happens before whatever follows received(p) on the
// thread that receives `p`.
void sent(const void* parcel);
void received(const void* parcel);

}  // namespace thread_hand_off

// A task that marks its hand-off: the move into its final place (the queued call) marks it sent,
// running it marks it received.
class HandedOffTask {
public:
    explicit HandedOffTask(std::function<void()> task) : task_(std::move(task)) {
        thread_hand_off::sent(this);
    }
    HandedOffTask(HandedOffTask&& other) noexcept : task_(std::move(other.task_)) {
        thread_hand_off::sent(this);
    }
    HandedOffTask(const HandedOffTask&) = delete;
    HandedOffTask& operator=(const HandedOffTask&) = delete;
    HandedOffTask& operator=(HandedOffTask&&) = delete;
    // The queued call is shared by the two threads, and the one that lets go of it last destroys
    // it: after the run, on the receiving thread, or back on the sending one.
    ~HandedOffTask() { thread_hand_off::received(this); }

    void operator()() {
        thread_hand_off::received(this);
        if (task_) {
            task_();
        }
        thread_hand_off::sent(this);
    }

private:
    std::function<void()> task_;
};

// A runnable for a QThreadPool that marks its hand-off; the pool deletes it after it ran.
class HandedOffRunnable final : public QRunnable {
public:
    explicit HandedOffRunnable(std::function<void()> task) : task_(std::move(task)) {
        setAutoDelete(true);
        thread_hand_off::sent(this);
    }
    void run() override {
        thread_hand_off::received(this);
        task_();
    }

private:
    std::function<void()> task_;
};

}  // namespace tess
