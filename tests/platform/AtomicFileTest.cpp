// The one writer of replaced files: injected failures at every step, modes, links and the sweep
// of temporary files a killed run leaves.

#include "platform/AtomicFile.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <sys/stat.h>
#include <sys/time.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>

namespace tess {
namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const fs::path& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::set<std::string> namesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

mode_t modeOf(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0);
    return info.st_mode & 07777;
}

// Sets the process's umask for one test.
class UmaskScope {
public:
    explicit UmaskScope(mode_t mask) : previous_(::umask(mask)) {}
    ~UmaskScope() { ::umask(previous_); }

private:
    mode_t previous_;
};

class AtomicFileTest : public ::testing::Test {
protected:
    fs::path folder() const { return dir_.path().toStdString(); }
    fs::path file() const { return folder() / "settings.json"; }

    QTemporaryDir dir_;
};

// Where an injected failure strikes.
enum class Step { write, shortWrite, flush, sync, close, rename };

const char* nameOf(Step step) {
    switch (step) {
        case Step::write:
            return "write";
        case Step::shortWrite:
            return "short write";
        case Step::flush:
            return "flush";
        case Step::sync:
            return "sync";
        case Step::close:
            return "close";
        case Step::rename:
            return "rename";
    }
    return "";
}

// The system's calls, with one step failing with `code`. A short write puts half of what it is
// given and fails on the next call, as a disk that fills up mid-write does.
AtomicFile::Calls failingAt(Step step, int code) {
    AtomicFile::Calls calls = AtomicFile::Calls::system();
    const auto put = calls.write;
    auto halfDone = std::make_shared<bool>(false);
    calls.write = [=](int fd, const void* bytes, std::size_t count) -> ssize_t {
        if (step == Step::shortWrite && !*halfDone) {
            *halfDone = true;
            return put(fd, bytes, count / 2);
        }
        if (step == Step::write || step == Step::flush || step == Step::shortWrite) {
            errno = code;
            return -1;
        }
        return put(fd, bytes, count);
    };
    const auto sync = calls.fsync;
    calls.fsync = [=](int fd) {
        if (step == Step::sync) {
            errno = code;
            return -1;
        }
        return sync(fd);
    };
    const auto close = calls.close;
    calls.close = [=](int fd) {
        const int closed = close(fd);
        if (step == Step::close) {
            errno = code;
            return -1;
        }
        return closed;
    };
    const auto rename = calls.rename;
    calls.rename = [=](const char* from, const char* to) {
        if (step == Step::rename) {
            errno = code;
            return -1;
        }
        return rename(from, to);
    };
    return calls;
}

TEST_F(AtomicFileTest, AnyFailedStepKeepsTheOldFileWholeAndReportsTheReason) {
    const std::string old = "{\"old\": true}\n";
    // Larger than the writer's buffer, so that writes happen before the commit; the small one is
    // written only by the commit's flush.
    const std::string large(300 * 1024, 'x');
    const std::string small = "{\"new\": true}\n";
    for (const Step step :
         {Step::write, Step::shortWrite, Step::flush, Step::sync, Step::close, Step::rename}) {
        for (const int code : {ENOSPC, EIO}) {
            SCOPED_TRACE(std::string(nameOf(step)) + ", " + std::strerror(code));
            writeFile(file(), old);
            const std::string& bytes = step == Step::flush ? small : large;
            AtomicFile out(file(), {}, failingAt(step, code));
            ASSERT_TRUE(out.open());
            const bool wrote = out.write(bytes);
            EXPECT_EQ(wrote, step != Step::write && step != Step::shortWrite);
            EXPECT_FALSE(out.commit());
            ASSERT_TRUE(out.error().has_value());
            EXPECT_EQ(out.error()->code, code);
            EXPECT_EQ(out.error()->reason, std::strerror(code));
            EXPECT_EQ(out.error()->message,
                      std::string("Couldn\u2019t save \u201Csettings.json\u201D: ") +
                          std::strerror(code));
            EXPECT_EQ(readFile(file()), old);
            EXPECT_EQ(namesIn(folder()), std::set<std::string>{"settings.json"});
        }
    }
}

TEST_F(AtomicFileTest, ReplacesWholeAndLeavesNothingElse) {
    writeFile(file(), "old");
    const std::string bytes(200 * 1024 + 7, 'y');
    EXPECT_FALSE(writeAtomically(file(), bytes).has_value());
    EXPECT_EQ(readFile(file()), bytes);
    EXPECT_EQ(namesIn(folder()), std::set<std::string>{"settings.json"});

    // A writer given up before its commit leaves the old file and nothing else.
    {
        AtomicFile out(file());
        ASSERT_TRUE(out.open());
        ASSERT_TRUE(out.write("abandoned"));
    }
    EXPECT_EQ(readFile(file()), bytes);
    EXPECT_EQ(namesIn(folder()), std::set<std::string>{"settings.json"});

    const auto missingFolder = writeAtomically(folder() / "none" / "x.json", "x");
    ASSERT_TRUE(missingFolder.has_value());
    EXPECT_NE(missingFolder->find("No such file or directory"), std::string::npos);
}

