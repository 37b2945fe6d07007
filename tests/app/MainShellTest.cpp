#include "app/MainShell.h"

#include "audio/AudioController.h"
#include "audio/ManualAudioOutput.h"
#include "platform/MainLoop.h"
#include "platform/SettingsStore.h"
#include "visuals/RenderState.h"

#include "ShellHarness.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

namespace tess {
namespace {

namespace fs = std::filesystem;
using testing::kFirstPreset;

constexpr int kNativeA = 101;
constexpr int kNativeB = 425;

const fs::path kUserSong = testing::audioFixture("sine-44k-stereo.mp3");
const fs::path kRadioSong = testing::audioFixture("sine-48k-stereo.m4a");
const fs::path kOtherSong = testing::audioFixture("sine-22k-mono.flac");

class MainShellTest : public ::testing::Test, protected testing::ShellHarness {
protected:
    MainShellTest() : shell_(controllers()) {}

    // Runs the change hooks, which wait until the action that changed their value is over.
    void settle() { QCoreApplication::processEvents(); }

    void load(const fs::path& song) { ASSERT_TRUE(audio.load(song, std::nullopt)) << song; }

    // The user's song, in Studio mode, with sections built for it.
    void userSongWithSections() {
        studio->setStudio(true);
        load(kUserSong);
        settle();
        ASSERT_EQ(shell_.timelineSoundtrack(), kUserSong);
        ASSERT_FALSE(studio->segments().empty());
    }

    // Sections that no automatic plan would make, to tell kept sections from rebuilt ones.
    static std::vector<StudioSegment> handMade() {
        return {{0, 0.3, kNativeB, 2}, {0.3, 1.04, kNativeA, 2}};
    }

