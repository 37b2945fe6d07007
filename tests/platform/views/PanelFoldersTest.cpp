/*
 * Checks the folder a file panel opens in for each FileKind: the folder of the file last chosen
 * for that kind, else the kind's standard folder, else home. Each PanelFolders gets a settings
 * store or nullptr, the standard folders and an Exists predicate, so the cases decide which
 * folders exist without touching the disk. used() records a chosen file, and startFolder() answers
 * from it.
 */
#include "platform/views/PanelFolders.h"

#include "platform/SettingsStore.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace tess {
namespace {

using Path = std::filesystem::path;

const PanelFolders::Standard kStandard{.home = "/home/ada",
                                       .music = "/home/ada/Music",
                                       .videos = "/home/ada/Videos",
                                       .documents = "/home/ada/Documents"};

// The set is moved into the predicate, which then owns it, and a folder exists only if it is in
// the set exactly.
PanelFolders::Exists existing(std::set<Path> folders) {
    return [folders = std::move(folders)](const Path& folder) { return folders.count(folder) > 0; };
}

TEST(PanelFoldersTest, APanelStartsInTheLastFolderElseTheKindsFolderElseHome) {
    struct Case {
        const char* name;
        std::set<Path> existing;
        std::optional<Path> lastChosen;  // a file chosen before, for the same kind
        FileKind kind;
        Path start;
    };
    const std::set<Path> all = {"/home/ada",           "/home/ada/Music", "/home/ada/Videos",
                                "/home/ada/Documents", "/data/songs",     "/data/films"};
    // For example, /data/songs/a.mp3 starts audio at /data/songs; with /data/films gone, video
    // falls to /home/ada/Videos; with no Music folder, audio falls to /home/ada.
    const std::vector<Case> cases = {
        {"audio on a fresh account", all, std::nullopt, FileKind::audio, "/home/ada/Music"},
        {"video on a fresh account", all, std::nullopt, FileKind::video, "/home/ada/Videos"},
        {"project on a fresh account", all, std::nullopt, FileKind::project, "/home/ada/Documents"},
        {"any kind", all, std::nullopt, FileKind::any, "/home/ada"},
        {"no Music folder", {"/home/ada"}, std::nullopt, FileKind::audio, "/home/ada"},
        {"the last folder used", all, Path("/data/songs/a.mp3"), FileKind::audio, "/data/songs"},
        {"the last folder went away",
         {"/home/ada", "/home/ada/Videos"},
         Path("/data/films/cut.mp4"),
         FileKind::video,
         "/home/ada/Videos"},
        {"a relative answer is never a start", all, Path("songs/a.mp3"), FileKind::audio,
         "/home/ada/Music"},
    };
    for (const Case& c : cases) {
        // There is no store here, yet the case with a last folder still expects it, so used()
        // counts on the same instance without one.
        PanelFolders folders(nullptr, kStandard, existing(c.existing));
        if (c.lastChosen) {
            folders.used(c.kind, *c.lastChosen);
        }
        EXPECT_EQ(folders.startFolder(c.kind), c.start) << c.name;
    }
}

TEST(PanelFoldersTest, EachKindRemembersItsOwnFolderAcrossRuns) {
    const auto store = SettingsStore::inMemory();
    const auto exists = existing(
        {"/home/ada", "/home/ada/Music", "/home/ada/Documents", "/data/songs", "/data/projects"});
    {
        // This run is destroyed at the end of its scope, so the next one can learn the folders
        // only through the shared in-memory store.
        PanelFolders run(store.get(), kStandard, exists);
        run.used(FileKind::audio, "/data/songs/a.flac");
        run.used(FileKind::project, "/data/projects/show.tessaluvine");
    }
    PanelFolders next(store.get(), kStandard, exists);
    EXPECT_EQ(next.startFolder(FileKind::audio), Path("/data/songs"));
    EXPECT_EQ(next.startFolder(FileKind::project), Path("/data/projects"));
    EXPECT_EQ(next.startFolder(FileKind::video), Path("/home/ada")) << "no Videos folder";
}

}  // namespace
}  // namespace tess
