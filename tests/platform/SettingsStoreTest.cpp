/*
 * Tests SettingsStore, which keeps typed SettingsValue entries per key in one JSON file per path.
 * The fixture gives each test its own folder, with helpers that read or write raw bytes and list
 * the copies the store moves aside when a file cannot be read. The tests check exact round trips
 * of every value type, and what the store does with damaged, linked, unreadable or out-of-range
 * files. They also cover leftovers of interrupted writes, writes coalesced on a main loop, writes
 * landing on quit or destruction, and failed writes that are reported and retried.
 */
#include "platform/MainLoop.h"
#include "platform/Paths.h"
#include "platform/SettingsStore.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using tess::SettingsBytes;
using tess::SettingsStore;
using tess::SettingsStringList;
using tess::SettingsValue;

// A fresh temporary folder per test.
class SettingsStoreTest : public testing::Test {
protected:
    void SetUp() override {
        // The folder name includes the test name, which keeps tests apart. remove_all clears
        // whatever an earlier, interrupted run left there.
        folder_ = fs::temp_directory_path() /
                  ("tess-settings-" + std::to_string(::getpid()) + "-" +
                   testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    fs::path file() const { return folder_ / "settings.json"; }

    // Reads in binary so NUL and high bytes come back unchanged for exact comparison with what was
    // written.
    static std::string read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static void writeFile(const fs::path& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }
    // Aside copies are recognised only by the "settings.json.unreadable-" prefix. The rest of the
    // name is chosen by the store, and several may exist at once.
    std::vector<fs::path> asideFiles() const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(folder_)) {
            if (entry.path().filename().string().starts_with("settings.json.unreadable-")) {
                found.push_back(entry.path());
            }
        }
        return found;
    }

    fs::path folder_;
};

// NaN never equals itself, so two NaN doubles count as the same here. Every other pair, including
// one whose types differ, falls to the variant's own ==.
bool sameValue(const SettingsValue& a, const SettingsValue& b) {
    const double* x = std::get_if<double>(&a);
    const double* y = std::get_if<double>(&b);
    if (x != nullptr && y != nullptr && std::isnan(*x)) {
        return std::isnan(*y);
    }
    return a == b;
}

// Holds each byte value 0 to 255 once, in descending order, starting at 0xff.
SettingsBytes everyByte() {
    SettingsBytes bytes;
    for (int i = 0; i < 256; ++i) {
        bytes.push_back(static_cast<std::uint8_t>(255 - i));
    }
    return bytes;
}

// Sets every SettingsValue alternative at its edges, flushes, and reads the values back through a
// new store. The edges include NaN and infinities, which JSON numbers cannot hold, and bytes that
// look like JSON. The key count must match too, so nothing extra appears.
TEST_F(SettingsStoreTest, EveryTypeRoundTripsThroughTheFile) {
    const std::vector<std::pair<std::string, SettingsValue>> cases = {
        {"Tessaluvine.flag.true", true},
        {"Tessaluvine.flag.false", false},
        {"Tessaluvine.int.zero", std::int64_t{0}},
        {"Tessaluvine.int.min", std::numeric_limits<std::int64_t>::min()},
        {"Tessaluvine.int.max", std::numeric_limits<std::int64_t>::max()},
        {"Tessaluvine.double.whole", 4.0},
        {"Tessaluvine.double.fraction", 0.7},
        {"Tessaluvine.double.negativeZero", -0.0},
        {"Tessaluvine.double.huge", 1e300},
        {"Tessaluvine.double.tiny", 5e-324},
        {"Tessaluvine.double.nan", std::numeric_limits<double>::quiet_NaN()},
        {"Tessaluvine.double.inf", -std::numeric_limits<double>::infinity()},
        {"Tessaluvine.text", std::string("https://example.org/a \"b\" é\n")},
        {"Tessaluvine.text.empty", std::string()},
        {"Tessaluvine.list", SettingsStringList{"a", "", "ü/ß"}},
        {"Tessaluvine.list.empty", SettingsStringList{}},
        {"Tessaluvine.bytes", everyByte()},
        {"Tessaluvine.bytes.empty", SettingsBytes{}},
        {"Tessaluvine.bytes.json", SettingsBytes{'{', '}'}},
    };
    {
        // The block ends before reopening. While a store for a file is alive, forFile returns that
        // same store, so only a new one actually reads the file back.
        const auto store = SettingsStore::forFile(file());
        for (const auto& [key, value] : cases) {
            store->set(key, value);
        }
        ASSERT_TRUE(store->flush()) << store->lastError();
    }
    const auto reopened = SettingsStore::forFile(file());
    EXPECT_TRUE(reopened->lastError().empty()) << reopened->lastError();
    EXPECT_EQ(reopened->keys().size(), cases.size());
    for (const auto& [key, expected] : cases) {
        const auto value = reopened->value(key);
        ASSERT_TRUE(value.has_value()) << key;
        // Comparing index() checks the alternative itself, so 4.0 must come back as a double and 0
        // as an integer.
        EXPECT_EQ(value->index(), expected.index()) << key;
        EXPECT_TRUE(sameValue(*value, expected)) << key;
    }
    // -0.0 equals 0.0 under ==, so the sign is checked on its own.
    EXPECT_TRUE(std::signbit(*reopened->doubleValue("Tessaluvine.double.negativeZero")));
    // The file is readable JSON with the keys verbatim, not nested at their dots.
    const auto document = nlohmann::json::parse(read(file()));
    EXPECT_TRUE(document.contains("Tessaluvine.flag.true"));
    EXPECT_EQ(document["Tessaluvine.list.empty"], nlohmann::json::array());
}