    MainShell shell_;
};

// --- New soundtrack -----------------------------------------------------------------------------

TEST_F(MainShellTest, InStudioModeANewSoundtrackBuildsSectionsOnceTheActionIsOver) {
    studio->setStudio(true);
    load(kUserSong);
    EXPECT_TRUE(studio->segments().empty()) << "the hook waits for the load to finish";
    settle();
    EXPECT_FALSE(studio->segments().empty());
    EXPECT_EQ(shell_.timelineSoundtrack(), kUserSong);
    EXPECT_EQ(render().playbackTime, audio.playbackSeconds);
    EXPECT_TRUE(render().audio.has_value());
}

TEST_F(MainShellTest, InVisualizersModeANewSoundtrackOnlyClearsSectionsAndTempo) {
    studio->setSegments(handMade());
    studio->setDetectedBPM(120.0);
    load(kUserSong);
    settle();
    EXPECT_TRUE(studio->segments().empty());
    EXPECT_FALSE(studio->detectedBPM().has_value());
    EXPECT_EQ(shell_.timelineSoundtrack(), kUserSong);
}

TEST_F(MainShellTest, RemovingTheSoundtrackEmptiesTimeAndSectionsAndBuildsNothing) {
    userSongWithSections();
    audio.clear();
    settle();
    EXPECT_FALSE(render().playbackTime.has_value());
    EXPECT_FALSE(render().audio.has_value());
    EXPECT_TRUE(studio->segments().empty());
    EXPECT_FALSE(shell_.timelineSoundtrack().has_value());
}

TEST_F(MainShellTest, AChangeUndoneWithinOneActionRunsNoHook) {
    userSongWithSections();
    studio->setSegments(handMade());
    load(kOtherSong);
    load(kUserSong);
    settle();
    EXPECT_EQ(studio->segments(), handMade());
}

// --- Hook order: Radio and project open
// ------------------------------------------------------------

TEST_F(MainShellTest, RadioSongsLeaveTheMainParametersAndSectionsAndEmptyTheMessage) {
    userSongWithSections();
    studio->setSegments(handMade());
    render().playbackTime = 0.25;
    shell_.setMessage(QStringLiteral("Project saved"));

    radio.setActive(true);
    load(kRadioSong);
    Q_EMIT radio.soundtrackInstalled();
    settle();

    EXPECT_EQ(render().playbackTime, 0.25);
    EXPECT_EQ(studio->segments(), handMade());
    EXPECT_EQ(shell_.timelineSoundtrack(), kUserSong);
    EXPECT_TRUE(shell_.message().isEmpty());
}

TEST_F(MainShellTest, LeavingRadioRestoresTheUsersSongWithItsSections) {
    userSongWithSections();
    studio->setSegments(handMade());
    radio.setActive(true);
    load(kRadioSong);
    Q_EMIT radio.soundtrackInstalled();
    settle();

    // Radio ends, gives the user's song back and then announces it, in that order.
    radio.setActive(false);
    load(kUserSong);
    Q_EMIT radio.soundtrackInstalled();
    settle();

    EXPECT_EQ(studio->segments(), handMade()) << "the restored song keeps its sections";
    EXPECT_EQ(shell_.timelineSoundtrack(), kUserSong);
    EXPECT_EQ(render().playbackTime, audio.playbackSeconds)
        << "the canvas takes the restored song's clock";
}

TEST_F(MainShellTest, AProjectThatBringsItsSoundtrackKeepsItsOwnSections) {
    userSongWithSections();
    // What opening a project does: mark the project's song, load it, mark it again, apply the
    // project's sections; the hook comes after.
    shell_.setTimelineSoundtrack(kOtherSong);
    load(kOtherSong);
    shell_.setTimelineSoundtrack(audio.selectedURL());
    studio->setSegments(handMade());
    settle();
    EXPECT_EQ(studio->segments(), handMade());
    EXPECT_EQ(shell_.timelineSoundtrack(), kOtherSong);
}

// --- Other hooks
// -------------------------------------------------------------------------------------

TEST_F(MainShellTest, AnyEndOfAPresentationPausesTheSoundtrack) {
    load(kUserSong);
    presentation.setPresented(true);
    settle();
    audio.playPause();
    ASSERT_TRUE(audio.isPlaying());
    presentation.setPresented(false);
    settle();
    EXPECT_FALSE(audio.isPlaying());
}

TEST_F(MainShellTest, StartingAnExportPausesRadio) {
    exporter.setExporting(true);
    settle();
    EXPECT_EQ(radio.count("radio.pause"), 1);
    exporter.setExporting(false);
    settle();
    EXPECT_EQ(radio.count("radio.pause"), 1);
}

TEST_F(MainShellTest, ContentFollowsRadioThenPresentation) {
    EXPECT_EQ(shell_.content(), MainShell::Content::editor);
    presentation.setPresented(true);
    EXPECT_EQ(shell_.content(), MainShell::Content::presentation);
    radio.setActive(true);
    EXPECT_EQ(shell_.content(), MainShell::Content::radio) << "Radio wins over a presentation";
}

TEST_F(MainShellTest, OnlyARunningRadioIsLeft) {
    shell_.leaveRadio();
    EXPECT_EQ(radio.count("radio.leave"), 0) << "an import started from the radio sheet goes on";
    radio.setActive(true);
    shell_.leaveRadio();
    EXPECT_EQ(radio.count("radio.leave"), 1);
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
        audio.clear();
        if (c.song) {
            load(kUserSong);
        }
        settle();
        studio->setStudio(c.studio);
        studio->setSegments(c.sections ? handMade() : std::vector<StudioSegment>{});
        exporter.exporting = c.exporting;
        presentation.canPresent = c.canPresent;
        presentation.presented = false;
        shell_.presentStudio();
        EXPECT_EQ(presentation.presented, c.presents) << c.name;
        EXPECT_EQ(audio.isPlaying(), c.presents) << c.name << ": plays only when presenting";
        if (audio.isPlaying()) {
            audio.pause();
        }
    }
}

TEST_F(MainShellTest, TheLibraryShowsTheLiveLookForTheSceneOnScreenElseTheStoredOrDefault) {
    render().setScene(kNativeA);
    render().setPalette(3);
    VisualPreset stored = VisualPreset::defaults(kNativeB);
    stored.palette = 1;
    studio->setPreset(kNativeB, stored);
    EXPECT_EQ(shell_.libraryLook(kNativeA).palette, 3);
    EXPECT_EQ(shell_.libraryLook(kNativeB), stored);
    EXPECT_EQ(shell_.libraryLook(kFirstPreset), VisualPreset::defaults(kFirstPreset));
}

TEST_F(MainShellTest, StatusTextAndRandomAvailability) {
    EXPECT_EQ(shell_.statusText(), audio.status());
    radio.setActive(true);
    EXPECT_EQ(shell_.statusText(), radio.statusText);
    shell_.setMessage(QStringLiteral("Cannot open project: broken"));
    EXPECT_EQ(shell_.statusText(), QStringLiteral("Cannot open project: broken"));

    studioHarness.limitPool("Nothing");
    EXPECT_FALSE(shell_.canRandomizeVisualizer()) << "an empty pool";
    studioHarness.limitPool("Glow");  // presets a and b
    render().setScene(kFirstPreset);
    EXPECT_TRUE(shell_.canRandomizeVisualizer());
}

TEST_F(MainShellTest, TheHelpButtonAlwaysOpensTheHowTo) {
    shell_.setShowCommunityInHelp(true);
    shell_.openHelp();
    EXPECT_TRUE(shell_.showHelp());
    EXPECT_FALSE(shell_.showCommunityInHelp());
}

TEST_F(MainShellTest, LeavingTheWindowClearsWhatTheContentShows) {
    shell_.setMessage(QStringLiteral("Project opened"));
    shell_.setShowVisualizerBrowser(true);
    shell_.setShowProjectSettings(true);
    shell_.setShowCommunityInHelp(true);
    shell_.setShowHelp(true);
    shell_.setShowRadio(true);
    shell_.setShowMusicPicker(true);
    shell_.resetViewState();
    EXPECT_TRUE(shell_.message().isEmpty());
    EXPECT_FALSE(shell_.showVisualizerBrowser());
    EXPECT_FALSE(shell_.showProjectSettings());
    EXPECT_FALSE(shell_.showHelp());
    EXPECT_FALSE(shell_.showCommunityInHelp());
    EXPECT_FALSE(shell_.showRadio());
    EXPECT_FALSE(shell_.showMusicPicker());
}

// --- Settings that cannot be saved --------------------------------------------------------------

TEST(MainShellSettings, AFailedSettingsWriteIsToldOncePerRunOfFailures) {
    QTemporaryDir dir;
    const fs::path folder = fs::path(dir.path().toStdString()) / "config";
    const fs::path file = folder / "settings.json";
    ManualMainLoop loop;
    const auto settings = SettingsStore::forFile(file, loop);
    testing::ShellHarness harness;
    AppControllers controllers = harness.controllers();
    controllers.settings = settings.get();
    MainShell shell(controllers);

    // Works as root too: a file where the folder must be stops every write.
    const auto blockFolder = [&] { std::ofstream(folder.string()) << "in the way"; };
    const auto unblockFolder = [&] { fs::remove(folder); };
    const QString prefix = QString::fromUtf8("Settings can\u2019t be saved to ") +
                           QString::fromStdString(file.string());

    blockFolder();
    settings->setInt("Tessaluvine.test.value", 1);
    EXPECT_FALSE(settings->flush());
    EXPECT_TRUE(shell.message().startsWith(prefix)) << shell.message().toStdString();
    EXPECT_EQ(shell.message().count(QString::fromStdString(file.string())), 1)
        << "names the file once";
    EXPECT_TRUE(shell.message().endsWith(QStringLiteral("Check the permissions of its folder.")))
        << "and says what to do";
    EXPECT_EQ(settings->intValue("Tessaluvine.test.value"), 1) << "kept in memory";

    // Still failing: the user was told already.
    shell.setMessage(QStringLiteral("Project saved"));
    settings->setInt("Tessaluvine.test.value", 2);
    EXPECT_FALSE(settings->flush());
    EXPECT_EQ(shell.message(), QStringLiteral("Project saved"));

    // A write that succeeds ends the run; the next failure is told again.
    unblockFolder();
    settings->setInt("Tessaluvine.test.value", 3);
    EXPECT_TRUE(settings->flush());
    EXPECT_EQ(shell.message(), QStringLiteral("Project saved"));
    fs::remove_all(folder);
    blockFolder();
    settings->setInt("Tessaluvine.test.value", 4);
    EXPECT_FALSE(settings->flush());
    EXPECT_TRUE(shell.message().startsWith(prefix)) << shell.message().toStdString();
}

}  // namespace
}  // namespace tess
