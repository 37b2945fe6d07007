#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace tess {

// A scheduled piece of work on the main loop. Destroying the handle (or calling stop()) cancels
// it; a handle may outlive the loop that made it. Handles belong to the main thread.
class LoopTimer {
public:
    virtual ~LoopTimer() = default;
    virtual void stop() = 0;
    // True until a single shot has fired or the timer was stopped.
    virtual bool isActive() const = 0;
};

// The application's main thread: all application state lives there. Work from other threads
// reaches it through post(); timers run on it. Controllers take a MainLoop& so that tests can drive
// time by hand with ManualMainLoop.
class MainLoop {
public:
    using Clock = std::chrono::steady_clock;
    using Task = std::function<void()>;

    virtual ~MainLoop() = default;

    // Runs `task` on the main thread soon, after the work already queued. Callable from any
    // thread. A task posted when no loop will ever run it (no application object) is dropped.
    virtual void post(Task task) = 0;

    // Runs `task` once on the main thread after `delay`.
    [[nodiscard]] virtual std::unique_ptr<LoopTimer> singleShot(Clock::duration delay,
                                                                Task task) = 0;

    // Runs `tick` every `interval` on the main thread. Firings missed while the main thread was
    // busy are coalesced into one: after a stall the timer fires once and then keeps its rhythm
    // from that moment, with no backlog.
    [[nodiscard]] virtual std::unique_ptr<LoopTimer> repeating(Clock::duration interval,
                                                               Task tick) = 0;

    // The loop's clock. Code whose behaviour depends on elapsed time reads this one.
    virtual Clock::time_point now() const = 0;

    // False when timers and posted tasks would never run (e.g. no application object exists or
    // it is shutting down); callers then do their work at once instead of deferring it.
    virtual bool canSchedule() const = 0;

    // The loop of the running Qt application.
    static MainLoop& qt();
};

// A main loop for tests: nothing runs until the test says so, and time moves only by advance().
// advance() models the main thread coming back after being busy for the given time: every timer
// that fell due fires at most once, in order of due time, and posted tasks run.
class ManualMainLoop final : public MainLoop {
public:
    ManualMainLoop();
    ~ManualMainLoop() override;

    void post(Task task) override;
    std::unique_ptr<LoopTimer> singleShot(Clock::duration delay, Task task) override;
    std::unique_ptr<LoopTimer> repeating(Clock::duration interval, Task tick) override;
    Clock::time_point now() const override { return now_; }
    bool canSchedule() const override { return true; }

    // Moves the clock forward by `duration`, then fires what fell due and runs posted tasks.
    void advance(Clock::duration duration);
    // Runs the posted tasks, including those that the tasks themselves post.
    void runPosted();
    // Number of active timers (tests check that a controller stopped its timer).
    std::size_t activeTimers() const;

private:
    struct Entry;
    class Handle;

    void fireDueTimers();

    Clock::time_point now_;
    std::vector<std::shared_ptr<Entry>> timers_;
    mutable std::mutex postedMutex_;  // post() may come from any thread
    std::vector<Task> posted_;
};

}  // namespace tess