TEST_F(SettingsStoreTest, AbsentDiffersFromEmptyAndFromOtherTypes) {
    // The same checks run on an in-memory store and on one reopened from its file. Both must keep
    // absent apart from empty and each type apart. numberValue alone accepts an integer or a
    // double, giving 3.0 for both, but not text.
    const auto check = [](const SettingsStore& store) {
        EXPECT_FALSE(store.contains("Tessaluvine.absent"));
        EXPECT_FALSE(store.stringListValue("Tessaluvine.absent"));
        EXPECT_FALSE(store.value("Tessaluvine.absent"));
        EXPECT_TRUE(store.contains("Tessaluvine.list"));
        ASSERT_TRUE(store.stringListValue("Tessaluvine.list"));
        EXPECT_TRUE(store.stringListValue("Tessaluvine.list")->empty());
        ASSERT_TRUE(store.stringValue("Tessaluvine.text"));
        EXPECT_EQ(*store.stringValue("Tessaluvine.text"), "");
        // A value of another type is no value of the asked type.
        EXPECT_FALSE(store.boolValue("Tessaluvine.list"));
        EXPECT_FALSE(store.intValue("Tessaluvine.double"));
        EXPECT_FALSE(store.doubleValue("Tessaluvine.int"));
        EXPECT_EQ(store.numberValue("Tessaluvine.int"), 3.0);
        EXPECT_EQ(store.numberValue("Tessaluvine.double"), 3.0);
        EXPECT_FALSE(store.numberValue("Tessaluvine.text"));
    };
    const auto fill = [](SettingsStore& store) {
        store.setStringList("Tessaluvine.list", {});
        store.setString("Tessaluvine.text", "");
        store.setInt("Tessaluvine.int", 3);
        store.setDouble("Tessaluvine.double", 3.0);
    };
    {
        const auto memory = SettingsStore::inMemory();
        fill(*memory);
        check(*memory);
    }
    {
        const auto store = SettingsStore::forFile(file());
        fill(*store);
        ASSERT_TRUE(store->flush());
    }
    check(*SettingsStore::forFile(file()));
}

TEST_F(SettingsStoreTest, RemovedKeysAreAbsentAfterReopening) {
    {
        const auto store = SettingsStore::forFile(file());
        store->setBool("Tessaluvine.a", true);
        store->setBool("Tessaluvine.b", true);
        // There is no flush here: the write that lands when the store goes away must already
        // reflect the removal.
        store->remove("Tessaluvine.a");
    }
    const auto reopened = SettingsStore::forFile(file());
    EXPECT_FALSE(reopened->contains("Tessaluvine.a"));
    EXPECT_EQ(reopened->boolValue("Tessaluvine.b"), true);
}

TEST_F(SettingsStoreTest, WhatAKilledWriteLeftBesideTheFileGoesAtStart) {
    writeFile(file(), R"({"Tessaluvine.a": 1})");
    const fs::path leftover = folder_ / ".settings.json.q1w2e3r4.partial";
    const fs::path other = folder_ / ".notes.txt.q1w2e3r4.partial";
    writeFile(leftover, R"({"Tessaluvine.a": )");
    writeFile(other, "not the settings'");
    const auto store = SettingsStore::forFile(file());
    EXPECT_EQ(store->intValue("Tessaluvine.a"), 1);
    EXPECT_FALSE(fs::exists(leftover));
    EXPECT_TRUE(fs::exists(other));
}

