// The claim on a folder that keeps one running application per settings folder.

#include "platform/FolderLock.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <functional>

namespace tess {
namespace {

namespace fs = std::filesystem;
using State = FolderLock::State;

class FolderLockTest : public ::testing::Test {
protected:
    fs::path path(const char* name) const { return fs::path(dir_.path().toStdString()) / name; }

    QTemporaryDir dir_;
};

TEST_F(FolderLockTest, OneClaimPerFolderWhateverPathReachesIt) {
    const fs::path settings = path("nested/settings");
    FolderLock first(settings);
    ASSERT_TRUE(fs::is_directory(settings)) << "a missing folder is made";
    EXPECT_EQ(first.state(), State::unclaimed);
    EXPECT_EQ(first.take(), State::held);
    EXPECT_EQ(first.take(), State::held) << "taking again keeps the claim";

    fs::create_directory_symlink(settings, path("link"));
    FolderLock throughLink(path("link"));
    EXPECT_EQ(throughLink.identity(), first.identity());
    EXPECT_EQ(throughLink.take(), State::heldElsewhere);

    FolderLock other(path("other"));
    EXPECT_EQ(other.take(), State::held);
    EXPECT_NE(other.identity(), first.identity());
}

// Whatever lies in the folder, whatever its mode, the claim holds: nothing in it takes part.
TEST_F(FolderLockTest, NothingInsideTheFolderDefeatsTheClaim) {
    const struct {
        const char* what;
        std::function<void(const fs::path&)> place;
    } cases[] = {
        {"a file", [](const fs::path& f) { std::ofstream(f / "instance.lock") << "x"; }},
        {"a folder", [](const fs::path& f) { fs::create_directory(f / "instance.lock"); }},
        {"a dangling link",
         [](const fs::path& f) { fs::create_symlink(f / "nowhere", f / "instance.lock"); }},
        {"a FIFO",
         [](const fs::path& f) { ASSERT_EQ(::mkfifo((f / "instance.lock").c_str(), 0600), 0); }},
        {"a file nobody may open",
         [](const fs::path& f) {
             std::ofstream(f / "instance.lock") << "x";
             fs::permissions(f / "instance.lock", fs::perms::none);
         }},
        {"a read-only folder",
         [](const fs::path& f) {
             fs::permissions(f, fs::perms::owner_read | fs::perms::owner_exec);
         }},
    };
    int row = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path folder = path("case") / std::to_string(row++);
        fs::create_directories(folder);
        c.place(folder);
        {
            FolderLock first(folder);
            ASSERT_EQ(first.take(), State::held);
            // What lay there is removed while the first holds the folder.
            std::error_code ignored;
            fs::permissions(folder, fs::perms::owner_all, ignored);
            fs::remove_all(folder / "instance.lock", ignored);
            FolderLock second(folder);
            EXPECT_EQ(second.take(), State::heldElsewhere);
        }
        FolderLock after(folder);
        EXPECT_EQ(after.take(), State::held) << "the claim goes with its holder";
    }
}

TEST_F(FolderLockTest, AFolderThatCannotBeOpenedSaysWhy) {
    std::ofstream(path("file")) << "not a folder";
    FolderLock inFile(path("file") / "settings");
    EXPECT_EQ(inFile.state(), State::unusable);
    EXPECT_EQ(inFile.take(), State::unusable);
    EXPECT_EQ(inFile.problem(), ENOTDIR);
    EXPECT_FALSE(inFile.identity().has_value());

    FolderLock aFile(path("file"));
    EXPECT_EQ(aFile.take(), State::unusable);
    EXPECT_EQ(aFile.problem(), ENOTDIR);
}

// Another process's claim holds until that process ends, however abruptly.
TEST_F(FolderLockTest, TheClaimEndsWithTheProcessThatHeldIt) {
    const fs::path folder = path("settings");
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        FolderLock held(folder);
        const char said = held.take() == State::held ? 'y' : 'n';
        (void)!::write(ready[1], &said, 1);
        ::pause();
        ::_exit(0);
    }
    ::close(ready[1]);
    char said = 0;
    ASSERT_EQ(::read(ready[0], &said, 1), 1);
    ::close(ready[0]);
    EXPECT_EQ(said, 'y');

    FolderLock later(folder);
    EXPECT_EQ(later.take(), State::heldElsewhere);
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_EQ(later.take(), State::held);
}

}  // namespace
}  // namespace tess
