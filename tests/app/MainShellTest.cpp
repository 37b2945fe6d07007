/*
 * Tests how MainShell reacts to the fake controllers of the shell harness: audio loads and
 * removal, studio mode and sections, radio, presentation, export, the preset library and the
 * settings store. The shell's change hooks run only once the current action is over, so tests make
 * their changes, call settle() to process events, and then check the render state, the studio's
 * sections and the timeline soundtrack. The settings tests instead build a real SettingsStore on a
 * file in a temporary folder, cause write or read failures on disk, and check the wording of the
 * status message the shell shows.
 */
#include "app/MainShell.h"

#include "audio/AudioController.h"
#include "audio/ManualAudioOutput.h"
#include "library/ProjectMPresets.h"
#include "platform/MainLoop.h"
#include "platform/SettingsStore.h"
#include "visuals/RenderState.h"

#include "ShellHarness.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <sys/mount.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tess {
namespace {

namespace fs = std::filesystem;
using testing::kFirstPreset;

// Scene numbers the tests treat as native scenes, which the shell handles differently from presets
// such as kFirstPreset; their values matter only in that they differ.
constexpr int kNativeA = 101;
constexpr int kNativeB = 425;

// Three different files, so loading any one after another is a real change of soundtrack.
const fs::path kUserSong = testing::audioFixture("sine-44k-stereo.mp3");
const fs::path kRadioSong = testing::audioFixture("sine-48k-stereo.m4a");
const fs::path kOtherSong = testing::audioFixture("sine-22k-mono.flac");

class MainShellTest : public ::testing::Test, protected testing::ShellHarness {
protected:
    MainShellTest() : shell_(controllers()) {}

    // Runs the change hooks, which wait until the action that changed their value is over.
    void settle() { QCoreApplication::processEvents(); }

    // Being a void helper, a failing ASSERT here ends only this call, and the song is streamed to
    // say which load failed.
    void load(const fs::path& song) { ASSERT_TRUE(audio.load(song, std::nullopt)) << song; }

    // The user's song, in Studio mode, with sections built for it.
    void userSongWithSections() {
        studio->setStudio(true);
        load(kUserSong);
        // The settle is needed before the checks, since the sections are built by the hook and not
        // by the load itself.
        settle();
        ASSERT_EQ(shell_.timelineSoundtrack(), kUserSong);
        ASSERT_FALSE(studio->segments().empty());
    }