TEST_F(AtomicFileTest, SharedFilesGetTheUmaskModeOrKeepTheirsAndStoresStayOwnerOnly) {
    const fs::path shared = folder() / "project.tessaluvine";
    const fs::path store = folder() / "store.json";
    {
        const UmaskScope mask(022);
        ASSERT_FALSE(writeAtomically(shared, "a").has_value());
        EXPECT_EQ(modeOf(shared), 0644U);
        ASSERT_FALSE(writeAtomically(store, "a", {FileAccess::ownerOnly}).has_value());
        EXPECT_EQ(modeOf(store), 0600U);

        // A replaced file keeps the mode its owner gave it, stricter or looser.
        ::chmod(shared.c_str(), 0640);
        ASSERT_FALSE(writeAtomically(shared, "b").has_value());
        EXPECT_EQ(modeOf(shared), 0640U);
        ::chmod(shared.c_str(), 0664);
        ASSERT_FALSE(writeAtomically(shared, "c").has_value());
        EXPECT_EQ(modeOf(shared), 0664U);

        // A private store is owner-only again whatever it was.
        ::chmod(store.c_str(), 0644);
        ASSERT_FALSE(writeAtomically(store, "b", {FileAccess::ownerOnly}).has_value());
        EXPECT_EQ(modeOf(store), 0600U);
    }
    {
        const UmaskScope mask(027);
        const fs::path other = folder() / "other.tessaluvine";
        ASSERT_FALSE(writeAtomically(other, "a").has_value());
        EXPECT_EQ(modeOf(other), 0640U);
    }
}

TEST_F(AtomicFileTest, LinksAreWrittenThroughOrRefusedAsAsked) {
    const fs::path outside = folder() / "elsewhere";
    fs::create_directory(outside);
    const fs::path target = outside / "real.json";
    writeFile(target, "target");
    const fs::path missing = outside / "missing.json";
    ::mkfifo((outside / "fifo").c_str(), 0600);

    // By default too, no link is replaced: the file it names takes the bytes.
    fs::create_symlink(target, file());
    ASSERT_FALSE(writeAtomically(file(), "new").has_value());
    EXPECT_TRUE(fs::is_symlink(file()));
    EXPECT_EQ(readFile(target), "new");
    fs::remove(file());

    // Through a link: its target is replaced and the link stays; a link to nothing is refused.
    const AtomicFile::Options through{FileAccess::ownerOnly, ExistingEntry::writeThroughLink};
    fs::create_symlink(target, file());
    ASSERT_FALSE(writeAtomically(file(), "through", through).has_value());
    EXPECT_TRUE(fs::is_symlink(file()));
    EXPECT_EQ(readFile(target), "through");
    fs::remove(file());
    fs::create_symlink(missing, file());
    const auto dangling = writeFileAtomically(file(), "x", through);
    ASSERT_TRUE(dangling.has_value());
    EXPECT_EQ(dangling->reason, "it is a link to a file that doesn\u2019t exist");
    EXPECT_FALSE(fs::exists(fs::symlink_status(missing)));
    fs::remove(file());

    // Regular files only: a link (to a file, to nothing, to a FIFO), a FIFO or a folder is
    // neither followed nor replaced.
    const AtomicFile::Options regular{FileAccess::ownerOnly, ExistingEntry::regularFileOnly};
    const struct {
        const char* name;
        std::function<void()> make;
        std::function<bool()> unchanged;
    } entries[] = {
        {"link to a file", [&] { fs::create_symlink(target, file()); },
         [&] { return fs::is_symlink(file()) && readFile(target) == "through"; }},
        {"link to nothing", [&] { fs::create_symlink(missing, file()); },
         [&] { return fs::is_symlink(file()) && !fs::exists(fs::symlink_status(missing)); }},
        {"link to a FIFO", [&] { fs::create_symlink(outside / "fifo", file()); },
         [&] { return fs::is_symlink(file()) && fs::is_fifo(outside / "fifo"); }},
        {"FIFO", [&] { ::mkfifo(file().c_str(), 0600); },
         [&] { return fs::is_fifo(fs::symlink_status(file())); }},
        {"folder", [&] { fs::create_directory(file()); },
         [&] { return fs::is_directory(fs::symlink_status(file())); }},
    };
    for (const auto& entry : entries) {
        SCOPED_TRACE(entry.name);
        entry.make();
        const auto refused = writeFileAtomically(file(), "no", regular);
        ASSERT_TRUE(refused.has_value());
        EXPECT_TRUE(refused->refused);
        EXPECT_TRUE(entry.unchanged());
        EXPECT_EQ(namesIn(folder()), (std::set<std::string>{"elsewhere", "settings.json"}));
        fs::remove(file());
    }
}