TEST_F(SettingsStoreTest, WhatAKilledWriteLeftBesideTheFileALinkNamesGoesAtStart) {
    const fs::path dotfiles = folder_ / "dotfiles";
    fs::create_directories(dotfiles);
    writeFile(dotfiles / "tessaluvine.json", R"({"Tessaluvine.a": 2})");
    fs::create_symlink(dotfiles / "tessaluvine.json", file());
    // Where a write through the link puts its temporary file.
    const fs::path leftover = dotfiles / ".tessaluvine.json.z9y8x7w6.partial";
    writeFile(leftover, R"({"Tessaluvine.a": )");
    const auto store = SettingsStore::forFile(file());
    EXPECT_EQ(store->intValue("Tessaluvine.a"), 2);
    EXPECT_FALSE(fs::exists(leftover));
    EXPECT_TRUE(fs::is_symlink(file()));
}

// For each damaged content, the store must start empty with an error and move the bytes,
// unchanged, into exactly one aside file, leaving no settings.json. A later write must succeed
// without touching that aside copy. The new value must then be readable by a fresh store.
TEST_F(SettingsStoreTest, AnUnreadableFileIsKeptAsideAndTheStoreStillWorks) {
    const struct {
        const char* name;
        std::string content;
    } cases[] = {
        {"not JSON", "{ \"Tessaluvine.a\": tru"},
        {"not an object", "[1, 2, 3]"},
        {"empty", ""},
        {"binary", std::string("\x00\xff\x13\x37", 4)},
        // Copying or writing this tree recursively would overflow the stack.
        {"nested too deeply",
         "{\"Tessaluvine.a\": " + std::string(100'000, '[') + std::string(100'000, ']') + "}"},
        // A parser that stops at the NUL would lose the rest on the next write.
        {"bytes after a NUL",
         std::string("{\"Tessaluvine.a\": true}") + '\0' + "{\"Tessaluvine.b\": 1}"},
    };
    for (const auto& c : cases) {
        // Aside copies from the previous case are removed first, so the count of one refers to
        // this case alone.
        for (const auto& aside : asideFiles()) {
            fs::remove(aside);
        }
        writeFile(file(), c.content);
        {
            const auto store = SettingsStore::forFile(file());
            EXPECT_TRUE(store->keys().empty()) << c.name;
            EXPECT_FALSE(store->lastError().empty()) << c.name;
            const auto aside = asideFiles();
            ASSERT_EQ(aside.size(), 1u) << c.name;
            EXPECT_EQ(store->movedAsideFile(), aside.front());
            EXPECT_EQ(read(aside.front()), c.content) << c.name;
            EXPECT_FALSE(fs::exists(file())) << c.name;

            store->setInt("Tessaluvine.after", 7);
            ASSERT_TRUE(store->flush()) << c.name << ": " << store->lastError();
            EXPECT_EQ(read(aside.front()), c.content) << c.name;
        }
        EXPECT_EQ(SettingsStore::forFile(file())->intValue("Tessaluvine.after"), 7) << c.name;
    }
}

TEST_F(SettingsStoreTest, ANumberPastADoubleCostsOnlyItsOwnKey) {
    // Numbers past double range become ±infinity, and 1e-400 becomes 0, without making the file
    // count as unreadable. The string "1e400" in a list stays a string. The infinity written back
    // must survive a reopen.
    writeFile(file(), R"({"Tessaluvine.big": 1e400, "Tessaluvine.small": -1e400,
                          "Tessaluvine.tiny": 1e-400, "Tessaluvine.kept": true,
                          "Tessaluvine.list": ["1e400"]})");
    {
        const auto store = SettingsStore::forFile(file());
        EXPECT_TRUE(store->lastError().empty()) << store->lastError();
        EXPECT_TRUE(asideFiles().empty());
        EXPECT_EQ(store->doubleValue("Tessaluvine.big"), std::numeric_limits<double>::infinity());
        EXPECT_EQ(store->doubleValue("Tessaluvine.small"),
                  -std::numeric_limits<double>::infinity());
        EXPECT_EQ(store->doubleValue("Tessaluvine.tiny"), 0.0);
        EXPECT_EQ(store->boolValue("Tessaluvine.kept"), true);
        EXPECT_EQ(store->stringListValue("Tessaluvine.list"), SettingsStringList{"1e400"});
        store->setInt("Tessaluvine.after", 1);
        ASSERT_TRUE(store->flush());
    }
    const auto reopened = SettingsStore::forFile(file());
    EXPECT_EQ(reopened->doubleValue("Tessaluvine.big"), std::numeric_limits<double>::infinity());
    EXPECT_EQ(reopened->boolValue("Tessaluvine.kept"), true);
}

