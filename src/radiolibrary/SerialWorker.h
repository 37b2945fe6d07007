#pragma once

#include <deque>
#include <functional>
#include <memory>

class QObject;
class QThread;

namespace tess {

// One thread that runs tasks one at a time, in the order they were posted. The thread runs a Qt
// event loop, so a task may wait on network replies with a local event loop; a task that arrives
// during such a wait is held back until the running task has returned, so tasks never nest.
// Destroying the worker runs the tasks already posted, then ends the thread.
class SerialWorker {
public:
    using Task = std::function<void()>;

    SerialWorker();
    ~SerialWorker();
    SerialWorker(const SerialWorker&) = delete;
    SerialWorker& operator=(const SerialWorker&) = delete;

    // Callable from any thread.
    void post(Task task);

private:
    // Runs on the worker thread.
    void arrive(Task task);

    std::unique_ptr<QThread> thread_;
    std::unique_ptr<QObject> context_;  // lives on the worker thread; receives the posted tasks
    // Worker-thread state.
    std::deque<Task> waiting_;
    bool running_ = false;
};

}  // namespace tess
