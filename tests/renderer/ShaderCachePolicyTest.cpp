/*
 * Tests the rules that decide whether shader caches run and where the graphics driver keeps its
 * cache. Pure checks of the free-space and writability rule come first. Then
 * DriverShaderCache::prepare runs against real temporary folders, with small POSIX helpers that
 * write and read index files directly to set up and inspect block allocation. The last tests call
 * applyAtStart, which rewrites process environment variables, so each one holds a DriverVariables
 * object that puts them back when the test ends.
 */
#include "renderer/ShaderCachePolicy.h"

#include "renderer/DriverShaderCache.h"
#include "renderer/ProgramBinaryCache.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tess {
namespace {

namespace fs = std::filesystem;

TEST(ShaderCachePolicy, CachesAreOffOnANearlyFullOrUnwritableDisk) {
    using Space = ShaderCachePolicy::Space;
    // The limit itself passes and one byte below it fails, so the rule is "at least kMinFreeBytes
    // free".
    const std::uintmax_t limit = ShaderCachePolicy::kMinFreeBytes;
    EXPECT_FALSE(ShaderCachePolicy::reasonOff(Space{limit, true}).has_value());
    EXPECT_FALSE(ShaderCachePolicy::reasonOff(Space{100 * limit, true}).has_value());
    const auto full = ShaderCachePolicy::reasonOff(Space{limit - 1, true});
    ASSERT_TRUE(full.has_value());
    EXPECT_NE(full->find("less than 64 MB free"), std::string::npos);
    // Ample space on an unwritable disk still turns caches off, so the two conditions are judged
    // separately.
    const auto readOnly = ShaderCachePolicy::reasonOff(Space{100 * limit, false});
    ASSERT_TRUE(readOnly.has_value());
    EXPECT_NE(readOnly->find("can\u2019t be written"), std::string::npos);
}

TEST(ShaderCachePolicy, AFolderNotMadeYetIsJudgedByItsNearestParent) {
    QTemporaryDir dir;
    const std::filesystem::path root = dir.path().toStdString();
    const auto here = ShaderCachePolicy::spaceOf(root);
    // The path doesn't exist yet, yet a result is still expected: it comes from an existing
    // ancestor, here the temporary folder. A relative path gets no result at all.
    const auto later = ShaderCachePolicy::spaceOf(root / "not" / "yet");
    ASSERT_TRUE(here.has_value());
    ASSERT_TRUE(later.has_value());
    EXPECT_TRUE(later->writable);
    EXPECT_GT(later->available, 0U);
    EXPECT_FALSE(ShaderCachePolicy::spaceOf("relative/folder").has_value());
}

// ---- The driver's index ------------------------------------------------------------------------

constexpr auto kIndexBytes = static_cast<off_t>(DriverShaderCache::kIndexBytes);

// Uses lstat so a symlink is reported as itself, not its target. On failure it records the error
// and returns a zeroed struct.
struct stat statOf(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info;
}

// ftruncate sets the length without allocating the gap, which leaves a sparse file, and head is
// then written at offset 0. With length 0 and an empty head, it just creates an empty file.
void writeAt(const fs::path& path, off_t length, const std::string& head) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, length), 0);
    ASSERT_EQ(::pwrite(fd, head.data(), head.size(), 0), static_cast<ssize_t>(head.size()));
    ::close(fd);
}

// Reads exactly count bytes from the start of the file, and a short read counts as a failure.
std::string headOf(const fs::path& path, std::size_t count) {
    std::string head(count, '\0');
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(::pread(fd, head.data(), count, 0), static_cast<ssize_t>(count));
    ::close(fd);
    return head;
}