TEST_F(SettingsStoreTest, ALinkToAMissingFileIsKeptAsideNotWrittenThrough) {
    const fs::path outside = folder_ / "elsewhere" / "target.json";
    // The link points at a missing file inside a missing folder.
    fs::create_symlink(outside, file());
    {
        const auto store = SettingsStore::forFile(file());
        EXPECT_FALSE(store->lastError().empty());
        ASSERT_EQ(asideFiles().size(), 1u);
        // read_symlink on the aside entry shows that the link itself was moved, not followed.
        EXPECT_EQ(fs::read_symlink(asideFiles().front()), outside);
        store->setBool("Tessaluvine.x", true);
        ASSERT_TRUE(store->flush()) << store->lastError();
    }
    // The write after moving the link aside creates a regular settings.json, never the old target
    // or its folder.
    EXPECT_FALSE(fs::exists(outside));
    EXPECT_FALSE(fs::exists(outside.parent_path()));
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file())));
    EXPECT_EQ(SettingsStore::forFile(file())->boolValue("Tessaluvine.x"), true);

    // A link to a file that exists is the user's arrangement: read and written through.
    fs::remove(file());
    const fs::path shared = folder_ / "shared.json";
    writeFile(shared, R"({"Tessaluvine.y": 3})");
    fs::create_symlink(shared, file());
    {
        const auto store = SettingsStore::forFile(file());
        EXPECT_EQ(store->intValue("Tessaluvine.y"), 3);
        store->setInt("Tessaluvine.y", 4);
        ASSERT_TRUE(store->flush());
    }
    EXPECT_TRUE(fs::is_symlink(file()));
    EXPECT_EQ(SettingsStore::forFile(shared)->intValue("Tessaluvine.y"), 4);
}

TEST_F(SettingsStoreTest, ASecondDamagedFileDoesNotReplaceTheFirstKeptAside) {
    writeFile(file(), "first damage");
    // Each store here is a temporary dropped at once, so the second forFile builds a new store
    // that reads the file again. The two aside copies need different names to both survive.
    SettingsStore::forFile(file());
    writeFile(file(), "second damage");
    SettingsStore::forFile(file());
    const auto aside = asideFiles();
    ASSERT_EQ(aside.size(), 2u);
    std::set<std::string> contents{read(aside[0]), read(aside[1])};
    EXPECT_EQ(contents, (std::set<std::string>{"first damage", "second damage"}));
}

TEST_F(SettingsStoreTest, AFolderInPlaceOfTheFileIsMovedAsideToo) {
    fs::create_directories(file() / "inside");
    const auto store = SettingsStore::forFile(file());
    EXPECT_FALSE(store->lastError().empty());
    ASSERT_EQ(asideFiles().size(), 1u);
    // A folder in place of the file is moved aside whole, contents included, and a later flush
    // still writes.
    EXPECT_TRUE(fs::is_directory(asideFiles().front() / "inside"));
    store->setBool("Tessaluvine.x", true);
    EXPECT_TRUE(store->flush());
}

TEST_F(SettingsStoreTest, AFileWithoutReadPermissionIsMovedAside) {
    // The superuser can read a file without read permission, which would defeat the test, so the
    // test is skipped then.
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root reads any file";
    }
    writeFile(file(), R"({"Tessaluvine.a": true})");
    fs::permissions(file(), fs::perms::none);
    const auto store = SettingsStore::forFile(file());
    EXPECT_FALSE(store->contains("Tessaluvine.a"));
    ASSERT_EQ(asideFiles().size(), 1u);
    EXPECT_FALSE(fs::exists(file()));
}