TEST_F(AtomicFileTest, SweepRemovesOnlyOldPartialFilesOfTheFolder) {
    const fs::path old = folder() / ".song.m4a.abcdefgh.partial";
    const fs::path young = folder() / ".song.m4a.ijklmnop.partial";
    const fs::path other = folder() / "song.m4a.partial";  // not one of the writer's names
    const fs::path linked = folder() / ".link.abcdefgh.partial";
    writeFile(old, "half");
    writeFile(young, "half");
    writeFile(other, "keep");
    fs::create_symlink(other, linked);
    const timeval hoursAgo[2] = {{::time(nullptr) - 7200, 0}, {::time(nullptr) - 7200, 0}};
    ::utimes(old.c_str(), hoursAgo);
    ::lutimes(linked.c_str(), hoursAgo);
    AtomicFile::sweepPartials(folder());
    const auto name = [](const fs::path& path) { return path.filename().string(); };
    EXPECT_EQ(namesIn(folder()), (std::set<std::string>{name(young), name(other), name(linked)}));
    AtomicFile::sweepPartials(folder(), std::chrono::seconds(0));
    EXPECT_EQ(namesIn(folder()), (std::set<std::string>{name(other), name(linked)}));
}

// A writer killed outright half-way leaves its temporary file; the next save of the same
// document removes it, and only what the writer itself would have named for that document.
TEST_F(AtomicFileTest, ASaveKilledMidWriteLeavesNothingAfterTheNextSaveThere) {
    const fs::path project = folder() / "Song.tessaluvine";
    writeFile(project, "saved before");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        AtomicFile out(project);
        // More than the writer buffers, so bytes reach the file before the end.
        const bool wrote = out.open() && out.write(std::string(200 * 1024, 'x'));
        ::kill(::getpid(), wrote ? SIGKILL : SIGTERM);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    std::set<std::string> left = namesIn(folder());
    left.erase("Song.tessaluvine");
    ASSERT_EQ(left.size(), 1u);
    const std::string leftover = *left.begin();
    EXPECT_TRUE(leftover.starts_with(".Song.tessaluvine.") && leftover.ends_with(".partial"));
    EXPECT_EQ(readFile(project), "saved before");

    // Beside it: what is not this document's, or not a file of the writer's making, stays.
    const std::set<std::string> kept = {
        ".Other.tessaluvine.abcd1234.partial",   // another document's
        ".Song.tessaluvine.ABCD1234.partial",    // not the writer's letters
        ".Song.tessaluvine.abcd123.partial",     // nor its length
        "Song.tessaluvine.abcd1234.partial",     // not hidden
        ".Song.tessaluvine.abcd1234.partial.x",  // not the ending
        ".Song.tessaluvine.dir45678.partial",    // a folder
        ".Song.tessaluvine.link5678.partial",    // a link
    };
    for (const std::string& name : kept) {
        if (name.find("dir") != std::string::npos) {
            fs::create_directory(folder() / name);
        } else if (name.find("link") != std::string::npos) {
            fs::create_symlink(project, folder() / name);
        } else {
            writeFile(folder() / name, "someone's");
        }
    }
    ASSERT_FALSE(writeAtomically(project, "saved again"));
    std::set<std::string> expected = kept;
    expected.insert("Song.tessaluvine");
    EXPECT_EQ(namesIn(folder()), expected);
    EXPECT_EQ(readFile(project), "saved again");
}

TEST_F(AtomicFileTest, LeftoversOfTheWritersNamesGoFromAFolderReachedThroughALink) {
    const fs::path real = folder() / "real";
    fs::create_directory(real);
    const fs::path linked = folder() / "linked";
    fs::create_directory_symlink(real, linked);
    const struct {
        const char* name;
        bool removed;
    } cases[] = {
        {".settings.json.k3j9a0qz.partial", true},
        {".Favorites-Ravelline.json.00000000.partial", true},
        {".settings.json.K3J9A0QZ.partial", false},
        {"settings.json", false},
        {".settings.json.partial", false},
        {"..abcdefgh.partial", false},
    };
    for (const auto& c : cases) {
        writeFile(real / c.name, "x");
    }
    fs::create_symlink(folder() / "outside", real / ".a.abcdefgh.partial");
    writeFile(folder() / ".outside.abcdefgh.partial", "not in the folder");
    AtomicFile::removeLeftovers(linked);
    for (const auto& c : cases) {
        EXPECT_EQ(fs::exists(real / c.name), !c.removed) << c.name;
    }
    EXPECT_TRUE(fs::is_symlink(real / ".a.abcdefgh.partial"));
    EXPECT_TRUE(fs::exists(folder() / ".outside.abcdefgh.partial"));
}

}  // namespace
}  // namespace tess
