/*
 * These tests drive StudioPresentationController against a FakePresentationWindow and a playing
 * AudioController whose clock and output move only when a test advances them. A table of flows
 * runs every order of present, dismiss, window arrival, the window's own full-screen control and
 * Escape, then checks presentation state, full screen, background and key handling. Further tests
 * check refusals, survival of a destroyed window or audio, exactly which key events are swallowed,
 * and where the playhead stops on Escape. The remaining tests cover PresentationControls hiding on
 * a timer while music plays, and presentationCanvasSize letterboxing.
 */
#include "audio/AudioController.h"
#include "audio/ManualAudioOutput.h"
#include "platform/MainLoop.h"
#include "studio/PresentationCanvas.h"
#include "studio/PresentationControls.h"
#include "studio/PresentationWindow.h"
#include "studio/StudioPresentationController.h"

#include "FakePresentationWindow.h"

#include <QCoreApplication>
#include <QKeyEvent>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <memory>
#include <vector>

namespace tess {
namespace {

using namespace std::chrono_literals;
using Mode = StudioPresentationController::Mode;
using FakeWindow = testing::FakePresentationWindow;
const QColor kOriginal = testing::kOriginalBackground;

// The fixture root comes from TESS_TEST_FIXTURES when that is set. Otherwise it is the relative
// tests/fixtures, resolved against the working directory the tests run in.
std::filesystem::path song() {
    const char* root = std::getenv("TESS_TEST_FIXTURES");
    return std::filesystem::path(root != nullptr ? root : "tests/fixtures") / "audio" /
           "sine-44k-stereo.mp3";
}

// Music that plays on a hand-driven clock.
struct PlayingAudio {
    // audio is built from makeOutput(), which stores the raw output pointer as a side effect. The
    // tests keep that pointer so they can feed samples to the output by hand.
    PlayingAudio() : audio(loop, makeOutput()) {
        EXPECT_TRUE(audio.load(song(), std::nullopt));
        // Loading may or may not start playback, so playPause is called only when needed. Toggling
        // blindly could leave the music paused.
        if (!audio.isPlaying()) {
            audio.playPause();
        }
        EXPECT_TRUE(audio.isPlaying());
    }
    std::unique_ptr<AudioOutput> makeOutput() {
        auto made = std::make_unique<ManualAudioOutput>();
        output = made.get();
        return made;
    }
    // Members initialise in declaration order. output's nullptr therefore runs before audio's
    // initializer assigns it inside makeOutput, and declaring output after audio would wipe that
    // pointer. loop must also come before audio, which is constructed with it.
    ManualAudioOutput* output = nullptr;
    ManualMainLoop loop;
    AudioController audio;
};

// Whether the application swallowed the key, as seen by whatever had the focus.
bool sendKey(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, bool autoRepeat = false,
             QEvent::Type type = QEvent::KeyPress) {
    // The event goes to a throwaway QObject, which does not handle key events itself. A true
    // result can therefore only come from something watching application-wide events, which is how
    // the controller's key taking is observed.
    QObject focus;
    QKeyEvent event(type, key, modifiers, QString(), autoRepeat);
    return QCoreApplication::sendEvent(&focus, &event);
}

// present and dismiss call the controller. arrive lets the window system carry out its oldest
// queued full-screen request. userLeaves is the window's own control leaving full screen, and
// escape sends an Escape key press.
enum class Step { present, dismiss, arrive, userLeaves, escape };

// presented is isPresented, and fullScreen is the window's state. black means the window
// background is black rather than the original colour. keysTaken is whether a plain Space is
// swallowed.
struct Expected {
    bool presented;
    bool fullScreen;
    bool black;
    bool keysTaken;
};

struct Flow {
    const char* name;
    FakeWindow::Arrival arrival;
    bool startsFullScreen;
    std::vector<Step> steps;
    Expected after;
};

// Take "dismissed before entering, entered and left" as an example. present queues an enter
// request and dismiss comes before it arrives. The first arrive enters full screen with the
// background still black. The second arrive needs another queued request, an exit, or arrive's
// assertion fails; that exit leaves full screen and restores the background.
TEST(StudioPresentationController, RunsAndEndsInEveryOrderOfWindowChanges) {
    using A = FakeWindow::Arrival;
    using S = Step;
    const std::vector<Flow> flows = {
        {"presenting, at once", A::atOnce, false, {S::present}, {true, true, true, true}},
        {"presenting, before the window arrives",
         A::later,
         false,
         {S::present},
         {true, false, true, true}},
        {"presenting, after the window arrived",
         A::later,
         false,
         {S::present, S::arrive},
         {true, true, true, true}},
        {"dismissed, at once",
         A::atOnce,
         false,
         {S::present, S::dismiss},
         {false, false, false, false}},
        {"Escape, at once",
         A::atOnce,
         false,
         {S::present, S::escape},
         {false, false, false, false}},
        // The background comes back only when the window has left full screen.
        {"dismissed, exit still on its way",
         A::later,
         false,
         {S::present, S::arrive, S::dismiss},
         {false, true, true, false}},
        {"dismissed, exit arrived",
         A::later,
         false,
         {S::present, S::arrive, S::dismiss, S::arrive},
         {false, false, false, false}},
        // Ended while the window was still on its way in: it is taken out once it arrives.
        {"dismissed before entering",
         A::later,
         false,
         {S::present, S::dismiss},
         {false, false, true, false}},
        {"dismissed before entering, entered",
         A::later,
         false,
         {S::present, S::dismiss, S::arrive},
         {false, true, true, false}},
        {"dismissed before entering, entered and left",
         A::later,
         false,
         {S::present, S::dismiss, S::arrive, S::arrive},
         {false, false, false, false}},
        {"window's own control, at once",
         A::atOnce,
         false,
         {S::present, S::userLeaves},
         {false, false, false, false}},
        {"window's own control, later",
         A::later,
         false,
         {S::present, S::arrive, S::userLeaves},
         {false, false, false, false}},
        // A window that was full screen before stays there, with its background back at once.
        {"already full screen, dismissed",
         A::later,
         true,
         {S::present, S::dismiss},
         {false, true, false, false}},
        {"already full screen, Escape",
         A::atOnce,
         true,
         {S::present, S::escape},
         {false, true, false, false}},
        {"already full screen, window's own control",
         A::atOnce,
         true,
         {S::present, S::userLeaves},
         {false, false, false, false}},
        {"dismissed twice",
         A::atOnce,
         false,
         {S::present, S::dismiss, S::dismiss},
         {false, false, false, false}},
    };
    // Each flow gets fresh music, a fresh window and a fresh controller, so no state carries
    // between rows.
    for (const Flow& flow : flows) {
        SCOPED_TRACE(flow.name);
        PlayingAudio music;
        FakeWindow window(flow.arrival, flow.startsFullScreen);
        StudioPresentationController controller;
        controller.attach(&window);
        for (const Step step : flow.steps) {
            switch (step) {
                case Step::present:
                    EXPECT_TRUE(controller.present(music.audio, Mode::studio));
                    break;
                case Step::dismiss:
                    controller.dismiss();
                    break;
                case Step::arrive:
                    window.arrive();
                    break;
                case Step::userLeaves:
                    window.change(false);
                    break;
                case Step::escape:
                    // Escape is swallowed, ends the presentation and also pauses the music.
                    EXPECT_TRUE(sendKey(Qt::Key_Escape));
                    EXPECT_FALSE(music.audio.isPlaying());
                    break;
            }
        }
        EXPECT_EQ(controller.isPresented(), flow.after.presented);
        EXPECT_EQ(window.isFullScreen(), flow.after.fullScreen);
        EXPECT_EQ(window.background(), flow.after.black ? QColor(Qt::black) : kOriginal);
        // A letter key is never swallowed, whatever the presentation state.
        EXPECT_EQ(sendKey(Qt::Key_A), false);
        // In every row of the table keysTaken equals presented, so Space is swallowed exactly
        // while a presentation is running.
        EXPECT_EQ(sendKey(Qt::Key_Space), flow.after.keysTaken);
        // The window is brought to the front once by present. No step here, including dismissing,
        // brings it forward again.
        EXPECT_EQ(window.broughtToFront, 1);
    }
}

TEST(StudioPresentationController, RefusesWithoutWindowOrWhilePresenting) {
    PlayingAudio music;
    StudioPresentationController controller;
    // With no window attached, present fails and so does canPresentEditorSheet.
    EXPECT_FALSE(controller.present(music.audio, Mode::studio));
    EXPECT_FALSE(controller.canPresentEditorSheet());

    FakeWindow window(FakeWindow::Arrival::atOnce, false);
    controller.attach(&window);
    ASSERT_TRUE(controller.present(music.audio, Mode::visualizer));
    // The background changes mid-presentation to red. The refused second present must not capture
    // it, so dismiss restores the colour saved by the first present.
    window.setBackground(Qt::red);  // whatever the window shows now is not remembered again
    EXPECT_FALSE(controller.present(music.audio, Mode::studio));
    // A refused present leaves the running mode as it was.
    EXPECT_EQ(controller.mode(), Mode::visualizer);
    controller.dismiss();
    EXPECT_EQ(window.background(), kOriginal);
    // The refused present also did not bring the window forward a second time.
    EXPECT_EQ(window.broughtToFront, 1);

    // canPresentEditorSheet follows the attached window's canShowSheet.
    window.sheetsAllowed = false;
    EXPECT_FALSE(controller.canPresentEditorSheet());
    window.sheetsAllowed = true;
    EXPECT_TRUE(controller.canPresentEditorSheet());
}

TEST(StudioPresentationController, SurvivesTheWindowGoingAway) {
    PlayingAudio music;
    StudioPresentationController controller;
    auto window = std::make_unique<FakeWindow>(FakeWindow::Arrival::atOnce, false);
    controller.attach(window.get());
    ASSERT_TRUE(controller.present(music.audio, Mode::studio));
    // The window is destroyed while presenting. Afterwards dismiss must not touch it, Space is no
    // longer swallowed, and present fails as if no window were attached.
    window.reset();
    controller.dismiss();
    EXPECT_FALSE(controller.isPresented());
    EXPECT_FALSE(sendKey(Qt::Key_Space));
    EXPECT_FALSE(controller.present(music.audio, Mode::studio));
}

TEST(StudioPresentationController, TakesOnlyPlainEscapeAndSpace) {
    // taken is the sendKey result, and playingAfter and presentedAfter are the state after that
    // one event. The music is playing and presented before each event.
    struct Key {
        const char* name;
        int key;
        Qt::KeyboardModifiers modifiers;
        bool autoRepeat;
        QEvent::Type type;
        bool taken;
        bool playingAfter;
        bool presentedAfter;
    };
    const auto press = QEvent::KeyPress;
    const std::vector<Key> keys = {
        {"Space toggles", Qt::Key_Space, Qt::NoModifier, false, press, true, false, true},
        {"held Space", Qt::Key_Space, Qt::NoModifier, true, press, true, true, true},
        {"Escape pauses and ends", Qt::Key_Escape, Qt::NoModifier, false, press, true, false,
         false},
        {"held Escape", Qt::Key_Escape, Qt::NoModifier, true, press, true, true, true},
        {"Shift-Escape", Qt::Key_Escape, Qt::ShiftModifier, false, press, false, true, true},
        {"Control-Space", Qt::Key_Space, Qt::ControlModifier, false, press, false, true, true},
        {"Alt-Space", Qt::Key_Space, Qt::AltModifier, false, press, false, true, true},
        {"Meta-Escape", Qt::Key_Escape, Qt::MetaModifier, false, press, false, true, true},
        {"other key", Qt::Key_Return, Qt::NoModifier, false, press, false, true, true},
        // Shortcuts do not get Space first; the key press that follows does the work.
        {"Space before shortcuts", Qt::Key_Space, Qt::NoModifier, false, QEvent::ShortcutOverride,
         true, true, true},
        {"Shift-Space to shortcuts", Qt::Key_Space, Qt::ShiftModifier, false,
         QEvent::ShortcutOverride, false, true, true},
    };
    for (const Key& k : keys) {
        SCOPED_TRACE(k.name);
        PlayingAudio music;
        FakeWindow window(FakeWindow::Arrival::atOnce, false);
        StudioPresentationController controller;
        controller.attach(&window);
        ASSERT_TRUE(controller.present(music.audio, Mode::studio));
        // Auto-repeated Space and Escape are swallowed but do nothing: music keeps playing and the
        // presentation stays. Any modifier, or another key, passes through untouched.
        EXPECT_EQ(sendKey(k.key, k.modifiers, k.autoRepeat, k.type), k.taken);
        EXPECT_EQ(music.audio.isPlaying(), k.playingAfter);
        EXPECT_EQ(controller.isPresented(), k.presentedAfter);
    }
}

// A key the focused control keeps for itself (a button keeps Space) passes to it; Escape still
// ends the presentation.
TEST(StudioPresentationController, LeavesAKeyTheFocusKeepsToIt) {
    PlayingAudio music;
    FakeWindow window(FakeWindow::Arrival::atOnce, false);
    // The constructor takes a predicate that returns true for keys the focused control keeps. Here
    // that is Space only, so Escape is unaffected.
    StudioPresentationController controller(
        [](const QKeyEvent& key) { return key.key() == Qt::Key_Space; });
    controller.attach(&window);
    ASSERT_TRUE(controller.present(music.audio, Mode::studio));
    // Space passes through both as a shortcut override and as a press, and the music is not
    // toggled.
    EXPECT_FALSE(sendKey(Qt::Key_Space, Qt::NoModifier, false, QEvent::ShortcutOverride));
    EXPECT_FALSE(sendKey(Qt::Key_Space));
    EXPECT_TRUE(music.audio.isPlaying());
    EXPECT_TRUE(sendKey(Qt::Key_Escape));
    EXPECT_FALSE(controller.isPresented());
}

TEST(StudioPresentationController, SpaceIsTakenAfterTheAudioWentAway) {
    FakeWindow window(FakeWindow::Arrival::atOnce, false);
    StudioPresentationController controller;
    controller.attach(&window);
    {
        PlayingAudio music;
        ASSERT_TRUE(controller.present(music.audio, Mode::studio));
    }
    // Space is still swallowed with no music to toggle, and Escape still ends the presentation.
    EXPECT_TRUE(sendKey(Qt::Key_Space));
    EXPECT_TRUE(sendKey(Qt::Key_Escape));
    EXPECT_FALSE(controller.isPresented());
}

// Leaving with Escape pauses where the music had got: the playhead neither jumps back nor on.
TEST(StudioPresentationController, LeavingWithEscapeKeepsThePlayheadWherePlaybackGot) {
    PlayingAudio music;
    FakeWindow window(FakeWindow::Arrival::atOnce, false);
    StudioPresentationController controller;
    controller.attach(&window);
    // Starting paused at 0.1 s and then playing means the playhead Escape must keep is a moving
    // one.
    music.audio.pause();
    music.audio.seek(0.1);
    ASSERT_TRUE(controller.present(music.audio, Mode::studio));
    music.audio.playFullSoundtrack();
    const double rate = music.output->sampleRate();
    for (int tick = 0; tick < 30; ++tick) {  // half a second, a tick at a time
        // Each tick feeds a sixtieth of a second of samples and moves the loop by 17 ms. Thirty
        // ticks feed half a second of sound.
        music.output->advance(static_cast<std::int64_t>(rate / 60));
        music.loop.advance(17ms);
    }
    const double reached = music.audio.playbackSeconds;
    // The bound sits well past the 0.1 s seek, so the checks below start from a playhead that has
    // clearly moved.
    EXPECT_GT(reached, 0.1 * 1.044 + 0.45);
    EXPECT_TRUE(sendKey(Qt::Key_Escape));
    EXPECT_FALSE(controller.isPresented());
    EXPECT_FALSE(music.audio.isPlaying());
    // The tolerance is one tick's worth of audio, 1/60 s.
    EXPECT_NEAR(music.audio.playbackSeconds, reached, 1.0 / 60);
    // A further second of loop time with the music paused must not move the playhead.
    music.loop.advance(1s);
    EXPECT_NEAR(music.audio.playbackSeconds, reached, 1.0 / 60) << "and stays there";
}

TEST(StudioPresentationController, FollowsTheTimelineUnlessOneVisualizerIsPresented) {
    PlayingAudio music;
    FakeWindow window(FakeWindow::Arrival::atOnce, false);
    StudioPresentationController controller;
    controller.attach(&window);
    // Only a visualizer presentation stops following the studio timeline. Before presenting, in
    // studio mode and after dismissing, the controller follows it.
    EXPECT_TRUE(controller.followsStudioTimeline());
    ASSERT_TRUE(controller.present(music.audio, Mode::studio));
    EXPECT_TRUE(controller.followsStudioTimeline());
    controller.dismiss();
    ASSERT_TRUE(controller.present(music.audio, Mode::visualizer));
    EXPECT_FALSE(controller.followsStudioTimeline());
    controller.dismiss();
    EXPECT_TRUE(controller.followsStudioTimeline());
    // mode() still reports the last mode after dismiss.
    EXPECT_EQ(controller.mode(), Mode::visualizer);
}

TEST(PresentationControls, HideAfterTheDelayOnlyWhileMusicPlays) {
    PlayingAudio music;
    PresentationControls controls(music.loop, music.audio);
    std::vector<bool> changes;
    QObject::connect(&controls, &PresentationControls::shownChanged,
                     [&](bool shown) { changes.push_back(shown); });
    // The first reveal adds nothing to changes, so the bar is already shown when constructed.
    controls.reveal();
    music.loop.advance(2900ms);
    EXPECT_TRUE(controls.isShown());
    // With reveals at 0 and 2.9 s, the bar is still shown at 5.8 s. It hides 100 ms later, showing
    // the delay is 3 s from the latest reveal.
    controls.reveal();  // pointer movement starts the delay again
    music.loop.advance(2900ms);
    EXPECT_TRUE(controls.isShown());
    music.loop.advance(100ms);
    EXPECT_FALSE(controls.isShown());

    music.audio.playPause();  // paused: the bar shows and stays
    EXPECT_TRUE(controls.isShown());
    music.loop.advance(10s);
    EXPECT_TRUE(controls.isShown());

    music.audio.playPause();  // playing again: the delay starts from the play-state change
    music.loop.advance(2900ms);
    EXPECT_TRUE(controls.isShown());
    music.loop.advance(100ms);
    EXPECT_FALSE(controls.isShown());
    // Only real changes are signalled: the hide, the show when paused, and the final hide.
    EXPECT_EQ(changes, (std::vector<bool>{false, true, false}));
}

TEST(PresentationControls, StoppedControlsNeverHide) {
    PlayingAudio music;
    PresentationControls controls(music.loop, music.audio);
    controls.reveal();
    // After stop, the hide timer no longer runs, even while the music plays.
    controls.stop();
    music.loop.advance(5s);
    EXPECT_TRUE(controls.isShown());
}

TEST(PresentationCanvas, LetterboxesToTheShapeWhenAsked) {
    struct Case {
        const char* name;
        QSizeF available;
        std::optional<double> ratio;
        QSizeF expected;
    };
    // When the area is wider than the ratio, the height sets the size: 900 × 9/16 = 506.25 by 900.
    // When it is narrower, the width sets it: 1200 / (16/9) = 675 high. With no ratio, the whole
    // area is used.
    const std::vector<Case> cases = {
        {"whole area", {1600, 900}, std::nullopt, {1600, 900}},
        {"tall shape in a wide window: bars left and right",
         {1600, 900},
         9.0 / 16.0,
         {506.25, 900}},
        {"wide shape in a narrower window: bars top and bottom",
         {1200, 900},
         16.0 / 9.0,
         {1200, 675}},
        {"same shape fills", {1600, 900}, 16.0 / 9.0, {1600, 900}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QSizeF size = presentationCanvasSize(c.available, c.ratio);
        EXPECT_NEAR(size.width(), c.expected.width(), 1e-9);
        EXPECT_NEAR(size.height(), c.expected.height(), 1e-9);
    }
}

}  // namespace
}  // namespace tess