TEST(DriverShaderCache, TheIndexHasEveryBlockAtTheLengthTheDriverExpectsAndKeepsWhatItRecorded) {
    const std::string recorded = "12345678";  // the cache's size, as the driver keeps it
    struct Case {
        const char* name;
        std::optional<off_t> existing;  // the index an earlier run left, if any
    };
    for (const Case& c : {Case{"none", std::nullopt},
                          // What the driver itself makes: the length alone, holes behind it.
                          Case{"sparse, as the driver makes it", kIndexBytes}, Case{"short", 4096},
                          Case{"too long", 2 * kIndexBytes}}) {
        SCOPED_TRACE(c.name);
        QTemporaryDir home;
        const fs::path folder = fs::path(home.path().toStdString()) / "Tessaluvine" / "driver";
        const fs::path index = DriverShaderCache::indexOf(folder);
        if (c.existing) {
            fs::create_directories(index.parent_path());
            writeAt(index, *c.existing, recorded);
            // st_blocks counts 512-byte units, so every prepared index starts with fewer allocated
            // bytes than kIndexBytes. The allocation check after prepare therefore proves that
            // prepare filled the blocks itself.
            ASSERT_LT(statOf(index).st_blocks * 512, kIndexBytes);
        }
        const auto failure = DriverShaderCache::prepare(folder);
        ASSERT_FALSE(failure.has_value()) << *failure;
        const struct stat info = statOf(index);
        EXPECT_TRUE(S_ISREG(info.st_mode));
        // Holds for every case, including "too long", which must be cut back to exactly
        // kIndexBytes.
        EXPECT_EQ(info.st_size, kIndexBytes);
        EXPECT_GE(info.st_blocks * 512, kIndexBytes);
        if (c.existing) {
            // The bytes written before prepare must survive, so an existing index is resized and
            // filled in place, not made anew.
            EXPECT_EQ(headOf(index, recorded.size()), recorded);
        }
    }
}

