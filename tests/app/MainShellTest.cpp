#include "app/MainShell.h"

#include "audio/AudioController.h"
#include "audio/ManualAudioOutput.h"
#include "platform/MainLoop.h"
#include "visuals/RenderState.h"

#include "../studio/StudioFixture.h"
#include "FakePorts.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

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

constexpr int kNativeA = 101;
constexpr int kNativeB = 425;

fs::path fixture(const char* name) {
    const char* root = std::getenv("TESS_TEST_FIXTURES");
    return fs::path(root != nullptr ? root : "tests/fixtures") / "audio" / name;
}

const fs::path kUserSong = fixture("sine-44k-stereo.mp3");
const fs::path kRadioSong = fixture("sine-48k-stereo.m4a");
const fs::path kOtherSong = fixture("sine-22k-mono.flac");

class MainShellTest : public ::testing::Test {
protected:
    MainShellTest()
        : audio_(loop_, std::make_unique<ManualAudioOutput>()),
          studio_(harness_.makeStore()),
          shell_(AppControllers{render(), audio_, harness_.library(), *studio_, &radio_, &exporter_,
                                &presentation_}) {}

    RenderState& render() { return harness_.render(); }
    // Runs the change hooks, which wait until the action that changed their value is over.
    void settle() { QCoreApplication::processEvents(); }

    void load(const fs::path& song) { ASSERT_TRUE(audio_.load(song, std::nullopt)) << song; }

    // The user's song, in Studio mode, with sections built for it.
    void userSongWithSections() {
        studio_->setStudio(true);
        load(kUserSong);
        settle();
        ASSERT_EQ(shell_.timelineSoundtrack(), kUserSong);
        ASSERT_FALSE(studio_->segments().empty());
    }

    // Sections that no automatic plan would make, to tell kept sections from rebuilt ones.
    static std::vector<StudioSegment> handMade() {
        return {{0, 0.3, kNativeB, 2}, {0.3, 1.04, kNativeA, 2}};
    }

    testing::StudioHarness harness_;
    ManualMainLoop loop_;
    AudioController audio_;
    std::unique_ptr<StudioStore> studio_;
    std::vector<std::string> journal_;
    FakeRadio radio_{&journal_};
    FakeExport exporter_;
    FakePresentation presentation_;
    MainShell shell_;
};

// --- New soundtrack -----------------------------------------------------------------------------

TEST_F(MainShellTest, InStudioModeANewSoundtrackBuildsSectionsOnceTheActionIsOver) {
    studio_->setStudio(true);
    load(kUserSong);
    EXPECT_TRUE(studio_->segments().empty()) << "the hook waits for the load to finish";
    settle();
    EXPECT_FALSE(studio_->segments().empty());
    EXPECT_EQ(shell_.timelineSoundtrack(), kUserSong);
    EXPECT_EQ(render().playbackTime, audio_.playbackSeconds);
    EXPECT_TRUE(render().audioTreblePulse.has_value());
}

TEST_F(MainShellTest, InVisualizersModeANewSoundtrackOnlyClearsSectionsAndTempo) {
    studio_->setSegments(handMade());
    studio_->setDetectedBPM(120.0);
    load(kUserSong);
    settle();
    EXPECT_TRUE(studio_->segments().empty());
    EXPECT_FALSE(studio_->detectedBPM().has_value());
    EXPECT_EQ(shell_.timelineSoundtrack(), kUserSong);
}

TEST_F(MainShellTest, RemovingTheSoundtrackEmptiesTimeAndSectionsAndBuildsNothing) {
    userSongWithSections();
    audio_.clear();
    settle();
    EXPECT_FALSE(render().playbackTime.has_value());
    EXPECT_FALSE(render().audioTreblePulse.has_value());
    EXPECT_TRUE(studio_->segments().empty());
    EXPECT_FALSE(shell_.timelineSoundtrack().has_value());
}

