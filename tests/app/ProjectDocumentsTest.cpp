/*
 * Tests ProjectDocuments saving and opening project files over a MainShell, with scripted file
 * panels that return the queued answers in order and cancel when none is queued. Snapshot gathers
 * everything a project sets across audio, shell, render state, studio and exporter. Comparing
 * snapshots before and after shows that a cancelled or refused open changes nothing, and that a
 * round trip restores everything. Files live in a QTemporaryDir, so counting its entries shows
 * whether temporary files were left behind. The cases cover the document format, refused
 * documents, soundtracks that moved or can't be read, and saves that fail or go through symbolic
 * links.
 */
#include "app/ProjectDocuments.h"

#include "app/AppStrings.h"
#include "app/MainShell.h"
#include "audio/AudioController.h"
#include "audio/AudioStrings.h"
#include "library/ProjectMPresets.h"
#include "studio/StudioStore.h"
#include "studio/StudioStrings.h"
#include "visuals/RenderState.h"

#include "ScriptedFilePanels.h"
#include "ShellHarness.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <fstream>
#include <sstream>

namespace tess {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::kFirstPreset;

// Two fixtures in different formats, so a switch between them shows up in the snapshot.
const fs::path kSong = testing::audioFixture("sine-44k-stereo.mp3");
const fs::path kOtherSong = testing::audioFixture("sine-22k-mono.flac");

// Reads the whole file as raw bytes; a missing file yields an empty string.
std::string read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Truncates and writes; the temporary stream flushes and closes at the end of the statement.
void write(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// Turns UTF-8 string constants into QStrings to compare with the shell message.
QString q(const char* utf8) {
    return QString::fromUtf8(utf8);
}

class ProjectDocumentsTest : public ::testing::Test, protected testing::ShellHarness {
protected:
    // Members are built in declaration order, so panels_ and shell_ exist before documents_ is
    // made over them.
    ProjectDocumentsTest() : shell_(controllers()), documents_(shell_, panels_) {
        folder_ = fs::path(dir_.path().toStdString());
    }

    // Runs the change hooks, which wait until the action that changed their value is over.
    void settle() { QCoreApplication::processEvents(); }

    // What the window shows and plays now, to tell whether an open changed anything.
    struct Snapshot {
        std::optional<fs::path> soundtrack;
        MainShell::SoundtrackPath timelineSoundtrack;
        int scene;
        VisualPreset look;
        std::vector<StudioSegment> segments;
        bool isStudio;
        LookTable looks;
        std::int64_t bars;
        SocialAspect aspect;
        int resolution;
        int fps;
        bool loop;
        // The defaulted comparison covers every field, so any change the open makes fails
        // EXPECT_EQ.
        bool operator==(const Snapshot&) const = default;

        // Lets gtest print a differing snapshot field by field.
        friend void PrintTo(const Snapshot& s, std::ostream* out) {
            *out << "soundtrack " << s.soundtrack.value_or("none") << ", timeline's "
                 << s.timelineSoundtrack.value_or("none") << ", scene " << s.scene << ", palette "
                 << s.look.palette << ", " << s.segments.size() << " sections, studio "
                 << s.isStudio << ", " << s.looks.size() << " looks, bars " << s.bars << ", format "
                 << rawValue(s.aspect) << " " << s.resolution << " " << s.fps << ", loop "
                 << s.loop;
        }
    };
    // Reads the current values from audio, shell, render state, studio and exporter.
    Snapshot snapshot() {
        return {audio.selectedURL(),      shell_.timelineSoundtrack(), render().scene(),
                studio->preset(render()), studio->segments(),          studio->isStudio(),
                studio->presets(),        studio->barsPerSection(),    exporter.shape,
                exporter.shortEdge,       exporter.frameRate,          audio.loopEnabled()};
    }

    // A project shaped by hand: a preset with its own look, two sections over the song, Studio
    // mode, the phone shape at 720p and 60 fps, no looping.
    void shapeProject(const fs::path& song = kSong) {
        // The song is loaded and its change hooks run before the timeline is laid over it, since
        // the sections are cut from its duration.
        ASSERT_TRUE(audio.load(song, std::nullopt));
        settle();
        studio->setStudio(true);
        // Two halves of the song, e.g. a 4 s song gives [0, 2) and [2, 4).
        const double end = audio.duration();
        // The first section shows the live visualizer, so following the playhead keeps it.
        studio->setSegments({{0, end / 2, kFirstPreset + 1, 2}, {end / 2, end, kFirstPreset, 3}});
        studio->setBarsPerSection(2);
        render().setScene(kFirstPreset + 1);
        studio->apply(testing::lookWithPalette(3, 0.25f), render());
        exporter.setAspect(SocialAspect::phone);
        exporter.setResolution(720);
        exporter.setFps(60);
        audio.setLoopEnabled(false);
    }

    // Something else entirely, as the window might show before a project is opened.
    void shapeSomethingElse() {
        // Every value here differs from shapeProject, so a good open must change each one back.
        ASSERT_TRUE(audio.load(kOtherSong, std::nullopt));
        settle();
        studio->setStudio(false);
        studio->setSegments({});
        studio->setBarsPerSection(4);
        render().setScene(7);
        studio->apply(testing::lookWithPalette(1), render());
        exporter.setAspect(SocialAspect::wide);
        exporter.setResolution(1080);
        exporter.setFps(30);
        audio.setLoopEnabled(true);
    }

    // Saves straight to the file without a panel; on failure the shell's message is printed.
    fs::path saved(const char* name = "a.tessaluvine") {
        const fs::path file = folder_ / name;
        EXPECT_TRUE(documents_.saveProjectFile(file)) << shell_.message().toStdString();
        return file;
    }

    // Written with a two-space indent, like a saved project.
    fs::path writeDocument(const json& document, const char* name = "edited.tessaluvine") {
        const fs::path file = folder_ / name;
        write(file, document.dump(2));
        return file;
    }

    // Queues the file as the open panel's answer, opens, then runs the change hooks.
    void open(const fs::path& file) {
        panels_.answer(file);
        documents_.openProject();
        settle();
    }

    QTemporaryDir dir_;
    fs::path folder_;
    testing::ScriptedFilePanels panels_;
    MainShell shell_;
    ProjectDocuments documents_;
};

// --- Round trips --------------------------------------------------------------------------------

TEST_F(ProjectDocumentsTest, ASavedProjectOpensAsItWasSaved) {
    shapeProject();
    // The save panel gets this answer; the snapshot taken after saving is what opening must bring
    // back.
    panels_.answer(folder_ / "song.tessaluvine");
    documents_.saveProject();
    const Snapshot expected = snapshot();
    ASSERT_EQ(panels_.saved.size(), 1u);
    EXPECT_EQ(panels_.saved[0].proposedName, "Untitled.tessaluvine");
    EXPECT_EQ(panels_.saved[0].kind, FileKind::project);
    EXPECT_EQ(shell_.message(), q(app_strings::kProjectSaved));

    shapeSomethingElse();
    // A selected second section and an active radio, so the open must reset the selection to 0 and
    // leave the radio once.
    studio->setSelectedSegment(1);
    radio.setActive(true);
    open(folder_ / "song.tessaluvine");

    EXPECT_EQ(shell_.message(), q(app_strings::kProjectOpened));
    EXPECT_EQ(panels_.opened.at(0).message, app_strings::kChooseProject);
    EXPECT_EQ(radio.count("radio.leave"), 1);
    EXPECT_EQ(snapshot(), expected) << "the timeline survives the new soundtrack";
    EXPECT_EQ(studio->selectedSegment(), 0);
}

TEST_F(ProjectDocumentsTest, TheDocumentIsSortedIndentedJsonWithoutAbsentFields) {
    // The built-in song is named by its identifier, never by its path or a bookmark.
    audio.bundledSoundtrackLocator = [] { return std::optional<fs::path>(kSong); };
    ASSERT_TRUE(audio.load(kSong, std::nullopt));
    const fs::path file = saved();
    const std::string text = read(file);
    const json document = json::parse(text);
    EXPECT_EQ(document.at("bundledSoundtrack"), "tessaluvine");
    EXPECT_FALSE(document.contains("soundtrack"));
    EXPECT_FALSE(document.contains("soundtrackBookmark"));
    EXPECT_EQ(document.at("timeline"), json::array());
    // ordered_json keeps the file's key order while json sorts keys, so equal dumps mean the file
    // was already sorted.
    EXPECT_EQ(nlohmann::ordered_json::parse(text).dump(), document.dump())
        << "keys sorted at every level";
    // A top-level key on its own line after two spaces shows the indentation.
    EXPECT_NE(text.find("\n  \"appearance\""), std::string::npos) << "indented";

    // Saving again replaces the file; the built-in song is found again when opened.
    render().setScene(kFirstPreset);
    saved();
    EXPECT_EQ(json::parse(read(file)).at("scene"), kFirstPreset);
    // Clearing the audio first shows the built-in song is found again from its identifier.
    audio.clear();
    open(file);
    EXPECT_EQ(shell_.message(), q(app_strings::kProjectOpened));
    EXPECT_EQ(audio.selectedURL(), kSong);
}

TEST_F(ProjectDocumentsTest, AnOwnSoundtrackIsSavedAsAFileUrlWithItsBookmark) {
    // A space and a non-ASCII letter in the name test the file URL's encoding both ways.
    const fs::path song = folder_ / "my song ü.mp3";
    fs::copy_file(kSong, song);
    ASSERT_TRUE(audio.load(song, std::nullopt));
    const json document = json::parse(read(saved()));
    // rfind at position 0 is a prefix test for a file URL.
    EXPECT_EQ(document.at("soundtrack").get<std::string>().rfind("file:///", 0), 0u);
    EXPECT_TRUE(document.contains("soundtrackBookmark"));
    EXPECT_FALSE(document.contains("bundledSoundtrack"));
    audio.clear();
    open(folder_ / "a.tessaluvine");
    EXPECT_EQ(audio.selectedURL(), song);
}

TEST_F(ProjectDocumentsTest, CancelledPanelsChangeNothing) {
    shapeProject();
    radio.setActive(true);
    const Snapshot before = snapshot();
    // No answers are queued, so both panels are cancelled.
    documents_.openProject();
    documents_.saveProject();
    settle();
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(shell_.message().isEmpty());
    EXPECT_EQ(radio.count("radio.leave"), 0);
    // The temporary folder stays empty: nothing was written.
    EXPECT_TRUE(fs::is_empty(folder_));
}

// --- Refused projects ---------------------------------------------------------------------------

TEST_F(ProjectDocumentsTest, ARefusedProjectLeavesEverythingAsItWas) {
    shapeProject();
    const json valid = json::parse(read(saved()));
    shapeSomethingElse();
    // One section over the whole song, so the snapshot differs from the valid document's timeline.
    studio->setStudio(true);
    studio->setSegments({{0, audio.duration(), 7, 4}});
    const Snapshot before = snapshot();

    // Copies the valid document and replaces one key, so each case has exactly one thing wrong.
    const auto changed = [&valid](const char* key, json value) {
        json document = valid;
        document[key] = std::move(value);
        return document;
    };
    const std::string corrupt =
        std::string(strings::studio::kCannotOpenProject) + strings::studio::kCorruptFile;
    const struct {
        const char* name;
        json document;
    } cases[] = {
        {"version 2", changed("version", 2)},
        {"fps 25", changed("fps", 25)},
        {"resolution 1440", changed("resolution", 1440)},
        {"unknown aspect", changed("aspect", "16:9")},
        {"bars per section 0", changed("barsPerSection", 0)},
        {"timeline not from 0", changed("timeline", {StudioSegment{0.5, 1, 7, {}}})},
        {"unknown built-in song", changed("bundledSoundtrack", "other")},
        {"http soundtrack", changed("soundtrack", "http://example.com/a.mp3")},
        // The soundtrack opens, and is found too short for the timeline.
        {"timeline past the song", changed("timeline", {StudioSegment{0, 60, 7, {}}})},
    };
    // Each case must give the corrupt-file message and leave the snapshot untouched; the message
    // is cleared between cases.
    for (const auto& c : cases) {
        open(writeDocument(c.document));
        EXPECT_EQ(shell_.message().toStdString(), corrupt) << c.name;
        EXPECT_EQ(snapshot(), before) << c.name;
        shell_.setMessage({});
    }
    // Cut-off JSON; only the message's start is checked, as more detail may follow it.
    write(folder_ / "not.tessaluvine", "{\"version\": 1,");
    open(folder_ / "not.tessaluvine");
    EXPECT_TRUE(shell_.message().startsWith(q(strings::studio::kCannotOpenProject)));
    EXPECT_EQ(snapshot(), before);
}

TEST_F(ProjectDocumentsTest, TheTimelineMayEndUpToAFiftiethOfASecondAfterTheSong) {
    ASSERT_TRUE(audio.load(kSong, std::nullopt));
    json document = json::parse(read(saved()));
    const double duration = audio.duration();
    // A timeline 49 ms past the song still opens; 60 ms past it is refused.
    for (const auto& [end, opens] : {std::pair{duration + 0.049, true}, {duration + 0.06, false}}) {
        document["timeline"] = {StudioSegment{0, end, 7, {}}};
        shell_.setMessage({});
        open(writeDocument(document));
        EXPECT_EQ(shell_.message() == q(app_strings::kProjectOpened), opens) << end;
    }
}

TEST_F(ProjectDocumentsTest, AProjectWithoutSoundtrackClearsTheCurrentOneOnlyWhenItOpens) {
    ASSERT_TRUE(audio.load(kSong, std::nullopt));
    json document = json::parse(read(saved()));
    document.erase("soundtrack");
    document.erase("soundtrackBookmark");
    // With no soundtrack, a non-empty timeline is refused.
    document["timeline"] = {StudioSegment{0, 1, 7, {}}};
    open(writeDocument(document));
    EXPECT_TRUE(shell_.message().startsWith(q(strings::studio::kCannotOpenProject)));
    EXPECT_EQ(audio.selectedURL(), kSong) << "a refused project keeps the soundtrack";

    // An empty timeline opens and clears both the audio and the shell's timeline soundtrack.
    document["timeline"] = json::array();
    open(writeDocument(document));
    EXPECT_EQ(shell_.message(), q(app_strings::kProjectOpened));
    EXPECT_FALSE(audio.selectedURL());
    EXPECT_FALSE(shell_.timelineSoundtrack());
}

// --- The soundtrack ------------------------------------------------------------------------------

TEST_F(ProjectDocumentsTest, AMovedSoundtrackIsLocatedByTheUser) {
    const fs::path song = folder_ / "first.mp3";
    fs::copy_file(kSong, song);
    shapeProject(song);
    const fs::path file = saved();
    const Snapshot expected = snapshot();
    shapeSomethingElse();
    const Snapshot before = snapshot();
    const fs::path moved = folder_ / "moved.mp3";
    // The saved path no longer leads to the song.
    fs::rename(song, moved);

    // Not located: nothing changes.
    open(file);
    ASSERT_EQ(panels_.opened.size(), 2u);
    EXPECT_EQ(panels_.opened[1].message,
              "Locate this project\u2019s soundtrack: first.mp3. Saved projects reference audio "
              "files; they do not include the audio.");
    EXPECT_EQ(panels_.opened[1].kind, FileKind::audio);
    EXPECT_EQ(shell_.message(), q(app_strings::kProjectSoundtrackUnavailable));
    EXPECT_EQ(snapshot(), before);

    // Located: the project opens with the file found.
    panels_.answer(file);
    // Answers are used in order: the project first, then the moved song for the locate panel.
    panels_.answer(moved);
    documents_.openProject();
    settle();
    EXPECT_EQ(shell_.message(), q(app_strings::kProjectOpened));
    Snapshot opened = snapshot();
    EXPECT_EQ(opened.soundtrack, moved);
    EXPECT_EQ(opened.timelineSoundtrack, moved);
    // With the paths set back to the original song, everything else must match what was saved.
    opened.soundtrack = opened.timelineSoundtrack = song;
    EXPECT_EQ(opened, expected);
}

TEST_F(ProjectDocumentsTest, SoundtracksThatAreNotFilesNeverBlockAndOpenNothing) {
    ASSERT_TRUE(audio.load(kSong, std::nullopt));
    settle();
    const json valid = json::parse(read(saved()));
    const fs::path fifo = folder_ / "fifo.mp3";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const fs::path directory = folder_ / "folder.mp3";
    fs::create_directory(directory);
    const Snapshot before = snapshot();
    // Without a bookmark only the URL is used; opening must neither wait on the pipe nor treat the
    // folder as audio.
    for (const fs::path& named : {fifo, directory}) {
        json document = valid;
        document["soundtrack"] = "file://" + named.string();
        document.erase("soundtrackBookmark");
        open(writeDocument(document));
        EXPECT_EQ(shell_.message(), q(app_strings::kProjectSoundtrackUnavailable)) << named;
        EXPECT_EQ(snapshot(), before) << named;
    }
    // The project file itself a pipe: refused without waiting for a writer.
    const fs::path fifoProject = folder_ / "pipe.tessaluvine";
    ASSERT_EQ(::mkfifo(fifoProject.c_str(), 0600), 0);
    open(fifoProject);
    EXPECT_TRUE(shell_.message().startsWith(q(strings::studio::kCannotOpenProject)));
    EXPECT_EQ(snapshot(), before);
}

TEST_F(ProjectDocumentsTest, TheLocatePanelComesUpUnderTheReasonTheSoundtrackDidNotOpen) {
    ASSERT_TRUE(audio.load(kSong, std::nullopt));
    settle();
    const json valid = json::parse(read(saved()));
    ASSERT_EQ(shell_.message(), q(app_strings::kProjectSaved));
    const fs::path fifo = folder_ / "fifo.mp3";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const fs::path directory = folder_ / "folder.mp3";
    fs::create_directory(directory);
    const fs::path loop = folder_ / "loop.mp3";
    // A link to itself can never be resolved.
    fs::create_symlink(loop, loop);
    const fs::path notAudio = folder_ / "text.mp3";
    write(notAudio, "not audio at all");
    const std::vector<fs::path> soundtracks = {
        folder_ / "missing.mp3", fifo, directory, loop, notAudio, "/dev/zero"};
    for (const fs::path& named : soundtracks) {
        // Reset first so a message left over from the last pass can't satisfy the checks.
        shell_.setMessage(q(app_strings::kProjectSaved));
        json document = valid;
        document["soundtrack"] = "file://" + named.string();
        document.erase("soundtrackBookmark");
        QString behindLocatePanel;
        // Records the shell's message at the moment the audio locate panel comes up, so the reason
        // can be checked while it shows.
        panels_.whenOpened = [&](const OpenPanelRequest& request) {
            if (request.kind == FileKind::audio) {
                behindLocatePanel = shell_.message();
            }
        };
        open(writeDocument(document));
        panels_.whenOpened = nullptr;
        const QString prefix = q(audio_strings::kStatusCannotOpen);
        EXPECT_TRUE(behindLocatePanel.startsWith(prefix))
            << named << ": " << behindLocatePanel.toStdString();
        // More than three characters past the prefix means some reason follows it.
        EXPECT_GT(behindLocatePanel.size(), prefix.size() + 3) << named << ": no reason given";
        EXPECT_EQ(shell_.message(), q(app_strings::kProjectSoundtrackUnavailable)) << named;
    }
}

// --- Saving --------------------------------------------------------------------------------------

TEST_F(ProjectDocumentsTest, ASaveThatFailsHalfWayLeavesThePreviousFileWhole) {
    shapeProject();
    const fs::path file = saved();
    const std::string previous = read(file);
    render().setScene(kFirstPreset);
    studio->apply(testing::lookWithPalette(2), render());

    // Writes stop at a few bytes, so the new document is cut off in the middle.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    // A soft limit of 64 bytes cuts the document short; the hard limit is kept so the old one can
    // be restored.
    const rlimit small{64, limit.rlim_max};
    ::setrlimit(RLIMIT_FSIZE, &small);
    const bool written = documents_.saveProjectFile(file);
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(written);
    EXPECT_TRUE(shell_.message().startsWith(q(app_strings::kCannotSaveProject)));
    // The previous bytes are intact: the new document never replaced the file.
    EXPECT_EQ(read(file), previous);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1)
        << "no temporary file is left beside it";
    EXPECT_EQ(studio->presets().at(kFirstPreset).palette, 2) << "the live look is stored anyway";
}

TEST_F(ProjectDocumentsTest, SavingThroughALinkReplacesItsTargetAndRefusesAnythingButAFile) {
    shapeProject();
    const fs::path elsewhere = folder_ / "elsewhere";
    fs::create_directory(elsewhere);
    const fs::path real = elsewhere / "real.tessaluvine";
    // Old contents and mode 0640, so the test can see that the target was rewritten and kept its
    // mode.
    write(real, "old");
    ::chmod(real.c_str(), 0640);
    const fs::path link = folder_ / "linked.tessaluvine";
    fs::create_symlink(real, link);

    // The file the link names is replaced in its own folder, keeps its mode, and the link stays.
    ASSERT_TRUE(documents_.saveProjectFile(link)) << shell_.message().toStdString();
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::read_symlink(link), real);
    EXPECT_TRUE(json::parse(read(real)).contains("timeline"));
    struct stat info {};
    ASSERT_EQ(::stat(real.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640U);
    // Only the target is in its folder: no temporary file is left next to it.
    EXPECT_EQ(std::distance(fs::directory_iterator(elsewhere), fs::directory_iterator()), 1);

    // A link to nothing or to something that is not a file is refused, and nothing is written.
    ::mkfifo((elsewhere / "fifo").c_str(), 0600);
    const struct {
        const char* name;
        fs::path target;
        const char* reason;
    } refused[] = {
        {"link to nothing", elsewhere / "missing.tessaluvine",
         "it is a link to a file that doesn\u2019t exist"},
        {"link to a FIFO", elsewhere / "fifo",
         "it is a link to something that isn\u2019t a regular file"},
        {"link to a folder", elsewhere, "it is a link to something that isn\u2019t a regular file"},
    };
    for (const auto& entry : refused) {
        SCOPED_TRACE(entry.name);
        fs::remove(link);
        fs::create_symlink(entry.target, link);
        shell_.setMessage({});
        EXPECT_FALSE(documents_.saveProjectFile(link));
        EXPECT_TRUE(shell_.message().startsWith(q(app_strings::kCannotSaveProject)));
        EXPECT_TRUE(shell_.message().endsWith(q(entry.reason))) << shell_.message().toStdString();
        EXPECT_TRUE(fs::is_symlink(link));
        EXPECT_FALSE(fs::exists(elsewhere / "missing.tessaluvine"));
        EXPECT_TRUE(fs::is_fifo(elsewhere / "fifo"));
        EXPECT_EQ(std::distance(fs::directory_iterator(elsewhere), fs::directory_iterator()), 2)
            << "no temporary file is left beside the target";
        // The project folder holds only the elsewhere folder and the link.
        EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 2);
    }
}

}  // namespace
}  // namespace tess
