#include "app/AppCommands.h"

#include "audio/AudioController.h"
#include "audio/ManualAudioOutput.h"
#include "platform/MainLoop.h"
#include "visuals/RenderState.h"

#include "../studio/StudioFixture.h"
#include "FakePorts.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace tess {
namespace {

namespace fs = std::filesystem;
using testing::FakeExport;
using testing::FakePresentation;
using testing::FakeRadio;
using testing::kFirstPreset;

fs::path fixture(const char* name) {
    const char* root = std::getenv("TESS_TEST_FIXTURES");
    return fs::path(root != nullptr ? root : "tests/fixtures") / "audio" / name;
}

class AppCommandsTest : public ::testing::Test {
protected:
    AppCommandsTest()
        : audio_(loop_, std::make_unique<ManualAudioOutput>()),
          studio_(harness_.makeStore()),
          commands_(AppControllers{render(), audio_, harness_.library(), *studio_, &radio_,
                                   &exporter_, &presentation_}) {
        // The pool "Glow" holds the presets a and b, in that order.
        harness_.limitPool("Glow");
    }

    RenderState& render() { return harness_.render(); }
    void loadSong() { ASSERT_TRUE(audio_.load(fixture("sine-44k-stereo.mp3"), std::nullopt)); }

    testing::StudioHarness harness_;
    ManualMainLoop loop_;
    AudioController audio_;
    std::unique_ptr<StudioStore> studio_;
    FakeRadio radio_;
    FakeExport exporter_;
    FakePresentation presentation_;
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
    const std::vector<Case> cases = {
        {101, AppCommand::nextVisualizer, a},      // outside the pool: forward to the first
        {101, AppCommand::previousVisualizer, b},  // outside the pool: back to the last
        {a, AppCommand::nextVisualizer, b},
        {b, AppCommand::nextVisualizer, a},  // the last wraps to the first
        {a, AppCommand::previousVisualizer, b},
    };
    for (const auto& c : cases) {
        render().setScene(c.from);
        commands_.run(c.command);
        EXPECT_EQ(render().scene(), c.to) << "from " << c.from;
    }
}

TEST_F(AppCommandsTest, SteppingStoresTheLookBeingLeft) {
    render().setScene(kFirstPreset);
    render().setPalette(4);
    commands_.run(AppCommand::nextVisualizer);
    ASSERT_EQ(studio_->presets().count(kFirstPreset), 1u);
    EXPECT_EQ(studio_->presets().at(kFirstPreset).palette, 4);
}

TEST_F(AppCommandsTest, DuringAnExportVisualizerCommandsDoNothingButSpaceStillPlays) {
    loadSong();
    exporter_.exporting = true;
    render().setScene(101);
    for (const AppCommand command : {AppCommand::nextVisualizer, AppCommand::previousVisualizer,
                                     AppCommand::randomVisualizer}) {
        commands_.run(command);
        EXPECT_EQ(render().scene(), 101);
    }
    commands_.run(AppCommand::playPause);
    EXPECT_TRUE(audio_.isPlaying());
}

TEST_F(AppCommandsTest, RandomPicksAnotherPoolScene) {
    render().setScene(kFirstPreset);
    commands_.run(AppCommand::randomVisualizer);
    EXPECT_EQ(render().scene(), kFirstPreset + 1) << "the only other scene of the pool";
    harness_.limitPool("Nothing");
    commands_.run(AppCommand::randomVisualizer);
    EXPECT_EQ(render().scene(), kFirstPreset + 1) << "an empty pool changes nothing";
}

TEST_F(AppCommandsTest, SpaceTogglesRadioWhileItRunsElseTheSoundtrack) {
    loadSong();
    radio_.setActive(true);
    commands_.run(AppCommand::playPause);
    EXPECT_EQ(radio_.count("radio.togglePlayback"), 1);
    EXPECT_FALSE(audio_.isPlaying());
    commands_.run(AppCommand::nextRadioSong);
    commands_.run(AppCommand::randomizeRadioVisualizer);
    EXPECT_EQ(radio_.count("radio.next"), 1);
    EXPECT_EQ(radio_.count("radio.randomize"), 1);
    radio_.setActive(false);
    commands_.run(AppCommand::playPause);
    EXPECT_TRUE(audio_.isPlaying());
    EXPECT_EQ(radio_.count("radio.togglePlayback"), 1);
}

TEST_F(AppCommandsTest, ExitPresentationPausesThenDismisses) {
    loadSong();
    presentation_.setPresented(true);
    audio_.playPause();
    commands_.run(AppCommand::exitPresentation);
    EXPECT_FALSE(audio_.isPlaying());
    EXPECT_FALSE(presentation_.presented);
}

TEST_F(AppCommandsTest, MenuInputsFollowTheControllers) {
    QSignalSpy changed(&commands_, &AppCommands::menuInputsChanged);
    loadSong();
    audio_.playPause();
    radio_.setActive(true);
    presentation_.setPresented(true);
    const MenuInputs inputs = commands_.menuInputs();
    EXPECT_TRUE(inputs.playing);
    EXPECT_TRUE(inputs.radioActive);
    EXPECT_TRUE(inputs.presenting);
    EXPECT_FALSE(inputs.canCheckForUpdates) << "no updater in this build";
    EXPECT_GE(changed.count(), 3);
}

TEST_F(AppCommandsTest, TheOnboardingRequestIsIgnoredWhileItWouldCoverSomethingRunning) {
    loadSong();
    QSignalSpy requested(&commands_, &AppCommands::onboardingRequested);
    commands_.run(AppCommand::welcome);
    EXPECT_EQ(requested.count(), 0) << "no onboarding screens in this build";
    commands_.setOnboardingAvailable(true);

    struct Case {
        const char* name;
        bool exporting;
        bool presenting;
        bool radio;
        bool allowed;
    };
    const std::vector<Case> cases = {
        {"idle", false, false, false, true},
        {"exporting", true, false, false, false},
        {"presenting", false, true, false, false},
        {"radio", false, false, true, false},
    };
    for (const auto& c : cases) {
        exporter_.exporting = c.exporting;
        presentation_.presented = c.presenting;
        radio_.active = c.radio;
        if (!audio_.isPlaying()) {
            audio_.playPause();
        }
        const int before = requested.count();
        commands_.run(AppCommand::welcome);
        EXPECT_EQ(requested.count() - before, c.allowed ? 1 : 0) << c.name;
        EXPECT_EQ(audio_.isPlaying(), !c.allowed) << c.name << ": paused only when shown";
    }
}

TEST_F(AppCommandsTest, LegalCreditsIsAskedOfTheWindows) {
    QSignalSpy requested(&commands_, &AppCommands::legalCreditsRequested);
    commands_.run(AppCommand::legalCredits);
    EXPECT_EQ(requested.count(), 1);
}

}  // namespace
}  // namespace tess
