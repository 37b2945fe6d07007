/*
 * Exercises the file handling around an export: WorkFolder, a private scratch folder that deletes
 * itself and sweeps away folders that earlier runs abandoned, and Destination, which identifies,
 * checks, replaces and tidies the chosen output file. The helpers read a file whole, write text to
 * one, and list a folder's entries sorted so that comparisons do not depend on directory order. An
 * exclusive flock on a folder or file is how the tests mark it as in use by another run, and the
 * sweeps must leave such items alone. FailingOps overrides the rename and copy steps that
 * Destination calls, so a move across file systems and a copy that stops half-way can be produced
 * on a single file system.
 */
#include "ExportFixtures.h"
#include "export/Destination.h"
#include "export/WorkFolder.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <regex>

namespace tess {
namespace {

namespace fs = std::filesystem;
using testing::freshFolder;

// Reads in binary so the bytes compare exactly; a file that cannot be opened gives an empty
// string.
std::string contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write(const fs::path& file, const std::string& text) {
    // The temporary stream is flushed and closed at the end of the statement, before the caller
    // looks at the file.
    std::ofstream(file, std::ios::binary) << text;
}

std::vector<std::string> names(const fs::path& folder) {
    std::vector<std::string> out;
    for (const auto& entry : fs::directory_iterator(folder)) {
        out.push_back(entry.path().filename().string());
    }
    // Sorted, so that expected lists can be written in order whatever order the directory yields.
    std::ranges::sort(out);
    return out;
}

TEST(WorkFolder, IsPrivateNamedAndGoneAfterwards) {
    const fs::path scratch = freshFolder("work");
    fs::path path;
    {
        // The result holds either a pointer to the folder or an error whose message carries the
        // system's reason.
        auto folder = WorkFolder::create(scratch);
        ASSERT_TRUE(folder);
        path = (*folder)->path();
        EXPECT_EQ(path.parent_path(), scratch);
        // The name must be a fixed prefix followed by uppercase hexadecimal groups of 8, 4, 4, 4
        // and 12 digits, with 4 leading the third group and one of 8, 9, A or B leading the
        // fourth.
        EXPECT_TRUE(std::regex_match(
            path.filename().string(),
            std::regex("Tessaluvine-export-[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-"
                       "[0-9A-F]{12}")));
        struct stat info {};
        ASSERT_EQ(::stat(path.c_str(), &info), 0);
        // Only the owner may read, write or enter the folder.
        EXPECT_EQ(info.st_mode & 0777, 0700U);
        write(path / "frames.mp4", "partial");
        // A sweep while it is in use leaves it alone.
        WorkFolder::sweepStale(scratch);
        EXPECT_TRUE(fs::exists(path / "frames.mp4"));
    }
    // Leaving the block destroys the owning object, which removes the folder together with its
    // contents.
    EXPECT_FALSE(fs::exists(path));
    EXPECT_TRUE(names(scratch).empty());

    const auto missing = WorkFolder::create(scratch / "absent");
    ASSERT_FALSE(missing);
    // The error carries the operating system's text for the missing parent folder.
    EXPECT_NE(missing.error().message.find("No such file or directory"), std::string::npos);
}

// Folders that earlier runs left behind go; a folder another export holds, and anything that is
// not a work folder, stay.
TEST(WorkFolder, SweepTakesOnlyAbandonedFolders) {
    const fs::path scratch = freshFolder("sweep");
    // A well-formed name with nothing holding it, so the sweep must remove it along with its
    // nested folder and file.
    const std::string stale = "Tessaluvine-export-0A1B2C3D-0000-4000-8000-000000000000";
    fs::create_directories(scratch / stale / "inner");
    write(scratch / stale / "frames.mp4", "left behind");
    const std::string held = "Tessaluvine-export-0A1B2C3D-0000-4000-8000-000000000001";
    fs::create_directory(scratch / held);
    // An exclusive flock on the directory marks it as held by another export, so the sweep must
    // keep it.
    const int lock = ::open((scratch / held).c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_EQ(::flock(lock, LOCK_EX), 0);
    // A name that does not match the full pattern, a file that is not a work folder, and below it
    // a link with a matching name that points at the held folder: all must survive.
    fs::create_directory(scratch / "Tessaluvine-export-notes");
    write(scratch / "video.mp4", "a kept video");
    fs::create_directory_symlink(
        scratch / held, scratch / "Tessaluvine-export-0A1B2C3D-0000-4000-8000-00000000000F");

    WorkFolder::sweepStale(scratch);
    ::close(lock);
    EXPECT_EQ(names(scratch), (std::vector<std::string>{
                                  held, "Tessaluvine-export-0A1B2C3D-0000-4000-8000-00000000000F",
                                  "Tessaluvine-export-notes", "video.mp4"}));
}

TEST(Destination, RecognisesTheSoundtrackItself) {
    const fs::path folder = freshFolder("identity");
    write(folder / "song.wav", "sound");
    write(folder / "other.wav", "sound");
    fs::create_directories(folder / "sub");
    // Three other ways to reach song.wav: a symbolic link, a linked folder, and a hard link
    // sharing the same inode.
    fs::create_symlink(folder / "song.wav", folder / "sub" / "link.wav");
    fs::create_directory_symlink(folder, folder / "mirror");
    fs::create_hard_link(folder / "song.wav", folder / "hard.wav");

    const Destination destination(folder / "song.wav");
    // Every path here resolves to the same file, whether through .., ., links or a second
    // directory entry.
    for (const fs::path& same :
         {folder / "song.wav", folder / "sub" / ".." / "song.wav", folder / "." / "song.wav",
          folder / "sub" / "link.wav", folder / "mirror" / "song.wav", folder / "hard.wav"}) {
        EXPECT_TRUE(destination.isSameFile(same)) << same;
    }
    // A file with equal contents is not the same file, and neither is a same-named path in another
    // folder, which does not exist.
    for (const fs::path& other : {folder / "other.wav", folder / "sub" / "song.wav"}) {
        EXPECT_FALSE(destination.isSameFile(other)) << other;
    }
    // A destination that does not exist yet, reached through a linked folder.
    EXPECT_FALSE(Destination(folder / "mirror" / "new.mp4").isSameFile(folder / "song.wav"));
    EXPECT_TRUE(Destination(folder / "mirror" / "song.wav").isSameFile(folder / "song.wav"));
}

TEST(Destination, ChecksTheFolderBeforeAnythingIsMade) {
    const fs::path folder = freshFolder("writable");
    // A folder named like the video, so saving to that path must be refused as a directory.
    fs::create_directory(folder / "video.mp4");
    write(folder / "file", "x");
    struct Case {
        fs::path path;
        std::string reason;
    };
    // An empty reason means the path is expected to pass the check.
    const Case cases[] = {
        {folder / "fine.mp4", ""},
        {folder / "absent" / "video.mp4", "No such file or directory"},
        {folder / "file" / "video.mp4", "Not a directory"},
        {folder / "video.mp4", "Is a directory"},
        {folder / (std::string(256, 'a') + ".mp4"), "File name too long"},
    };
    for (const Case& c : cases) {
        const auto error = Destination(c.path).checkWritable();
        if (c.reason.empty()) {
            EXPECT_EQ(error, std::nullopt);
        } else {
            ASSERT_TRUE(error.has_value()) << c.path;
            // The message quotes the full path in curly quotes and then gives the system's
            // description of the failure.
            EXPECT_EQ(error->message, "Cannot save “" + c.path.string() + "”: " + c.reason);
        }
    }
    // The check leaves nothing behind.
    EXPECT_EQ(names(folder), (std::vector<std::string>{"file", "video.mp4"}));
    // Skipped when running as root, which can write into a folder whatever its mode bits say.
    if (::geteuid() != 0) {
        fs::create_directory(folder / "locked");
        // The owner may read and enter the parent folder but not write into it.
        fs::permissions(folder / "locked", fs::perms::owner_read | fs::perms::owner_exec);
        EXPECT_EQ(
            Destination(folder / "locked" / "v.mp4").checkWritable()->message,
            "Cannot save “" + (folder / "locked" / "v.mp4").string() + "”: Permission denied");
    }
}

// Operations that can be told to fail: the first rename says the folders are on different file
// systems, and the copy can stop half-way.
class FailingOps : public Destination::FileOps {
public:
    // Set before a move: crossDevice makes the first rename report EXDEV, and copyFails makes
    // every copy fail.
    bool crossDevice = false;
    bool copyFails = false;
    // Counts every rename call, so that with crossDevice set only the first one is failed.
    int renames = 0;

    int rename(const fs::path& from, const fs::path& to) override {
        ++renames;
        if (crossDevice && renames == 1) {
            // The override returns the error number directly; all later renames go to the real
            // operation.
            return EXDEV;
        }
        return FileOps::rename(from, to);
    }
    int copy(const fs::path& from, int to) override {
        if (copyFails) {
            ::write(to, "half", 4);
            return ENOSPC;
        }
        return FileOps::copy(from, to);
    }
};

TEST(Destination, ReplacesOnlyWhenTheVideoIsComplete) {
    const fs::path folder = freshFolder("move");
    const fs::path work = folder / "work";
    fs::create_directory(work);
    const fs::path target = folder / "video.mp4";

    // Same file system: one rename; an existing file keeps its permissions.
    write(work / "complete.mp4", "new video");
    write(target, "old video");
    // The 0640 mode set here must survive the replacement.
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // On one file system the move is a rename, so the work file is gone afterwards.
    ASSERT_EQ(Destination(target).moveIntoPlace(work / "complete.mp4"), std::nullopt);
    EXPECT_EQ(contents(target), "new video");
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_FALSE(fs::exists(work / "complete.mp4"));

    // Another file system: copied to a temporary name beside the destination, then renamed.
    write(work / "complete.mp4", "newer video");
    FailingOps crossing;
    crossing.crossDevice = true;
    // The first rename fails with EXDEV, so Destination copies to a temporary name beside the
    // target and renames that copy into place.
    ASSERT_EQ(Destination(target).moveIntoPlace(work / "complete.mp4", crossing), std::nullopt);
    EXPECT_EQ(contents(target), "newer video");
    // No temporary file is left beside the target.
    EXPECT_EQ(names(folder), (std::vector<std::string>{"video.mp4", "work"}));

    // A copy that fails half-way leaves the old file and no partial one.
    write(work / "complete.mp4", "newest video");
    FailingOps failing;
    failing.crossDevice = true;
    failing.copyFails = true;
    // The copy writes a partial file and then fails with ENOSPC. The error carries that reason,
    // and the target keeps its earlier contents.
    const auto error = Destination(target).moveIntoPlace(work / "complete.mp4", failing);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->message, "Cannot save “" + target.string() + "”: No space left on device");
    EXPECT_EQ(contents(target), "newer video");
    EXPECT_EQ(names(folder), (std::vector<std::string>{"video.mp4", "work"}));
}

// What a run killed during its copy left in the video's folder goes at the next export there: our
// own hidden temporary files only, and not one that a running copy holds.
TEST(Destination, SweepsOnlyItsOwnLeftoversInTheFolder) {
    const fs::path folder = freshFolder("leftovers");
    const fs::path elsewhere = freshFolder("leftovers-elsewhere");
    // The only name the sweep may delete: the hidden prefix, uppercase hexadecimal groups, the
    // .partial suffix, a regular file, and no lock on it.
    const std::string ours = ".tessaluvine-0F1E2D3C-4B5A-4978-8695-A4B3C2D1E0F9.partial";
    const std::string held = ".tessaluvine-11111111-2222-4333-8444-555555555555.partial";
    const std::string linked = ".tessaluvine-66666666-7777-4888-9999-AAAAAAAAAAAA.partial";
    const std::string folderNamed = ".tessaluvine-BBBBBBBB-CCCC-4DDD-8EEE-FFFFFFFFFFFF.partial";
    // Near misses that must stay: a middle that is not hexadecimal, lowercase hexadecimal, another
    // naming scheme, and the right name without its leading dot.
    const std::vector<std::string> others = {
        "video.mp4",
        ".tessaluvine-notauuid.partial",
        ".tessaluvine-0f1e2d3c-4b5a-4978-8695-a4b3c2d1e0f9.partial",
        ".video.mp4.abcd1234.partial",
        "tessaluvine-0F1E2D3C-4B5A-4978-8695-A4B3C2D1E0F9.partial",
    };
    for (const std::string& name : others) {
        write(folder / name, "keep");
    }
    write(folder / ours, "22 MB of a killed copy");
    write(folder / held, "a copy under way");
    write(elsewhere / "target.mp4", "the user's file");
    // A link with a matching name must be kept, and the file it points to must not be touched.
    fs::create_symlink(elsewhere / "target.mp4", folder / linked);
    fs::create_directory(folder / folderNamed);
    // Held with an exclusive flock, as a copy under way holds its temporary file.
    const int copying = ::open((folder / held).c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(copying, 0);
    ASSERT_EQ(::flock(copying, LOCK_EX), 0);

    Destination(folder / "video.mp4").removeLeftovers();

    std::vector<std::string> expected = others;
    // Kept besides the near misses: the held file, the link and the folder with a matching name.
    expected.insert(expected.end(), {held, linked, folderNamed});
    std::ranges::sort(expected);
    EXPECT_EQ(names(folder), expected);
    EXPECT_EQ(contents(elsewhere / "target.mp4"), "the user's file");
    ::close(copying);
    // Once the lock is closed the same file is free, and a second sweep removes it.
    Destination(folder / "video.mp4").removeLeftovers();
    EXPECT_FALSE(fs::exists(folder / held)) << "a lock that went with its run still keeps it";
}

// A link the user put at the destination is written through: the file it names takes the video
// and the link stays. A link to nothing or to something that is not a file is refused before any
// frame is made, and again at the move.
TEST(Destination, WritesThroughALinkToAFileAndRefusesOtherLinks) {
    const fs::path folder = freshFolder("linked");
    const fs::path elsewhere = folder / "elsewhere";
    fs::create_directories(elsewhere);
    const fs::path kept = elsewhere / "kept.mp4";
    write(kept, "old video");
    ::mkfifo((elsewhere / "fifo").c_str(), 0600);
    const fs::path link = folder / "video.mp4";

    // The destination is a link to an existing regular file, which the move must write through.
    fs::create_symlink(kept, link);
    write(folder / "complete.mp4", "new video");
    EXPECT_EQ(Destination(link).checkWritable(), std::nullopt);
    ASSERT_EQ(Destination(link).moveIntoPlace(folder / "complete.mp4"), std::nullopt);
    // The link itself survives, and the file it names takes the new video.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(contents(kept), "new video");
    fs::remove(link);

    const struct {
        const char* name;
        fs::path target;
        std::string reason;
    } refused[] = {
        {"link to nothing", elsewhere / "missing.mp4",
         "it is a link to a file that doesn\u2019t exist"},
        {"link to a FIFO", elsewhere / "fifo",
         "it is a link to something that isn\u2019t a regular file"},
    };
    // Each case puts a link at the destination and expects checkWritable and moveIntoPlace to
    // refuse it with the same message.
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        fs::create_symlink(c.target, link);
        const std::string message = "Cannot save \u201C" + link.string() + "\u201D: " + c.reason;
        const auto checked = Destination(link).checkWritable();
        ASSERT_TRUE(checked.has_value());
        EXPECT_EQ(checked->message, message);
        write(folder / "complete.mp4", "newer video");
        const auto moved = Destination(link).moveIntoPlace(folder / "complete.mp4");
        ASSERT_TRUE(moved.has_value());
        EXPECT_EQ(moved->message, message);
        // The refused move leaves the link in place.
        EXPECT_TRUE(fs::is_symlink(link));
        fs::remove(link);
    }
    // Neither refusal created a file at the missing target or disturbed the FIFO.
    EXPECT_FALSE(fs::exists(elsewhere / "missing.mp4"));
    EXPECT_TRUE(fs::is_fifo(elsewhere / "fifo"));
}

// A real second file system where the machine has one (/dev/shm is a tmpfs on Linux).
TEST(Destination, MovesAcrossFileSystems) {
    const fs::path shm = "/dev/shm";
    struct stat shmInfo {};
    struct stat hereInfo {};
    const fs::path folder = freshFolder("across");
    // Skips unless /dev/shm exists, sits on a different device from the test folder, and is
    // writable.
    if (::stat(shm.c_str(), &shmInfo) != 0 || ::stat(folder.c_str(), &hereInfo) != 0 ||
        shmInfo.st_dev == hereInfo.st_dev || ::access(shm.c_str(), W_OK) != 0) {
        GTEST_SKIP() << "no second file system";
    }
    // The process id keeps concurrent runs from sharing one file in the shared /dev/shm.
    const fs::path result = shm / ("tessaluvine-test-" + std::to_string(::getpid()) + ".mp4");
    write(result, "video from elsewhere");
    const auto error = Destination(folder / "video.mp4").moveIntoPlace(result);
    // Removed before the assertions, so a failing assertion still leaves nothing behind in
    // /dev/shm.
    fs::remove(result);
    ASSERT_EQ(error, std::nullopt);
    EXPECT_EQ(contents(folder / "video.mp4"), "video from elsewhere");
    // Only the video remains: the temporary copy made beside it was renamed into place.
    EXPECT_EQ(names(folder), std::vector<std::string>{"video.mp4"});
}

}  // namespace
}  // namespace tess