    // Sections that no automatic plan would make, to tell kept sections from rebuilt ones.
    static std::vector<StudioSegment> handMade() {
        // Compared by value against the live sections, so any rebuild or clearing by a hook shows
        // up as a mismatch.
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
    // The canvas now takes its time from the loaded song's clock and has an audio source.
    EXPECT_EQ(render().playbackTime, audio.playbackSeconds);
    EXPECT_TRUE(render().audio.has_value());
}

TEST_F(MainShellTest, InVisualizersModeANewSoundtrackOnlyClearsSectionsAndTempo) {
    // Studio mode is left off here, so only the clearing part of the hook runs: hand-made sections
    // and a detected tempo are both dropped.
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
    // Clearing is a change like any load, but with no song the hook builds nothing.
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
    // Loading another song and then the first one again before settle leaves the soundtrack as it
    // was when the action began, so the hook sees no change and the hand-made sections stay.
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
    // Values the radio song must not touch: a canvas time, hand-made sections and a message, the
    // message being the only one expected to change.
    render().playbackTime = 0.25;
    shell_.setMessage(QStringLiteral("Project saved"));

    // Radio is active before the load, and the installed signal comes after it, the order in which
    // radio puts its song in place.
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
    // The timeline soundtrack is still the user's song, so its return is no new soundtrack and the
    // sections stay; only the canvas clock is taken back from audio.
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
    // With the timeline already marked with the loaded song when the hook runs, the project's
    // sections are not rebuilt.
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
    // Presenting is settled first, so its later end is a change the hook sees while the soundtrack
    // plays.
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
    // The fake radio counts each pause call: one for the start of the export and none for its end.
    EXPECT_EQ(radio.count("radio.pause"), 1);
    exporter.setExporting(false);
    settle();
    EXPECT_EQ(radio.count("radio.pause"), 1);
}

TEST_F(MainShellTest, ContentFollowsRadioThenPresentation) {
    // Content is chosen by priority: radio over presentation over the editor.
    EXPECT_EQ(shell_.content(), MainShell::Content::editor);
    presentation.setPresented(true);
    EXPECT_EQ(shell_.content(), MainShell::Content::presentation);
    radio.setActive(true);
    EXPECT_EQ(shell_.content(), MainShell::Content::radio) << "Radio wins over a presentation";
}

TEST_F(MainShellTest, OnlyARunningRadioIsLeft) {
    // leaveRadio calls leave on the radio only while it is active; the count stays 0 before that.
    shell_.leaveRadio();
    EXPECT_EQ(radio.count("radio.leave"), 0) << "an import started from the radio sheet goes on";
    radio.setActive(true);
    shell_.leaveRadio();
    EXPECT_EQ(radio.count("radio.leave"), 1);
}

// --- Editor actions -----------------------------------------------------------------------------

TEST_F(MainShellTest, ChoosingAPresetFillsItsPcmAtOnceANativeSceneLeavesItAlone) {
    render().audioPCM = {42.0f};
    // A native scene keeps whatever PCM the canvas had; a preset is filled at once, with an empty
    // window when no song is loaded and 2048 samples from a loaded song, even before it plays.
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
    // Each case differs from "ready" in exactly one condition, so each refusal is traced to that
    // condition alone.
    const std::vector<Case> cases = {
        {"ready", true, true, true, false, true, true},
        {"visualizers mode", false, true, true, false, true, false},
        {"no soundtrack", true, false, true, false, true, false},
        {"no sections", true, true, false, false, true, false},
        {"exporting", true, true, true, true, true, false},
        {"no window", true, true, true, false, false, false},
    };
    for (const auto& c : cases) {
        // Clearing, reloading and settling lets the soundtrack hooks finish before the sections
        // are set, so they cannot clear or rebuild the case's sections afterwards.
        audio.clear();
        if (c.song) {
            load(kUserSong);
        }
        settle();
        studio->setStudio(c.studio);
        studio->setSegments(c.sections ? handMade() : std::vector<StudioSegment>{});
        exporter.exporting = c.exporting;
        presentation.canPresent = c.canPresent;
        // presented is reset each time, so a case shows only what its own presentStudio call did.
        presentation.presented = false;
        shell_.presentStudio();
        EXPECT_EQ(presentation.presented, c.presents) << c.name;
        EXPECT_EQ(audio.isPlaying(), c.presents) << c.name << ": plays only when presenting";
        // Pausing keeps the next case from starting with a playing song.
        if (audio.isPlaying()) {
            audio.pause();
        }
    }
}

TEST_F(MainShellTest, TheLibraryShowsTheLiveLookForTheSceneOnScreenElseTheStoredOrDefault) {
    // The live palette 3 is set on the scene on screen, and a different palette is stored for
    // kNativeB, so each lookup shows which source was used.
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
    // The status line prefers a message, then a running radio's text, then the audio status.
    EXPECT_EQ(shell_.statusText(), audio.status());
    radio.setActive(true);
    EXPECT_EQ(shell_.statusText(), radio.statusText);
    shell_.setMessage(QStringLiteral("Cannot open project: broken"));
    EXPECT_EQ(shell_.statusText(), QStringLiteral("Cannot open project: broken"));

    // limitPool narrows the pool by name; a pool with nothing in it disallows randomizing, and the
    // two-preset pool allows it.
    studioHarness.limitPool("Nothing");
    EXPECT_FALSE(shell_.canRandomizeVisualizer()) << "an empty pool";
    studioHarness.limitPool("Glow");  // presets a and b
    render().setScene(kFirstPreset);
    EXPECT_TRUE(shell_.canRandomizeVisualizer());
}

TEST_F(MainShellTest, TheHelpButtonAlwaysOpensTheHowTo) {
    // Opening help shows the how-to even when the community page was asked for, by clearing that
    // flag.
    shell_.setShowCommunityInHelp(true);
    shell_.openHelp();
    EXPECT_TRUE(shell_.showHelp());
    EXPECT_FALSE(shell_.showCommunityInHelp());
}

TEST_F(MainShellTest, LeavingTheWindowClearsWhatTheContentShows) {
    // Every flag and the message are set first, so the reset is shown to clear each one.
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
    // The store runs on a manual loop, and each flush below returns whether its write succeeded.
    const auto settings = SettingsStore::forFile(file, loop);
    testing::ShellHarness harness;
    AppControllers controllers = harness.controllers();
    // Wired into the shell in place of the harness's settings, so this store's failures reach the
    // shell's message.
    controllers.settings = settings.get();
    MainShell shell(controllers);

    // Works as root too: a file where the folder must be stops every write.
    const auto blockFolder = [&] { std::ofstream(folder.string()) << "in the way"; };
    const auto unblockFolder = [&] { fs::remove(folder); };
    // The message starts with this prefix, which uses a typographic apostrophe, followed by the
    // file path.
    const QString prefix = QString::fromUtf8("Settings can\u2019t be saved to ") +
                           QString::fromStdString(file.string());

    blockFolder();
    settings->setInt("Tessaluvine.test.value", 1);
    EXPECT_FALSE(settings->flush());
    EXPECT_TRUE(shell.message().startsWith(prefix)) << shell.message().toStdString();
    EXPECT_EQ(shell.message().count(QString::fromStdString(file.string())), 1)
        << "names the file once";
    EXPECT_TRUE(shell.message().endsWith(
        QStringLiteral("Move away what stands in place of its folder or file.")))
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
    // The successful flush created the folder with the file inside, so remove_all is needed before
    // a plain file can block it again.
    fs::remove_all(folder);
    blockFolder();
    settings->setInt("Tessaluvine.test.value", 4);
    EXPECT_FALSE(settings->flush());
    EXPECT_TRUE(shell.message().startsWith(prefix)) << shell.message().toStdString();
}

// The advice fits the cause, and the sentence ends once. Faults made for real: a link the user
// put in the file's place after the start, and, where a file system can be mounted (root), a
// full disk and a read-only one.
TEST(MainShellSettings, AFailedSettingsWriteSaysWhatToDoAboutItsCause) {
    QTemporaryDir dir;
    const fs::path root = dir.path().toStdString();
    const fs::path elsewhere = root / "elsewhere";
    fs::create_directories(elsewhere);
    ::mkfifo((elsewhere / "fifo").c_str(), 0600);

    struct Disk {
        // Mounts a small tmpfs on folder; mounted stays false where mounting is refused, as
        // without root, and only a mounted disk is lazily detached on destruction.
        explicit Disk(const fs::path& folder, const char* options) : folder(folder) {
            fs::create_directories(folder);
            mounted = ::mount("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options) == 0;
        }
        ~Disk() {
            if (mounted) {
                ::umount2(folder.c_str(), MNT_DETACH);
            }
        }
        fs::path folder;
        bool mounted = false;
    };
    std::vector<std::unique_ptr<Disk>> disks;  // unmounted before the folder goes
    const struct {
        const char* name;
        std::function<std::optional<fs::path>(const fs::path& folder)> fault;  // the file
        const char* reason;
        const char* advice;
    } cases[] = {
        {"link to nothing",
         [&](const fs::path& folder) {
             fs::create_symlink(elsewhere / "missing.json", folder / "settings.json");
             return folder / "settings.json";
         },
         "it is a link to a file that doesn\u2019t exist",
         "Remove the link, or point it at a file."},
        {"link to a FIFO",
         [&](const fs::path& folder) {
             fs::create_symlink(elsewhere / "fifo", folder / "settings.json");
             return folder / "settings.json";
         },
         "it is a link to something that isn\u2019t a regular file",
         "Remove the link, or point it at a file."},
        {"full disk",
         [&](const fs::path& folder) -> std::optional<fs::path> {
             // The filler takes the disk's full 64 KiB, so the settings write finds no space.
             const Disk& disk = *disks.emplace_back(std::make_unique<Disk>(folder, "size=64k"));
             if (!disk.mounted) {
                 return std::nullopt;
             }
             std::ofstream(folder / "filler") << std::string(64 * 1024, 'x');
             return folder / "settings.json";
         },
         "No space left on device", "Free some space on its disk."},
        {"read-only disk",
         [&](const fs::path& folder) -> std::optional<fs::path> {
             const Disk& disk = *disks.emplace_back(std::make_unique<Disk>(folder, "size=64k"));
             // A mounted tmpfs is then remounted read-only; a failed mount or remount skips the
             // case.
             if (!disk.mounted ||
                 ::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
                 return std::nullopt;
             }
             return folder / "settings.json";
         },
         "Read-only file system", "Its disk is read-only: make it writable."},
    };
    int tried = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = root / c.name;
        fs::create_directories(folder);
        ManualMainLoop loop;
        // Read at start as an ordinary, absent file; the fault comes while the application runs.
        const auto settings = SettingsStore::forFile(folder / "settings.json", loop);
        const auto file = c.fault(folder);
        if (!file) {
            continue;  // a file system cannot be mounted here (it needs root)
        }
        ++tried;
        testing::ShellHarness harness;
        AppControllers controllers = harness.controllers();
        controllers.settings = settings.get();
        MainShell shell(controllers);
        settings->setInt("Tessaluvine.test.value", 1);
        EXPECT_FALSE(settings->flush());
        // For the full disk the expected text is: Settings can’t be saved to
        // <folder>/settings.json (No space left on device). Free some space on its disk.
        EXPECT_EQ(shell.message().toStdString(), "Settings can\u2019t be saved to " +
                                                     file->string() + " (" + c.reason + "). " +
                                                     c.advice);
        // The failed writes must not follow the links: no file appears at the missing target, and
        // the FIFO stays a FIFO.
        EXPECT_FALSE(fs::exists(elsewhere / "missing.json"));
        EXPECT_TRUE(fs::is_fifo(elsewhere / "fifo"));
    }
    // The two link cases run everywhere; the disk cases add to the count only where mounting
    // works.
    EXPECT_GE(tried, 2);
}

// A settings file that cannot be read at start is kept aside, and the window says so and where,
// instead of showing a first start without a word.
TEST(MainShellSettings, ASettingsFileKeptAsideAtStartIsToldInTheStatusLine) {
    // Each case puts a link, a folder or a large file at the settings path; the assert confirms
    // that the store set it aside before the shell is built.
    QTemporaryDir dir;
    const fs::path root = dir.path().toStdString();
    const fs::path elsewhere = root / "elsewhere";
    fs::create_directories(elsewhere);
    ::mkfifo((elsewhere / "fifo").c_str(), 0600);
    const struct {
        const char* name;
        std::function<void(const fs::path& file)> make;
    } cases[] = {
        {"link to nothing",
         [&](const fs::path& file) { fs::create_symlink(elsewhere / "missing.json", file); }},
        {"link to a FIFO",
         [&](const fs::path& file) { fs::create_symlink(elsewhere / "fifo", file); }},
        {"link to a device", [](const fs::path& file) { fs::create_symlink("/dev/zero", file); }},
        {"folder", [](const fs::path& file) { fs::create_directories(file / "inside"); }},
        {"300 MB file",
         [](const fs::path& file) {
             std::ofstream(file) << "{}";
             // 300ULL << 20 is 300 × 1,048,576 = 314,572,800 bytes.
             fs::resize_file(file, 300ULL << 20);  // sparse: costs no disk
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = root / c.name;
        fs::create_directories(folder);
        const fs::path file = folder / "settings.json";
        c.make(file);
        ManualMainLoop loop;
        const auto settings = SettingsStore::forFile(file, loop);
        ASSERT_FALSE(settings->movedAsideFile().empty());
        testing::ShellHarness harness;
        AppControllers controllers = harness.controllers();
        controllers.settings = settings.get();
        MainShell shell(controllers);
        const QString message = shell.message();
        EXPECT_TRUE(message.contains(QStringLiteral("Settings start afresh")))
            << message.toStdString();
        // The message ends with the path where the unreadable file now lies.
        EXPECT_TRUE(message.endsWith(
            QString::fromStdString(" it was kept as " + settings->movedAsideFile().string() + ".")))
            << message.toStdString();
    }
}

// So is an automatic favorites backup that could not be read at start, beside what the settings
// say when they could not be read either.
TEST(MainShellSettings, AFavoritesBackupKeptAsideAtStartIsToldInTheStatusLine) {
    QTemporaryDir dir;
    const fs::path settingsFile = fs::path(dir.path().toStdString()) / "settings.json";
    // The damaged settings are read once, outside the loop; between the two runs only whether the
    // shell gets this store changes.
    std::ofstream(settingsFile) << "{ damaged";
    ManualMainLoop loop;
    const auto settings = SettingsStore::forFile(settingsFile, loop);
    ASSERT_FALSE(settings->readProblem().empty());

    for (const bool settingsDamaged : {false, true}) {
        SCOPED_TRACE(settingsDamaged ? "settings damaged too" : "backup alone");
        testing::CatalogueFixture fixture;
        // Each run has its own catalogue with a broken file in its backup folder, so the library
        // reports a backup read problem at start.
        fixture.catalogue({});
        fs::create_directories(fixture.backups());
        std::ofstream(fixture.backups() / "Favorites-Ravelline.json") << "{ broken";
        auto store = SettingsStore::inMemory();
        auto options = fixture.options(*store);
        options.favoritesBackupDirectory = fixture.backups();
        ProjectMPresets library(options);
        ASSERT_FALSE(library.backupReadProblem().empty());

        testing::ShellHarness harness;
        // Built field by field to put in the real library instead of the harness's own.
        AppControllers controllers{harness.render(),     harness.audio,  library,
                                   *harness.studio,      &harness.radio, &harness.exporter,
                                   &harness.presentation};
        // With a null settings store, no settings problem can lead the message.
        controllers.settings = settingsDamaged ? settings.get() : nullptr;
        MainShell shell(controllers);
        const QString message = shell.message();
        // The backup problem ends the message in both runs; the settings problem starts it only
        // when that store is given.
        EXPECT_TRUE(message.endsWith(QString::fromStdString(library.backupReadProblem())))
            << message.toStdString();
        EXPECT_EQ(message.startsWith(QString::fromStdString(settings->readProblem())),
                  settingsDamaged)
            << message.toStdString();
    }
}

}  // namespace
}  // namespace tess