TEST_F(SettingsStoreTest, MembersOfUnknownFormSurviveARewrite) {
    // The store cannot hold objects, nulls, mixed arrays or a malformed bytes object. Such members
    // are hidden from contains, cause no error and are written back unchanged. Setting one of
    // their keys replaces the old member.
    writeFile(file(), R"({"Tessaluvine.known": 2, "Other.dict": {"nested": [1, {"x": null}]},
                          "Other.null": null, "Other.mixed": ["a", 1],
                          "Other.badBytes": {"bytes": "***"}})");
    {
        const auto store = SettingsStore::forFile(file());
        EXPECT_EQ(store->intValue("Tessaluvine.known"), 2);
        EXPECT_FALSE(store->contains("Other.dict"));
        EXPECT_FALSE(store->contains("Other.badBytes"));
        EXPECT_TRUE(store->lastError().empty());
        store->setInt("Tessaluvine.known", 3);
        store->setString("Other.mixed", "replaced");
        ASSERT_TRUE(store->flush());
    }
    const auto document = nlohmann::json::parse(read(file()));
    EXPECT_EQ(document["Tessaluvine.known"], 3);
    EXPECT_EQ(document["Other.dict"], nlohmann::json::parse(R"({"nested": [1, {"x": null}]})"));
    EXPECT_TRUE(document["Other.null"].is_null());
    EXPECT_EQ(document["Other.mixed"], "replaced");
    EXPECT_EQ(document["Other.badBytes"], nlohmann::json::parse(R"({"bytes": "***"})"));
}

TEST_F(SettingsStoreTest, OneSharedStorePerFile) {
    const auto a = SettingsStore::forFile(file());
    // A path that differs in text but resolves to the same file gives the same store, so a change
    // through a is seen through b at once. shared() is one store at Paths::settingsFile(), while
    // each inMemory() call gives a new one.
    const auto b = SettingsStore::forFile(folder_ / "sub" / ".." / "settings.json");
    const auto other = SettingsStore::forFile(folder_ / "other.json");
    EXPECT_EQ(a.get(), b.get());
    EXPECT_NE(a.get(), other.get());
    a->setBool("Tessaluvine.seen", true);
    EXPECT_EQ(b->boolValue("Tessaluvine.seen"), true);
    EXPECT_FALSE(other->contains("Tessaluvine.seen"));

    EXPECT_EQ(&SettingsStore::shared(), &SettingsStore::shared());
    EXPECT_TRUE(SettingsStore::shared().isStandard());
    EXPECT_EQ(SettingsStore::shared().file(), tess::Paths::settingsFile());
    EXPECT_FALSE(a->isStandard());
    EXPECT_NE(SettingsStore::inMemory().get(), SettingsStore::inMemory().get());
}

TEST_F(SettingsStoreTest, ChangesAreAnnouncedOncePerRealChange) {
    const auto store = SettingsStore::inMemory();
    std::vector<std::string> announced;
    // The handler is a plain lambda on the same thread, so each emission is recorded before the
    // next set or remove returns.
    QObject::connect(store.get(), &SettingsStore::changed,
                     [&](const std::string& key) { announced.push_back(key); });
    store->setInt("Tessaluvine.a", 1);
    store->setInt("Tessaluvine.a", 1);       // same value: nothing
    store->setDouble("Tessaluvine.a", 1.0);  // same number, other type: a change
    store->remove("Tessaluvine.a");
    store->remove("Tessaluvine.a");  // already absent: nothing
    EXPECT_EQ(announced,
              (std::vector<std::string>{"Tessaluvine.a", "Tessaluvine.a", "Tessaluvine.a"}));
}

// The second set comes half a delay after the first, yet the file appears once a full kWriteDelay
// has passed since the first set. It holds both keys, so the second set neither wrote early nor
// pushed the write back. No timer stays active afterwards.
TEST_F(SettingsStoreTest, WritesAreCoalescedOnTheMainLoop) {
    tess::ManualMainLoop loop;
    const auto store = SettingsStore::forFile(file(), loop);
    store->setInt("Tessaluvine.a", 1);
    loop.advance(SettingsStore::kWriteDelay / 2);
    store->setInt("Tessaluvine.b", 2);
    EXPECT_FALSE(fs::exists(file()));
    EXPECT_TRUE(store->hasPendingWrite());
    loop.advance(SettingsStore::kWriteDelay / 2);
    ASSERT_TRUE(fs::exists(file()));
    EXPECT_FALSE(store->hasPendingWrite());
    const auto document = nlohmann::json::parse(read(file()));
    EXPECT_EQ(document["Tessaluvine.a"], 1);
    EXPECT_EQ(document["Tessaluvine.b"], 2);
    EXPECT_EQ(loop.activeTimers(), 0u);
}

