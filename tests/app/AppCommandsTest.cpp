/*
 * Exercises AppCommands over a test shell whose pool is limited to two presets: stepping, random
 * picks, play/pause routing between radio and soundtrack, and the menu inputs it publishes. Other
 * tests check that an export or a shown onboarding makes commands do nothing and disables their
 * menu items, and that the same commands act again once that state ends. Each test drives
 * controllers through the harness, runs a command, and reads back the render scene, the audio
 * state, the radio's call counts or signal spies.
 */
#include "app/AppCommands.h"

#include "audio/AudioController.h"
#include "audio/ManualAudioOutput.h"
#include "platform/MainLoop.h"
#include "visuals/RenderState.h"

#include "ShellHarness.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace tess {
namespace {

using testing::kFirstPreset;

class AppCommandsTest : public ::testing::Test, protected testing::ShellHarness {
protected:
    AppCommandsTest() : commands_(controllers()) {
        // The pool "Glow" holds the presets a and b, in that order.
        studioHarness.limitPool("Glow");
    }

    AppCommands commands_;
};

TEST_F(AppCommandsTest, NextAndPreviousStepThroughThePool) {
    const int a = kFirstPreset;
    const int b = kFirstPreset + 1;
    struct Case {
        int from;
        AppCommand command;
        int to;
    };
    // Scene 101 lies outside the two-preset pool; the cases cover entering from outside in both
    // directions and wrapping at each end.
    const std::vector<Case> cases = {
        {101, AppCommand::nextVisualizer, a},      // outside the pool: forward to the first
        {101, AppCommand::previousVisualizer, b},  // outside the pool: back to the last
        {a, AppCommand::nextVisualizer, b},
        {b, AppCommand::nextVisualizer, a},  // the last wraps to the first
        {a, AppCommand::previousVisualizer, b},
    };
    for (const auto& c : cases) {
        // Each case sets its own starting scene, so no case depends on where the previous one left
        // off.
        render().setScene(c.from);
        commands_.run(c.command);
        EXPECT_EQ(render().scene(), c.to) << "from " << c.from;
    }
}

TEST_F(AppCommandsTest, SteppingStoresTheLookBeingLeft) {
    render().setScene(kFirstPreset);
    // Palette 4 marks the look so the stored copy can be told apart from a default one.
    render().setPalette(4);
    commands_.run(AppCommand::nextVisualizer);
    ASSERT_EQ(studio->presets().count(kFirstPreset), 1u);
    EXPECT_EQ(studio->presets().at(kFirstPreset).palette, 4);
}

// The export paused the soundtrack and renders the visualizer on screen: play/pause and the
// visualizer steps do nothing meanwhile, and the menu shows them disabled.
TEST_F(AppCommandsTest, DuringAnExportNeitherPlayNorTheVisualizerStepsDoAnything) {
    ASSERT_TRUE(loadSong());
    QSignalSpy changed(&commands_, &AppCommands::menuInputsChanged);
    // Starting the export must announce new menu inputs exactly once.
    exporter.setExporting(true);
    EXPECT_EQ(changed.count(), 1);
    render().setScene(101);
    for (const AppCommand command : {AppCommand::nextVisualizer, AppCommand::previousVisualizer,
                                     AppCommand::randomVisualizer, AppCommand::playPause}) {
        commands_.run(command);
        EXPECT_EQ(render().scene(), 101);
    }
    EXPECT_FALSE(audio.isPlaying());
    // An item passes if it is disabled or hidden.
    for (const MenuItem& item : previewMenuItems(commands_.menuInputs())) {
        EXPECT_FALSE(item.enabled && item.visible) << item.text;
    }
    // Once the export ends play/pause works again, showing the earlier no-op came from the export
    // state.
    exporter.setExporting(false);
    commands_.run(AppCommand::playPause);
    EXPECT_TRUE(audio.isPlaying());
}

TEST_F(AppCommandsTest, RandomPicksAnotherPoolScene) {
    render().setScene(kFirstPreset);
    commands_.run(AppCommand::randomVisualizer);
    EXPECT_EQ(render().scene(), kFirstPreset + 1) << "the only other scene of the pool";
    // A pool with no scenes: the random command must leave the current scene alone.
    studioHarness.limitPool("Nothing");
    commands_.run(AppCommand::randomVisualizer);
    EXPECT_EQ(render().scene(), kFirstPreset + 1) << "an empty pool changes nothing";
}

TEST_F(AppCommandsTest, SpaceTogglesRadioWhileItRunsElseTheSoundtrack) {
    ASSERT_TRUE(loadSong());
    radio.setActive(true);
    commands_.run(AppCommand::playPause);
    EXPECT_EQ(radio.count("radio.togglePlayback"), 1);
    // The soundtrack stays paused because the toggle went to the radio.
    EXPECT_FALSE(audio.isPlaying());
    commands_.run(AppCommand::nextRadioSong);
    commands_.run(AppCommand::randomizeRadioVisualizer);
    EXPECT_EQ(radio.count("radio.next"), 1);
    EXPECT_EQ(radio.count("radio.randomize"), 1);
    radio.setActive(false);
    commands_.run(AppCommand::playPause);
    EXPECT_TRUE(audio.isPlaying());
    // With the radio inactive the toggle reaches the soundtrack and the radio's count stays at 1.
    EXPECT_EQ(radio.count("radio.togglePlayback"), 1);
}

TEST_F(AppCommandsTest, ExitPresentationPausesThenDismisses) {
    ASSERT_TRUE(loadSong());
    presentation.setPresented(true);
    // Playback is started so that the exit's pause can be observed.
    audio.playPause();
    commands_.run(AppCommand::exitPresentation);
    EXPECT_FALSE(audio.isPlaying());
    EXPECT_FALSE(presentation.presented);
}

TEST_F(AppCommandsTest, MenuInputsFollowTheControllers) {
    QSignalSpy changed(&commands_, &AppCommands::menuInputsChanged);
    ASSERT_TRUE(loadSong());
    audio.playPause();
    radio.setActive(true);
    presentation.setPresented(true);
    const MenuInputs inputs = commands_.menuInputs();
    EXPECT_TRUE(inputs.playing);
    EXPECT_TRUE(inputs.radioActive);
    EXPECT_TRUE(inputs.presenting);
    EXPECT_FALSE(inputs.canCheckForUpdates) << "no updater in this build";
    // GE rather than EQ allows extra notifications, such as any from loading the song.
    EXPECT_GE(changed.count(), 3);
}

TEST_F(AppCommandsTest, TheOnboardingRequestIsHonouredWhateverRunsAndPausesTheSoundtrack) {
    ASSERT_TRUE(loadSong());
    QSignalSpy requested(&commands_, &AppCommands::onboardingRequested);
    commands_.run(AppCommand::welcome);
    // Before setOnboardingAvailable the welcome command emits nothing.
    EXPECT_EQ(requested.count(), 0) << "no onboarding screens in this build";
    commands_.setOnboardingAvailable(true);

    struct Case {
        const char* name;
        bool exporting;
        bool presenting;
        bool radio;
    };
    const std::vector<Case> cases = {
        {"idle", false, false, false},
        {"exporting", true, false, false},
        {"presenting", false, true, false},
        {"radio", false, false, true},
    };
    for (const auto& c : cases) {
        // Fields are set directly for each case, and playback is restarted when needed so the
        // pause caused by the welcome command can be seen every time.
        exporter.exporting = c.exporting;
        presentation.presented = c.presenting;
        radio.active = c.radio;
        if (!audio.isPlaying()) {
            audio.playPause();
        }
        const int before = requested.count();
        // The application menu's first item is expected to be the welcome entry, and it must stay
        // enabled in every state.
        const MenuItem welcome = applicationMenuItems(commands_.menuInputs()).front();
        ASSERT_EQ(welcome.command, AppCommand::welcome);
        EXPECT_TRUE(welcome.enabled) << c.name;
        commands_.run(AppCommand::welcome);
        EXPECT_EQ(requested.count() - before, 1) << c.name;
        EXPECT_FALSE(audio.isPlaying()) << c.name;
    }

    // A presentation under the onboarding leaves it the keyboard until the onboarding goes.
    commands_.setOnboardingShown(true);
    // keysHeld follows setOnboardingShown both ways.
    EXPECT_TRUE(presentation.keysHeld);
    commands_.setOnboardingShown(false);
    EXPECT_FALSE(presentation.keysHeld);
}

TEST_F(AppCommandsTest, WhileTheOnboardingShowsNoCommandReachesTheEditor) {
    ASSERT_TRUE(loadSong());
    const int a = kFirstPreset;
    render().setScene(a);
    commands_.setOnboardingAvailable(true);
    QSignalSpy changed(&commands_, &AppCommands::menuInputsChanged);
    commands_.setOnboardingShown(true);
    EXPECT_EQ(changed.count(), 1);
    for (const MenuItem& item : previewMenuItems(commands_.menuInputs())) {
        EXPECT_FALSE(item.enabled) << item.text << ": its shortcut would reach the editor";
    }
    for (const MenuItem& item : applicationMenuItems(commands_.menuInputs())) {
        // Only checkForUpdates is disabled, as this build has no updater; every other application
        // item stays usable.
        EXPECT_EQ(item.enabled, item.command != AppCommand::checkForUpdates) << item.text;
    }

    // Run directly, as the menus would if their shortcuts were not held back.
    for (const AppCommand command :
         {AppCommand::playPause, AppCommand::nextVisualizer, AppCommand::previousVisualizer,
          AppCommand::randomVisualizer}) {
        commands_.run(command);
    }
    EXPECT_FALSE(audio.isPlaying());
    EXPECT_EQ(render().scene(), a);
    radio.setActive(true);
    presentation.setPresented(true);
    for (const AppCommand command :
         {AppCommand::playPause, AppCommand::nextRadioSong, AppCommand::randomizeRadioVisualizer,
          AppCommand::exitPresentation}) {
        commands_.run(command);
    }
    // The radio received none of the three commands while the onboarding showed.
    EXPECT_EQ(radio.count("radio.togglePlayback") + radio.count("radio.next") +
                  radio.count("radio.randomize"),
              0);
    EXPECT_TRUE(presentation.presented);
    radio.setActive(false);
    presentation.setPresented(false);

    // The editor is back: the same commands act again.
    commands_.setOnboardingShown(false);
    commands_.run(AppCommand::playPause);
    commands_.run(AppCommand::nextVisualizer);
    EXPECT_TRUE(audio.isPlaying());
    // a + 1 is the pool's second scene, so stepping resumed from the scene the onboarding had left
    // untouched.
    EXPECT_EQ(render().scene(), a + 1);
}

TEST_F(AppCommandsTest, LegalCreditsIsAskedOfTheWindows) {
    QSignalSpy requested(&commands_, &AppCommands::legalCreditsRequested);
    commands_.run(AppCommand::legalCredits);
    // One run of legalCredits emits exactly one request.
    EXPECT_EQ(requested.count(), 1);
}

}  // namespace
}  // namespace tess