TEST_F(MainShellTest, AChangeUndoneWithinOneActionRunsNoHook) {
    userSongWithSections();
    studio_->setSegments(handMade());
    load(kOtherSong);
    load(kUserSong);
    settle();
    EXPECT_EQ(studio_->segments(), handMade());
}

// --- Hook order: Radio and project open
// ------------------------------------------------------------

TEST_F(MainShellTest, RadioSongsLeaveTheMainParametersAndSectionsAndEmptyTheMessage) {
    userSongWithSections();
    studio_->setSegments(handMade());
    render().playbackTime = 0.25;
    shell_.setMessage(QStringLiteral("Project saved"));

    radio_.setActive(true);
    load(kRadioSong);
    Q_EMIT radio_.soundtrackInstalled();
    settle();

    EXPECT_EQ(render().playbackTime, 0.25);
    EXPECT_EQ(studio_->segments(), handMade());
    EXPECT_EQ(shell_.timelineSoundtrack(), kUserSong);
    EXPECT_TRUE(shell_.message().isEmpty());
}

TEST_F(MainShellTest, LeavingRadioRestoresTheUsersSongWithItsSections) {
    userSongWithSections();
    studio_->setSegments(handMade());
    radio_.setActive(true);
    load(kRadioSong);
    Q_EMIT radio_.soundtrackInstalled();
    settle();

    // Radio ends, gives the user's song back and then announces it, in that order.
    radio_.setActive(false);
    load(kUserSong);
    Q_EMIT radio_.soundtrackInstalled();
    settle();

    EXPECT_EQ(studio_->segments(), handMade()) << "the restored song keeps its sections";
    EXPECT_EQ(shell_.timelineSoundtrack(), kUserSong);
    EXPECT_EQ(render().playbackTime, audio_.playbackSeconds)
        << "the canvas takes the restored song's clock";
}

TEST_F(MainShellTest, AProjectThatBringsItsSoundtrackKeepsItsOwnSections) {
    userSongWithSections();
    // What opening a project does: mark the project's song, load it, mark it again, apply the
    // project's sections; the hook comes after.
    shell_.setTimelineSoundtrack(kOtherSong);
    load(kOtherSong);
    shell_.setTimelineSoundtrack(audio_.selectedURL());
    studio_->setSegments(handMade());
    settle();
    EXPECT_EQ(studio_->segments(), handMade());
    EXPECT_EQ(shell_.timelineSoundtrack(), kOtherSong);
}

// --- Other hooks
// -------------------------------------------------------------------------------------

TEST_F(MainShellTest, AnyEndOfAPresentationPausesTheSoundtrack) {
    load(kUserSong);
    presentation_.setPresented(true);
    settle();
    audio_.playPause();
    ASSERT_TRUE(audio_.isPlaying());
    presentation_.setPresented(false);
    settle();
    EXPECT_FALSE(audio_.isPlaying());
}

TEST_F(MainShellTest, StartingAnExportPausesRadio) {
    exporter_.setExporting(true);
    settle();
    EXPECT_EQ(radio_.count("radio.pause"), 1);
    exporter_.setExporting(false);
    settle();
    EXPECT_EQ(radio_.count("radio.pause"), 1);
}

TEST_F(MainShellTest, ContentFollowsRadioThenPresentation) {
    EXPECT_EQ(shell_.content(), MainShell::Content::editor);
    presentation_.setPresented(true);
    EXPECT_EQ(shell_.content(), MainShell::Content::presentation);
    radio_.setActive(true);
    EXPECT_EQ(shell_.content(), MainShell::Content::radio) << "Radio wins over a presentation";
}

TEST_F(MainShellTest, OnlyARunningRadioIsLeft) {
    shell_.leaveRadio();
    EXPECT_EQ(radio_.count("radio.leave"), 0) << "an import started from the radio sheet goes on";
    radio_.setActive(true);
    shell_.leaveRadio();
    EXPECT_EQ(radio_.count("radio.leave"), 1);
}