TEST_F(SettingsStoreTest, PendingWritesLandWhenTheApplicationQuits) {
    const auto store = SettingsStore::forFile(file());
    store->setString("Tessaluvine.a", "x");
    store->setBool("Tessaluvine.b", true);
    EXPECT_FALSE(fs::exists(file()));
    // Quit before the write delay has passed: the quit itself must write.
    QTimer::singleShot(0, QCoreApplication::instance(), [] { QCoreApplication::quit(); });
    // exec returns when the zero-delay timer quits the application, well before kWriteDelay. The
    // file must therefore exist as soon as exec returns.
    QCoreApplication::exec();
    ASSERT_TRUE(fs::exists(file()));
    const auto document = nlohmann::json::parse(read(file()));
    EXPECT_EQ(document["Tessaluvine.a"], "x");
    EXPECT_EQ(document["Tessaluvine.b"], true);
}

TEST_F(SettingsStoreTest, PendingWritesLandWhenTheStoreGoesAway) {
    {
        tess::ManualMainLoop loop;
        const auto store = SettingsStore::forFile(file(), loop);
        // The loop never advances, so this value can only reach the file when the store is
        // destroyed at the end of the block.
        store->setInt("Tessaluvine.a", 5);
        EXPECT_FALSE(fs::exists(file()));
    }
    EXPECT_EQ(SettingsStore::forFile(file())->intValue("Tessaluvine.a"), 5);
}

TEST_F(SettingsStoreTest, AFailedWriteIsReportedAndRetried) {
    const fs::path blocked = folder_ / "blocker" / "settings.json";
    // A plain file named blocker sits where the settings file's parent folder should be, so
    // writing must fail.
    writeFile(folder_ / "blocker", "a file where the folder should be");
    tess::ManualMainLoop loop;
    const auto store = SettingsStore::forFile(blocked, loop);
    store->setInt("Tessaluvine.a", 1);
    EXPECT_FALSE(store->flush());
    EXPECT_FALSE(store->lastError().empty());
    EXPECT_TRUE(store->hasPendingWrite());
    EXPECT_EQ(store->intValue("Tessaluvine.a"), 1);  // nothing lost in memory
    fs::remove(folder_ / "blocker");
    // With the blocker gone, a flush writes the retained value and clears lastError.
    EXPECT_TRUE(store->flush()) << store->lastError();
    EXPECT_TRUE(store->lastError().empty());
    EXPECT_EQ(nlohmann::json::parse(read(blocked))["Tessaluvine.a"], 1);
}

// A disk that refuses the bytes midway (a file-size limit stands in for a full disk here: the
// writes fail for real, at the system): the old file stays whole, the user hears why, and the
// next write after the disk recovered lands.
TEST_F(SettingsStoreTest, AWriteTheDiskRefusesKeepsTheOldFileAndSaysWhy) {
    tess::ManualMainLoop loop;
    const auto store = SettingsStore::forFile(file(), loop);
    store->setString("Tessaluvine.kept", "before");
    ASSERT_TRUE(store->flush()) << store->lastError();
    const std::string before = read(file());
    // The file written must be readable and writable by its owner alone.
    EXPECT_EQ(fs::status(file()).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    std::vector<std::string> reasons;
    std::vector<std::string> advice;
    QObject::connect(store.get(), &SettingsStore::writeFailed,
                     [&](const std::string& reason, const std::string& todo) {
                         reasons.push_back(reason);
                         advice.push_back(todo);
                     });

    rlimit previous{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &previous), 0);
    // With SIGXFSZ ignored, going past the limit makes the write fail with an error instead of
    // ending the process. The 100 KiB limit is below the 300 KiB value.
    const auto ignored = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = previous;
    small.rlim_cur = 100 * 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    store->setString("Tessaluvine.large", std::string(300 * 1024, 'x'));
    // The limit and the signal handler are restored right after the flush, before any assertion
    // could end the test early.
    const bool written = store->flush();
    ::setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, ignored);

    EXPECT_FALSE(written);
    EXPECT_EQ(read(file()), before);
    // writeFailed must be emitted once, carrying the system's reason and short advice, and
    // lastError must contain the same reason.
    EXPECT_EQ(reasons, std::vector<std::string>{"File too large"});
    EXPECT_EQ(advice, std::vector<std::string>{"Check its disk."});
    EXPECT_NE(store->lastError().find("File too large"), std::string::npos);
    // Only settings.json may remain in the folder, so the refused write's temporary file was
    // removed.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_), {}), 1) << "no temporary file left";
    // The large value is still held in memory, so once the limit is lifted the next flush writes
    // all 300 KiB of it.
    EXPECT_TRUE(store->flush()) << store->lastError();
    EXPECT_EQ(nlohmann::json::parse(read(file()))["Tessaluvine.large"].get<std::string>().size(),
              300U * 1024);
}

}  // namespace
