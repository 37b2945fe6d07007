/*
 * Implements the main-loop interface twice. QtMainLoop hands posted tasks and timers to the
 * running Qt application. ManualMainLoop keeps its own clock, a list of timer entries and a
 * posted-task queue, and these run only when a test calls advance() or runPosted(). In both, a
 * timer handle owns its scheduled work, so stopping or destroying the handle cancels that work.
 * Each manual Entry is shared between timers_ and the caller's handle, and only the posted queue
 * is guarded by a mutex.
 */
#include "platform/MainLoop.h"

#include "platform/ThreadHandOff.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace tess {
namespace {

using std::chrono::duration_cast;
using std::chrono::milliseconds;

// Truncates toward zero and clamps to QTimer's int range: -5 ms becomes 0, 1.9 ms becomes 1, and
// anything past INT_MAX ms (about 24.8 days) becomes INT_MAX.
int toTimerMilliseconds(MainLoop::Clock::duration duration) {
    const auto ms = duration_cast<milliseconds>(duration).count();
    return static_cast<int>(std::clamp<long long>(ms, 0, std::numeric_limits<int>::max()));
}

class QtLoopTimer final : public LoopTimer {
public:
    QtLoopTimer(MainLoop::Clock::duration interval, bool singleShot, MainLoop::Task task)
        : timer_(std::make_unique<QTimer>()) {
        // Qt reschedules a timer that fell behind to one interval after the moment it fired, so
        // a busy main thread produces one late firing and no backlog.
        timer_->setTimerType(Qt::PreciseTimer);
        timer_->setSingleShot(singleShot);
        timer_->setInterval(toTimerMilliseconds(interval));
        // The timer itself is the connection's context, so destroying the handle's QTimer drops
        // the connection and the task can no longer run.
        QObject::connect(timer_.get(), &QTimer::timeout, timer_.get(), std::move(task));
        timer_->start();
    }
    void stop() override { timer_->stop(); }
    bool isActive() const override { return timer_->isActive(); }

private:
    std::unique_ptr<QTimer> timer_;
};

class QtMainLoop final : public MainLoop {
public:
    void post(Task task) override {
        QCoreApplication* app = QCoreApplication::instance();
        if (app == nullptr) {
            return;
        }
        // Queued on the application object, the task runs later from that object's thread's event
        // loop, after the events already queued.
        QMetaObject::invokeMethod(app, HandedOffTask(std::move(task)), Qt::QueuedConnection);
    }
    std::unique_ptr<LoopTimer> singleShot(Clock::duration delay, Task task) override {
        return std::make_unique<QtLoopTimer>(delay, true, std::move(task));
    }
    std::unique_ptr<LoopTimer> repeating(Clock::duration interval, Task tick) override {
        return std::make_unique<QtLoopTimer>(interval, false, std::move(tick));
    }
    Clock::time_point now() const override { return Clock::now(); }
    bool canSchedule() const override {
        return QCoreApplication::instance() != nullptr && !QCoreApplication::closingDown();
    }
};

}  // namespace

MainLoop& MainLoop::qt() {
    // Stateless: every call reaches the one QCoreApplication of the process.
    static QtMainLoop loop;
    return loop;
}

// ---- ManualMainLoop ----

struct ManualMainLoop::Entry {
    Clock::time_point due;
    Clock::duration interval;  // zero for a single shot
    Task task;
    bool active = true;
};

class ManualMainLoop::Handle final : public LoopTimer {
public:
    // The handle only flips the shared entry's active flag; fireDueTimers removes inactive entries
    // on its next pass.
    explicit Handle(std::shared_ptr<Entry> entry) : entry_(std::move(entry)) {}
    ~Handle() override { entry_->active = false; }
    void stop() override { entry_->active = false; }
    bool isActive() const override { return entry_->active; }

private:
    std::shared_ptr<Entry> entry_;
};

ManualMainLoop::ManualMainLoop() = default;
ManualMainLoop::~ManualMainLoop() = default;

void ManualMainLoop::post(Task task) {
    const std::lock_guard lock(postedMutex_);
    posted_.push_back(std::move(task));
}

std::unique_ptr<LoopTimer> ManualMainLoop::singleShot(Clock::duration delay, Task task) {
    // A negative delay counts as zero, so the timer is due at the current time and fires on the
    // next advance, even advance(0).
    auto entry = std::make_shared<Entry>(Entry{now_ + std::max(delay, Clock::duration::zero()),
                                               Clock::duration::zero(), std::move(task)});
    timers_.push_back(entry);
    return std::make_unique<Handle>(std::move(entry));
}

std::unique_ptr<LoopTimer> ManualMainLoop::repeating(Clock::duration interval, Task tick) {
    // A zero interval would fire on every advance; keep it positive so "due" always moves on.
    const auto step = std::max(interval, Clock::duration(1));
    auto entry = std::make_shared<Entry>(Entry{now_ + step, step, std::move(tick)});
    timers_.push_back(entry);
    return std::make_unique<Handle>(std::move(entry));
}

void ManualMainLoop::advance(Clock::duration duration) {
    // Time never moves backwards. Posted tasks run before and after the timers, so tasks that a
    // timer posts still run within the same advance.
    now_ += std::max(duration, Clock::duration::zero());
    runPosted();
    fireDueTimers();
    runPosted();
}

void ManualMainLoop::runPosted() {
    for (;;) {
        std::vector<Task> batch;
        {
            const std::lock_guard lock(postedMutex_);
            // The whole queue is swapped out under the lock and run outside it, so tasks can post
            // without deadlock; the outer loop then picks up what they posted.
            batch.swap(posted_);
        }
        if (batch.empty()) {
            return;
        }
        for (auto& task : batch) {
            task();
        }
    }
}

void ManualMainLoop::fireDueTimers() {
    // Drops entries whose handles were stopped or destroyed before deciding what is due.
    std::erase_if(timers_, [](const auto& entry) { return !entry->active; });
    // Due timers are collected first, so a timer that a task creates during this round waits for
    // the next advance.
    std::vector<std::shared_ptr<Entry>> due;
    for (const auto& entry : timers_) {
        if (entry->due <= now_) {
            due.push_back(entry);
        }
    }
    // Timers with the same due time fire in the order they were created.
    std::stable_sort(due.begin(), due.end(),
                     [](const auto& a, const auto& b) { return a->due < b->due; });
    for (const auto& entry : due) {
        if (!entry->active) {
            continue;  // an earlier task in this round stopped it
        }
        if (entry->interval == Clock::duration::zero()) {
            entry->active = false;
        } else {
            // Missed firings collapse into this one; the rhythm restarts from now.
            entry->due += entry->interval;
            // Example: an interval of 10 ms, due at 10, with an advance to 35. Due becomes 20,
            // which is still past, so it is reset to 45 and fires once for the whole stall.
            if (entry->due <= now_) {
                entry->due = now_ + entry->interval;
            }
        }
        const Task task = entry->task;  // the task may destroy its own handle
        task();
    }
    // Removes single shots that just fired and timers that tasks stopped during this round.
    std::erase_if(timers_, [](const auto& entry) { return !entry->active; });
}

std::size_t ManualMainLoop::activeTimers() const {
    return static_cast<std::size_t>(
        std::count_if(timers_.begin(), timers_.end(), [](const auto& e) { return e->active; }));
}

}  // namespace tess