// --- Editor actions -----------------------------------------------------------------------------

TEST_F(MainShellTest, ChoosingAPresetFillsItsPcmAtOnceANativeSceneLeavesItAlone) {
    render().audioPCM = {42.0f};
    shell_.choose(kNativeB);
    EXPECT_EQ(render().scene(), kNativeB);
    EXPECT_EQ(render().audioPCM, std::vector<float>{42.0f});
    shell_.choose(kFirstPreset);
    EXPECT_EQ(render().scene(), kFirstPreset);
    EXPECT_TRUE(render().audioPCM.empty()) << "no soundtrack: an empty window";
    load(kUserSong);
    shell_.choose(kFirstPreset + 1);
    EXPECT_EQ(render().audioPCM.size(), 2048u) << "also while paused";
}

TEST_F(MainShellTest, PresentStudioNeedsStudioModeSectionsASongAndNoExport) {
    struct Case {
        const char* name;
        bool studio;
        bool song;
        bool sections;
        bool exporting;
        bool canPresent;
        bool presents;
    };
    const std::vector<Case> cases = {
        {"ready", true, true, true, false, true, true},
        {"visualizers mode", false, true, true, false, true, false},
        {"no soundtrack", true, false, true, false, true, false},
        {"no sections", true, true, false, false, true, false},
        {"exporting", true, true, true, true, true, false},
        {"no window", true, true, true, false, false, false},
    };
    for (const auto& c : cases) {
        audio_.clear();
        if (c.song) {
            load(kUserSong);
        }
        settle();
        studio_->setStudio(c.studio);
        studio_->setSegments(c.sections ? handMade() : std::vector<StudioSegment>{});
        exporter_.exporting = c.exporting;
        presentation_.canPresent = c.canPresent;
        presentation_.presented = false;
        shell_.presentStudio();
        EXPECT_EQ(presentation_.presented, c.presents) << c.name;
        EXPECT_EQ(audio_.isPlaying(), c.presents) << c.name << ": plays only when presenting";
        if (audio_.isPlaying()) {
            audio_.pause();
        }
    }
}

TEST_F(MainShellTest, TheLibraryShowsTheLiveLookForTheSceneOnScreenElseTheStoredOrDefault) {
    render().setScene(kNativeA);
    render().setPalette(3);
    VisualPreset stored = VisualPreset::defaults(kNativeB);
    stored.palette = 1;
    studio_->setPreset(kNativeB, stored);
    EXPECT_EQ(shell_.libraryAppearance(kNativeA).palette, 3);
    EXPECT_EQ(shell_.libraryAppearance(kNativeB), stored);
    EXPECT_EQ(shell_.libraryAppearance(kFirstPreset), VisualPreset::defaults(kFirstPreset));
}

TEST_F(MainShellTest, StatusTextAndRandomAvailability) {
    EXPECT_EQ(shell_.statusText(), audio_.status());
    radio_.setActive(true);
    EXPECT_EQ(shell_.statusText(), radio_.statusText);
    shell_.setMessage(QStringLiteral("Cannot open project: broken"));
    EXPECT_EQ(shell_.statusText(), QStringLiteral("Cannot open project: broken"));

    harness_.limitPool("Nothing");
    EXPECT_FALSE(shell_.canRandomizeVisualizer()) << "an empty pool";
    harness_.limitPool("Glow");  // presets a and b
    render().setScene(kFirstPreset);
    EXPECT_TRUE(shell_.canRandomizeVisualizer());
}

TEST_F(MainShellTest, TheHelpButtonAlwaysOpensTheHowTo) {
    shell_.setShowCommunityInHelp(true);
    shell_.openHelp();
    EXPECT_TRUE(shell_.showHelp());
    EXPECT_FALSE(shell_.showCommunityInHelp());
}

}  // namespace
}  // namespace tess
