/*
 * Exercises ManualMainLoop, whose clock moves only when advance() is called, so timer behaviour
 * can be checked step by step without real time. The tests cover repeating and single-shot timers,
 * stopping or dropping their handles, and the order in which due timers fire. They also cover the
 * queue that post() fills from any thread and runPosted() drains.
 */
#include "platform/MainLoop.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using tess::ManualMainLoop;

// A repeating timer fires at most once per advance, however many intervals passed. In "busy, then
// back to rhythm" the 100ms step fires once, the two 5ms steps reach 110ms and fire again, and
// 10ms more fires a third time. Partial steps accumulate, so 4+4+4 first passes 10ms on the third
// step.
TEST(ManualMainLoop, RepeatingTimerCoalescesMissedFirings) {
    // Each row: the steps by which the clock advances, and the firings expected after each.
    const struct {
        const char* name;
        std::vector<std::chrono::milliseconds> steps;
        std::vector<int> firings;
    } cases[] = {
        {"idle main thread", {10ms, 10ms, 10ms}, {1, 2, 3}},
        {"busy for ten intervals", {100ms}, {1}},
        {"busy, then back to rhythm", {100ms, 5ms, 5ms, 10ms}, {1, 1, 2, 3}},
        {"not yet due", {9ms}, {0}},
        {"partial intervals add up", {4ms, 4ms, 4ms}, {0, 0, 1}},
    };
    for (const auto& c : cases) {
        ManualMainLoop loop;
        int fired = 0;
        const auto timer = loop.repeating(10ms, [&] { ++fired; });
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            loop.advance(c.steps[i]);
            EXPECT_EQ(fired, c.firings[i]) << c.name << ", step " << i;
        }
    }
}

TEST(ManualMainLoop, StoppedOrDestroyedTimersNeverFire) {
    ManualMainLoop loop;
    int stopped = 0;
    int destroyed = 0;
    int selfStopping = 0;
    auto a = loop.repeating(10ms, [&] { ++stopped; });
    auto b = loop.singleShot(10ms, [&] { ++destroyed; });
    std::unique_ptr<tess::LoopTimer> c;
    c = loop.repeating(10ms, [&] {
        ++selfStopping;
        // Resetting c destroys the timer from inside its own running task. This must be allowed
        // and must stop later firings, so selfStopping stays 1 over 100ms.
        c.reset();  // a task may drop its own handle
    });
    // All three count at first. By the end none does: a was stopped, b destroyed, and c dropped by
    // its own task.
    EXPECT_EQ(loop.activeTimers(), 3u);
    a->stop();
    b.reset();
    loop.advance(50ms);
    loop.advance(50ms);
    EXPECT_EQ(stopped, 0);
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(selfStopping, 1);
    EXPECT_FALSE(a->isActive());
    EXPECT_EQ(loop.activeTimers(), 0u);
}

TEST(ManualMainLoop, SingleShotFiresOnceWhenDue) {
    ManualMainLoop loop;
    int fired = 0;
    const auto timer = loop.singleShot(30ms, [&] { ++fired; });
    loop.advance(29ms);
    EXPECT_EQ(fired, 0);
    EXPECT_TRUE(timer->isActive());
    loop.advance(1ms);
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(timer->isActive());
    loop.advance(1s);
    EXPECT_EQ(fired, 1);
}

TEST(ManualMainLoop, TimersDueInTheSameAdvanceFireInOrderOfDueTime) {
    ManualMainLoop loop;
    const auto start = loop.now();
    std::vector<int> order;
    // The timers are created in the reverse of their due order, so the result shows that firing
    // follows due time, not creation. now() must then equal the whole 25ms advance.
    const auto late = loop.singleShot(20ms, [&] { order.push_back(2); });
    const auto early = loop.singleShot(10ms, [&] { order.push_back(1); });
    loop.advance(25ms);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_EQ(loop.now() - start, 25ms);
}

TEST(ManualMainLoop, PostedTasksRunInOrderFromAnyThread) {
    ManualMainLoop loop;
    std::vector<int> order;
    std::thread worker([&] {
        for (int i = 0; i < 100; ++i) {
            loop.post([&order, i] { order.push_back(i); });
        }
    });
    worker.join();
    EXPECT_TRUE(order.empty());  // nothing runs before the loop does
    // A task posted from inside a running task must still run within this runPosted call, after
    // the worker's 100 tasks, giving 101 entries.
    loop.post([&] { loop.post([&] { order.push_back(100); }); });
    loop.runPosted();
    ASSERT_EQ(order.size(), 101u);
    for (int i = 0; i <= 100; ++i) {
        EXPECT_EQ(order[static_cast<std::size_t>(i)], i);
    }
}

TEST(ManualMainLoop, HandlesMayOutliveTheLoop) {
    std::unique_ptr<tess::LoopTimer> timer;
    {
        ManualMainLoop loop;
        // The handle outlives the loop that created it; it must still report active and accept
        // stop().
        timer = loop.repeating(10ms, [] {});
    }
    EXPECT_TRUE(timer->isActive());
    timer->stop();
    EXPECT_FALSE(timer->isActive());
}

}  // namespace
