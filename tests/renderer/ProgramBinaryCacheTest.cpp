/*
 * Tests a disk cache of linked program binaries, one `.bin` file per key. The tests cover: how
 * keys are derived from every stage's text and the driver string; round trips that leave no other
 * file; entries that are damaged, from another driver or filed under another key being refused and
 * deleted; least-recently-used trimming to a byte bound that touches only the cache's own entries;
 * links, FIFOs and folders at an entry's path being left as they are; and the cache going quiet
 * after its first failed write. Write failures are produced by injecting `AtomicFile::Calls`, and
 * the default folder is switched off through an environment variable.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>

#include "renderer/ProgramBinaryCache.h"

namespace tess {
namespace {

// A binary with format 7 and `size` copies of `fill`; the format is checked after a round trip, so
// it must come back unchanged.
ProgramBinaryCache::Binary binaryOf(std::size_t size, char fill) {
    return {7, std::vector<char>(size, fill)};
}

// Reads the whole file as raw bytes; a missing file gives an empty string.
std::string bytesOf(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The key must change when any stage's text changes, when text moves from one stage to the next
// (so stages are not simply joined), when an empty stage is added, or when the driver string
// differs.
TEST(ProgramBinaryCache, KeysFollowEverySourceAndTheDriver) {
    const ProgramBinaryCache cache("/nowhere", "Mesa\nllvmpipe\n4.5");
    const std::string key = cache.key({"vertex", "fragment"});
    EXPECT_EQ(key, cache.key({"vertex", "fragment"}));
    EXPECT_NE(key, cache.key({"vertex", "fragment "}));
    EXPECT_NE(key, cache.key({"vertexf", "ragment"}));  // text moved between stages
    EXPECT_NE(key, cache.key({"vertex", "fragment", ""}));
    EXPECT_NE(key,
              ProgramBinaryCache("/nowhere", "Mesa\nllvmpipe\n4.6").key({"vertex", "fragment"}));
}

// A load before any store finds nothing; the folder "p" does not exist yet, so the first store has
// to create it.
TEST(ProgramBinaryCache, StoresAndLoadsWholeEntriesOnly) {
    QTemporaryDir dir;
    const std::filesystem::path folder = std::filesystem::path(dir.path().toStdString()) / "p";
    ProgramBinaryCache cache(folder, "driver A");
    const std::string key = cache.key({"a", "b"});
    EXPECT_FALSE(cache.load(key).has_value());
    ASSERT_TRUE(cache.store(key, binaryOf(1000, 'x')));
    const auto loaded = cache.load(key);
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(loaded->format, 7U);
    EXPECT_EQ(loaded->bytes, binaryOf(1000, 'x').bytes);
    // Nothing but the entry is left behind: no temporary files.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);

    // An entry lives at the key plus ".bin" inside the folder, so the test can damage it in place.
    const std::filesystem::path entry = folder / (key + ".bin");
    const std::string whole = bytesOf(entry);
    // Each variant replaces the entry's bytes. Every one must fail to load, and the failed load
    // must also delete the file.
    const struct {
        const char* name;
        std::string bytes;
    } damaged[] = {
        {"flipped payload byte", whole.substr(0, whole.size() - 1) + "y"},
        {"cut short", whole.substr(0, whole.size() - 10)},
        {"trailing bytes", whole + "zz"},
        {"empty", ""},
        {"not an entry", "hello"},
    };
    // The entry is written again on each pass, because the previous refused load deleted it.
    for (const auto& d : damaged) {
        std::ofstream(entry, std::ios::binary | std::ios::trunc) << d.bytes;
        EXPECT_FALSE(cache.load(key).has_value()) << d.name;
        EXPECT_FALSE(std::filesystem::exists(entry)) << d.name << ": a bad entry is dropped";
    }
    // Another driver's entry, and an entry filed under another key, never load.
    ASSERT_TRUE(cache.store(key, binaryOf(10, 'q')));
    // The key is passed unchanged, so the refusal must come from a driver identity that the entry
    // itself carries.
    EXPECT_FALSE(ProgramBinaryCache(folder, "driver B").load(key).has_value());
    // Stored again, because the refused load may have dropped the entry.
    ASSERT_TRUE(cache.store(key, binaryOf(10, 'q')));
    const std::string other = cache.key({"c"});
    // A byte-for-byte copy under another key's name is still refused, so an entry must also record
    // the key it was stored for.
    std::filesystem::copy_file(entry, folder / (other + ".bin"));
    EXPECT_FALSE(cache.load(other).has_value());
    // Keys are names of our own making: nothing outside the folder is read.
    EXPECT_FALSE(cache.load("../p/" + key).has_value());
    // A key that climbs out of the folder is refused for writing, as it is for reading on the line
    // above.
    EXPECT_FALSE(cache.store("../escape", binaryOf(10, 'q')));
}

// With a 3500-byte bound, three entries of 1000 payload bytes stay, but a fourth forces one out.
TEST(ProgramBinaryCache, TrimsTheLeastRecentlyUsedEntriesToItsBound) {
    QTemporaryDir dir;
    const std::filesystem::path folder = dir.path().toStdString();
    ProgramBinaryCache cache(folder, "driver", 3500);
    std::vector<std::string> keys;
    for (int i = 0; i < 3; ++i) {
        keys.push_back(cache.key({std::to_string(i)}));
        ASSERT_TRUE(cache.store(keys.back(), binaryOf(1000, 'a')));
        // The pause gives each entry a distinct time of use, so the eviction order is unambiguous.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Using the oldest makes the second the one used longest ago.
    ASSERT_TRUE(cache.load(keys[0]).has_value());
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // The fourth store goes past the bound. Because keys[0] was just loaded, the entry used
    // longest ago is keys[1], and that is the one removed.
    ASSERT_TRUE(cache.store(cache.key({"3"}), binaryOf(1000, 'a')));
    EXPECT_TRUE(cache.load(keys[0]).has_value());
    EXPECT_FALSE(cache.load(keys[1]).has_value());
    EXPECT_TRUE(cache.load(cache.key({"3"})).has_value());
    // Sums every file left in the folder, checking that the bound holds on disk and not only in
    // the cache's own count.
    std::uintmax_t total = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        total += entry.file_size();
    }
    EXPECT_LE(total, 3500U);
}

TEST(ProgramBinaryCache, TrimsOnlyItsOwnEntriesAndNeverThroughALinkedFolder) {
    namespace fs = std::filesystem;
    QTemporaryDir dir;
    const fs::path root = dir.path().toStdString();
    const fs::path users = root / "users";
    fs::create_directories(users);
    // The user's files, older than any entry: a trim that took them would take them first.
    const std::string keyLike(64, 'a');
    const std::string oldFiles[] = {"holiday.bin", keyLike + ".bin"};
    for (const std::string& name : oldFiles) {
        std::ofstream(users / name, std::ios::binary) << std::string(2000, 'u');
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));

    // The cache's folder is a link to the user's folder: the cache neither writes nor trims there.
    fs::create_directories(root / "cache");
    const fs::path linked = root / "cache" / "programs";
    // The cache folder itself is a symlink into the user's folder: the store must fail, and the
    // user's folder must still hold exactly its two files.
    fs::create_directory_symlink(users, linked);
    ProgramBinaryCache throughLink(linked, "driver", 3500);
    EXPECT_FALSE(throughLink.store(throughLink.key({"a"}), binaryOf(1000, 'a')));
    EXPECT_EQ(std::distance(fs::directory_iterator(users), {}), 2);

    // In a folder of its own, files that are not entries (by name, by header, or a link to the
    // user's file) stay however far past its bound the folder is.
    const fs::path own = root / "own";
    fs::create_directories(own);
    for (const std::string& name : oldFiles) {
        fs::copy_file(users / name, own / name);
    }
    // A link named like an entry but pointing at the user's file; it must survive, and so must its
    // target.
    const std::string linkName = std::string(64, 'b') + ".bin";
    fs::create_symlink(users / "holiday.bin", own / linkName);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ProgramBinaryCache cache(own, "driver", 3500);
    std::vector<std::string> keys;
    // Four 1000-byte entries next to 4000 foreign bytes: the folder stays over its bound, yet only
    // entries are removed.
    for (int i = 0; i < 4; ++i) {
        keys.push_back(cache.key({std::to_string(i)}));
        ASSERT_TRUE(cache.store(keys.back(), binaryOf(1000, 'a')));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    for (const std::string& name : oldFiles) {
        EXPECT_EQ(bytesOf(own / name), std::string(2000, 'u')) << name;
        EXPECT_EQ(bytesOf(users / name), std::string(2000, 'u')) << name;
    }
    EXPECT_TRUE(fs::is_symlink(own / linkName));
    // Its own entries are trimmed, the oldest first.
    EXPECT_FALSE(cache.load(keys[0]).has_value());
    EXPECT_TRUE(cache.load(keys[3]).has_value());
}

TEST(ProgramBinaryCache, EntriesThatAreLinksFifosOrFoldersAreNeitherFollowedNorReplaced) {
    namespace fs = std::filesystem;
    QTemporaryDir dir;
    const fs::path root = dir.path().toStdString();
    const fs::path folder = root / "programs";
    const fs::path outside = root / "outside";
    fs::create_directories(folder);
    fs::create_directories(outside);
    ProgramBinaryCache cache(folder, "driver");
    // A whole entry elsewhere, which a link may name.
    ProgramBinaryCache elsewhere(outside, "driver");
    const std::string key = cache.key({"x"});
    ASSERT_TRUE(elsewhere.store(key, binaryOf(100, 'e')));
    const fs::path entry = folder / (key + ".bin");
    ::mkfifo((outside / "fifo").c_str(), 0600);
    const struct {
        const char* name;
        std::function<void()> make;
        std::function<bool()> unchanged;
    } traps[] = {
        {"link to nothing", [&] { fs::create_symlink(outside / "created", entry); },
         [&] { return !fs::exists(fs::symlink_status(outside / "created")); }},
        {"link to a FIFO", [&] { fs::create_symlink(outside / "fifo", entry); },
         [&] { return fs::is_fifo(fs::symlink_status(outside / "fifo")); }},
        {"link to a whole entry", [&] { fs::create_symlink(outside / (key + ".bin"), entry); },
         [&] { return elsewhere.load(key)->bytes == binaryOf(100, 'e').bytes; }},
        {"FIFO", [&] { ::mkfifo(entry.c_str(), 0600); },
         [&] { return fs::is_fifo(fs::symlink_status(entry)); }},
        {"folder", [&] { fs::create_directory(entry); },
         [&] { return fs::is_directory(fs::symlink_status(entry)); }},
    };
    // For each trap, load and store both fail at once and remove does nothing. The entry path's
    // file type and the trap's target stay as they were. The trap is then cleared so the next one
    // can be made at the same path.
    for (const auto& trap : traps) {
        SCOPED_TRACE(trap.name);
        trap.make();
        const auto before = fs::symlink_status(entry).type();
        EXPECT_FALSE(cache.load(key).has_value());  // and returns at once, even for a FIFO
        EXPECT_FALSE(cache.store(key, binaryOf(100, 'n')));
        // Remove must not delete a link, FIFO or folder that sits where an entry would be.
        cache.remove(key);
        EXPECT_EQ(fs::symlink_status(entry).type(), before);
        EXPECT_TRUE(trap.unchanged());
        fs::remove(entry);
    }
    // A refused entry costs only itself: the cache still writes.
    EXPECT_TRUE(cache.store(cache.key({"y"}), binaryOf(100, 'y')));
}

// Every fsync fails with ENOSPC through the injected calls. The first store fails after exactly
// one sync attempt and records why. The second store fails without touching the disk, and no file
// remains.
TEST(ProgramBinaryCache, StopsWritingAfterItsFirstFailedWrite) {
    QTemporaryDir dir;
    const std::filesystem::path folder = dir.path().toStdString();
    int syncs = 0;
    AtomicFile::Calls calls = AtomicFile::Calls::system();
    calls.fsync = [&syncs](int) {
        ++syncs;
        errno = ENOSPC;
        return -1;
    };
    // The calls are the system ones except fsync, so the failure happens only at the sync step.
    ProgramBinaryCache cache(folder, "driver", ProgramBinaryCache::kDefaultBoundBytes, calls);
    EXPECT_FALSE(cache.writeFailure().has_value());
    EXPECT_FALSE(cache.store(cache.key({"a"}), binaryOf(100, 'a')));
    EXPECT_EQ(syncs, 1);
    // What could not be written, and why, in the user's words.
    ASSERT_TRUE(cache.writeFailure().has_value());
    // The message names the entry file in curly quotes and appends the system's text for the error
    // number.
    EXPECT_EQ(cache.writeFailure()->message, "Couldn\u2019t save \u201C" + cache.key({"a"}) +
                                                 ".bin\u201D: " + std::strerror(ENOSPC));
    EXPECT_FALSE(cache.store(cache.key({"b"}), binaryOf(100, 'b')));
    EXPECT_EQ(syncs, 1) << "the disk is not asked again";
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 0);
}

// Setting kOffVariable to "off" makes defaultFolder empty. The variable is unset again afterwards
// so later tests see the default.
TEST(ProgramBinaryCache, TheDefaultFolderIsOffWhenTheRunSaysSo) {
    ASSERT_EQ(::unsetenv(ProgramBinaryCache::kOffVariable), 0);
    EXPECT_TRUE(ProgramBinaryCache::defaultFolder().has_value());
    ASSERT_EQ(::setenv(ProgramBinaryCache::kOffVariable, "off", 1), 0);
    EXPECT_FALSE(ProgramBinaryCache::defaultFolder().has_value());
    ::unsetenv(ProgramBinaryCache::kOffVariable);
}

}  // namespace
}  // namespace tess
