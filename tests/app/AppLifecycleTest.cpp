/*
 * Tests how AppLifecycle ends a run. Closing the last tracked window shuts Radio down and stops
 * the soundtrack at once, while the termination callback is only posted and runs on the next event
 * processing. The fixture builds a real AudioController over a manual loop and output, plus a fake
 * Radio, and attaches both before each test; the callback only counts its calls. Windows are plain
 * QObjects, and one destroyed while tracked drops out of the count.
 */
#include "app/AppLifecycle.h"

#include "audio/AudioController.h"
#include "audio/ManualAudioOutput.h"
#include "platform/MainLoop.h"

#include "FakePorts.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <memory>

namespace tess {
namespace {

using testing::FakeRadio;

class AppLifecycleTest : public ::testing::Test {
protected:
    AppLifecycleTest()
        : audio_(loop_, std::make_unique<ManualAudioOutput>()),
          lifecycle_([this] { ++terminations_; }) {
        lifecycle_.attach(&audio_, &radio_);
    }

    // Runs what the lifecycle posted, as the main loop would after the closing window is done.
    void settle() { QCoreApplication::processEvents(); }

    ManualMainLoop loop_;
    AudioController audio_;
    FakeRadio radio_;
    int terminations_ = 0;
    // Declared after the controllers and the counter, so it is built after everything its callback
    // and attach use, and destroyed before them.
    AppLifecycle lifecycle_;
};

TEST_F(AppLifecycleTest, ClosingTheOnlyMainWindowShutsDownAndQuitsAfterTheClose) {
    QObject mainWindow;
    QObject settings;
    lifecycle_.track(&mainWindow);
    audio_.playbackSeconds = 12.5;

    // Shutting down Radio and audio happens inside this call; only the termination waits.
    lifecycle_.windowWillClose(&mainWindow);
    EXPECT_EQ(radio_.count("radio.shutdown"), 1);
    EXPECT_EQ(audio_.playbackSeconds, 0.0) << "the soundtrack stopped";
    EXPECT_EQ(terminations_, 0) << "the end is posted, not run inside the close";
    settle();
    EXPECT_EQ(terminations_, 1);
}

TEST_F(AppLifecycleTest, UntrackedWindowsChangeNothing) {
    QObject mainWindow;
    QObject legal;
    lifecycle_.track(&mainWindow);
    // A null window is not tracked, so the count below stays at one.
    lifecycle_.track(nullptr);
    lifecycle_.windowWillClose(&legal);
    lifecycle_.windowWillClose(nullptr);
    settle();
    EXPECT_EQ(radio_.count("radio.shutdown"), 0);
    EXPECT_EQ(terminations_, 0);
    EXPECT_EQ(lifecycle_.trackedWindowCount(), 1);
}

TEST_F(AppLifecycleTest, TheLastOfTwoMainWindowsEndsTheRun) {
    QObject first;
    QObject second;
    lifecycle_.track(&first);
    lifecycle_.track(&second);
    lifecycle_.track(&second);  // tracking twice counts once
    // After the first of two closes one tracked window remains, so nothing is shut down yet.
    lifecycle_.windowWillClose(&first);
    settle();
    EXPECT_EQ(radio_.count("radio.shutdown"), 0);
    EXPECT_EQ(terminations_, 0);
    lifecycle_.windowWillClose(&second);
    settle();
    EXPECT_EQ(radio_.count("radio.shutdown"), 1);
    EXPECT_EQ(terminations_, 1);
}

TEST_F(AppLifecycleTest, AWindowThatWentAwayNoLongerCounts) {
    QObject remaining;
    lifecycle_.track(&remaining);
    {
        // Destroyed at the end of this block while still tracked.
        QObject gone;
        lifecycle_.track(&gone);
    }
    EXPECT_EQ(lifecycle_.trackedWindowCount(), 1);
    lifecycle_.windowWillClose(&remaining);
    settle();
    EXPECT_EQ(terminations_, 1);
}

TEST_F(AppLifecycleTest, QuittingShutsDownOnceAndRepeatingIsHarmless) {
    lifecycle_.applicationWillTerminate();
    EXPECT_EQ(radio_.count("radio.shutdown"), 1);
    // Each call shuts Radio down again, so the count reaches two, and neither call posts a
    // termination.
    lifecycle_.applicationWillTerminate();
    EXPECT_EQ(radio_.count("radio.shutdown"), 2);
    settle();
    EXPECT_EQ(terminations_, 0) << "quitting asks for no second end";
}

TEST(AppLifecycle, ControllersThatAreGoneOrAbsentAreSkipped) {
    int terminations = 0;
    AppLifecycle lifecycle([&] { ++terminations; });
    QObject window;
    lifecycle.track(&window);
    // With no controllers attached, this call has nothing to shut down.
    lifecycle.applicationWillTerminate();  // nothing attached yet
    {
        ManualMainLoop loop;
        auto audio = std::make_unique<AudioController>(loop, std::make_unique<ManualAudioOutput>());
        auto radio = std::make_unique<FakeRadio>();
        // Both controllers are destroyed when this block ends, after being attached.
        lifecycle.attach(audio.get(), radio.get());
    }
    // Closing the only window still posts the termination exactly once.
    lifecycle.windowWillClose(&window);
    QCoreApplication::processEvents();
    EXPECT_EQ(terminations, 1);
}

}  // namespace
}  // namespace tess