TEST(DriverShaderCache, ALinkInPlaceOfItsFoldersOrIndexIsNeitherFollowedNorReplaced) {
    struct Case {
        const char* name;
        std::function<fs::path(const fs::path& folder)> linkAt;  // where the link is put
    };
    const std::vector<Case> cases = {
        {"the folder", [](const fs::path& folder) { return folder; }},
        {"the layout folder",
         [](const fs::path& folder) { return folder / DriverShaderCache::kLayoutFolder; }},
        {"the index", [](const fs::path& folder) { return DriverShaderCache::indexOf(folder); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir home;
        const fs::path root = home.path().toStdString();
        const fs::path folder = root / "Tessaluvine" / "driver";
        const fs::path link = c.linkAt(folder);
        fs::create_directories(link.parent_path());
        const fs::path elsewhere = root / "elsewhere";
        // The link's target is an empty regular file. It must still be empty afterwards, and the
        // link must still be a link, so nothing was written through it or put in its place. The
        // error must name the link's path.
        writeAt(elsewhere, 0, "");
        fs::create_symlink(elsewhere, link);

        const auto failure = DriverShaderCache::prepare(folder);
        ASSERT_TRUE(failure.has_value());
        EXPECT_NE(failure->find(link.string()), std::string::npos) << *failure;
        EXPECT_TRUE(fs::is_symlink(link));
        EXPECT_EQ(statOf(elsewhere).st_size, 0);
    }
}

// The variables the policy sets, put back when a test ends.
class DriverVariables {
public:
    // Records every variable the policy touches, using nullopt for unset so that unset and empty
    // are told apart on restore.
    DriverVariables() {
        names_ = {DriverShaderCache::kFolderVariable, "XDG_CACHE_HOME",
                  ProgramBinaryCache::kOffVariable};
        names_.insert(names_.end(), DriverShaderCache::kLayoutVariables.begin(),
                      DriverShaderCache::kLayoutVariables.end());
        for (const char* name : names_) {
            const char* value = std::getenv(name);
            saved_.push_back(value != nullptr ? std::optional<std::string>(value) : std::nullopt);
        }
    }
    // names_ and saved_ line up by index, so each variable gets back exactly its own earlier
    // state.
    ~DriverVariables() {
        for (std::size_t i = 0; i < names_.size(); ++i) {
            if (saved_[i]) {
                ::setenv(names_[i], saved_[i]->c_str(), 1);
            } else {
                ::unsetenv(names_[i]);
            }
        }
    }
    // Copying is deleted so that each saved state is restored only once.
    DriverVariables(const DriverVariables&) = delete;
    DriverVariables& operator=(const DriverVariables&) = delete;

private:
    std::vector<const char*> names_;
    std::vector<std::optional<std::string>> saved_;
};

TEST(ShaderCachePolicy, AtStartTheDriverKeepsItsCacheInOurFolderInTheLayoutMadeSafe) {
    const DriverVariables restore;
    QTemporaryDir home;
    const fs::path cache = fs::path(home.path().toStdString()) / "cache";
    ::setenv("XDG_CACHE_HOME", cache.c_str(), 1);
    ::unsetenv(ProgramBinaryCache::kOffVariable);
    // What a user's environment may ask for: another folder, another layout.
    ::setenv(DriverShaderCache::kFolderVariable, "/tmp/elsewhere", 1);
    for (const char* name : DriverShaderCache::kLayoutVariables) {
        ::setenv(name, "true", 1);
    }

    // Before this call, the folder variable and the layout variables are set as a user might set
    // them. applyAtStart must override both.
    const auto notice = ShaderCachePolicy::applyAtStart();
    ASSERT_FALSE(notice.has_value()) << *notice;
    const fs::path folder = cache / "Tessaluvine" / "driver";
    // The folder is derived from XDG_CACHE_HOME, set above, as XDG_CACHE_HOME/Tessaluvine/driver.
    EXPECT_EQ(ShaderCachePolicy::driverFolder(), folder);
    ASSERT_NE(std::getenv(DriverShaderCache::kFolderVariable), nullptr);
    EXPECT_EQ(fs::path(std::getenv(DriverShaderCache::kFolderVariable)), folder);
    for (const char* name : DriverShaderCache::kLayoutVariables) {
        EXPECT_EQ(std::getenv(name), nullptr) << name;
    }
    EXPECT_EQ(std::getenv(ProgramBinaryCache::kOffVariable), nullptr);
    // The index was prepared as well, with its blocks allocated.
    EXPECT_GE(statOf(DriverShaderCache::indexOf(folder)).st_blocks * 512, kIndexBytes);
}

TEST(ShaderCachePolicy, WhenTheIndexCannotBeMadeTheDriverKeepsNothingOnDiskAndOurCacheStaysOn) {
    const DriverVariables restore;
    QTemporaryDir home;
    const fs::path cache = fs::path(home.path().toStdString()) / "cache";
    ::setenv("XDG_CACHE_HOME", cache.c_str(), 1);
    ::unsetenv(ProgramBinaryCache::kOffVariable);
    // A file where the driver's folder would be.
    fs::create_directories(cache / "Tessaluvine");
    // driverFolder() is read after XDG_CACHE_HOME is set, so it names the path inside this
    // temporary folder. A regular file there makes preparing the folder fail.
    writeAt(ShaderCachePolicy::driverFolder(), 0, "");

    const auto notice = ShaderCachePolicy::applyAtStart();
    ASSERT_TRUE(notice.has_value());
    // rfind with position 0 can only match at the start, so this checks that the notice begins
    // with this text.
    EXPECT_EQ(notice->rfind("The graphics driver\u2019s shader cache is off", 0), 0U) << *notice;
    ASSERT_NE(std::getenv(DriverShaderCache::kFolderVariable), nullptr);
    // The folder variable is set to kNoFolder rather than left unset. The off variable stays
    // unset, so the program binary cache remains on.
    EXPECT_STREQ(std::getenv(DriverShaderCache::kFolderVariable), DriverShaderCache::kNoFolder);
    EXPECT_EQ(std::getenv(ProgramBinaryCache::kOffVariable), nullptr);
}

}  // namespace
}  // namespace tess
