#include "platform/MainLoop.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <thread>

namespace {

using namespace std::chrono_literals;

// Runs the Qt event loop for `duration`.
void spin(std::chrono::milliseconds duration) {
    QEventLoop events;
    QTimer::singleShot(duration, &events, &QEventLoop::quit);
    events.exec();
}

TEST(QtMainLoop, PostedTasksRunOnTheMainThreadInOrder) {
    auto& loop = tess::MainLoop::qt();
    ASSERT_TRUE(loop.canSchedule());
    QThread* const mainThread = QThread::currentThread();
    std::vector<int> order;
    bool allOnMain = true;
    std::thread worker([&] {
        for (int i = 0; i < 50; ++i) {
            loop.post([&, i] {
                allOnMain = allOnMain && QThread::currentThread() == mainThread;
                order.push_back(i);
            });
        }
    });
    worker.join();
    EXPECT_TRUE(order.empty());
    QCoreApplication::processEvents();
    ASSERT_EQ(order.size(), 50u);
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(order[static_cast<std::size_t>(i)], i);
    }
    EXPECT_TRUE(allOnMain);
}

TEST(QtMainLoop, RepeatingTimerLeavesNoBacklogAfterABusyMainThread) {
    auto& loop = tess::MainLoop::qt();
    int fired = 0;
    const auto timer = loop.repeating(20ms, [&] { ++fired; });
    std::this_thread::sleep_for(400ms);  // the main thread is busy for twenty intervals
    const auto start = std::chrono::steady_clock::now();
    spin(30ms);
    const auto spun = std::chrono::steady_clock::now() - start;
    // One late firing plus those in rhythm while the loop ran, never the twenty that were missed
    // (the bound follows the time the loop really ran, which a loaded machine stretches).
    EXPECT_GE(fired, 1);
    EXPECT_LE(fired, 2 + static_cast<int>(spun / 20ms));
}

TEST(QtMainLoop, SingleShotFiresOnceAndStopsCancel) {
    auto& loop = tess::MainLoop::qt();
    int once = 0;
    int cancelled = 0;
    const auto a = loop.singleShot(5ms, [&] { ++once; });
    const auto b = loop.singleShot(5ms, [&] { ++cancelled; });
    b->stop();
    spin(60ms);
    EXPECT_EQ(once, 1);
    EXPECT_EQ(cancelled, 0);
    EXPECT_FALSE(a->isActive());
}

}  // namespace
