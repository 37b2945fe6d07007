/*
 * Tests ProjectMPresets' favorites: toggling, the stored id list and looks in a SettingsStore, and
 * automatic undated and dated backup files. They also cover restoring from the undated backup,
 * keeping unreadable values and files aside under fresh names, import, export and pool revisions.
 * The Favorites fixture builds a catalogue of presets a, b and d, with an in-memory store, a
 * backup folder, the fixed clock kNow and a seeded random source. Each library() call constructs a
 * new ProjectMPresets over the same store and folder, so calling it again acts as a restart.
 * Catalogue presets take scene numbers from N in catalogue order (N is "a", N+1 is "b", N+2 is
 * "d"), while natives use "native:<n>" ids.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QSignalSpy>

#include <cstdlib>
#include <functional>
#include <set>

#include "LibraryFixture.h"
#include "library/LibraryStrings.h"
#include "library/ProjectMPresets.h"
#include "platform/Paths.h"
#include "visuals/LookRange.h"
#include "visuals/NativeEffects.h"

namespace tess {
namespace {

using ::testing::ElementsAre;
using ::testing::StartsWith;
using namespace tess::testing;
namespace lib = strings::library;

// Native effects take the scene numbers below N. Scenes from N upward index catalogue presets, and
// a scene past them, such as N+3 here, is outside the library unless imports add one.
constexpr int N = NativeEffects::count;
constexpr const char* kFavorites = ProjectMPresets::kFavoritesKey;
constexpr const char* kAppearances = ProjectMPresets::kAppearancesKey;

// 2025-03-14 at 09:00 UTC. The dated backup is named after this day, and names for backups kept
// aside carry the stamp 20250314-090000.
const FavoritesBackup::Time kNow =
    std::chrono::sys_days(std::chrono::year(2025) / 3 / 14) + std::chrono::hours(9);

VisualPreset lookWithPalette(int palette) {
    VisualPreset look;
    look.palette = palette;
    return look;
}

// Builds a version 2 document in the library's backup format with a fixed savedAt, in the given
// order. "appearance" is added only for items that carry a look.
std::string backupOf(
    const std::vector<std::pair<std::string, std::optional<VisualPreset>>>& items) {
    nlohmann::json favorites = nlohmann::json::array();
    for (const auto& [id, look] : items) {
        nlohmann::json item = {{"id", id}};
        if (look) {
            item["appearance"] = *look;
        }
        favorites.push_back(item);
    }
    return nlohmann::json{{"format", lib::kBackupFormat},
                          {"version", 2},
                          {"savedAt", "2025-03-01T00:00:00Z"},
                          {"favorites", favorites}}
        .dump();
}

// Reads the stored looks as a JSON object mapping id to look. An absent key yields an empty map.
// parse throws on invalid JSON, so this is called only where the stored value is expected to be
// valid.
std::map<std::string, VisualPreset> storedLooks(const SettingsStore& store) {
    std::map<std::string, VisualPreset> looks;
    const auto bytes = store.bytesValue(kAppearances);
    if (!bytes) {
        return looks;
    }
    const auto object = nlohmann::json::parse(std::string(bytes->begin(), bytes->end()));
    for (const auto& [id, value] : object.items()) {
        looks.emplace(id, value.get<VisualPreset>());
    }
    return looks;
}

// A library over the presets a, b, d with an in-memory store, a backup folder and a fixed clock.
class Favorites : public ::testing::Test {
protected:
    Favorites() : store_(SettingsStore::inMemory()) {
        // The catalogue files are written before any library exists, because each library reads
        // them when it is constructed.
        fixture_.catalogue({presetJson("a", "a.milk", "Alpha", "Glow"),
                            presetJson("b", "b.milk", "Beta", "Glow"),
                            presetJson("d", "d.milk", "Delta", "Spark")});
    }

    // Each library loads the store, the catalogue and the backup folder at construction. The fixed
    // clock and seeded random source make dated names and kept-aside stamps predictable.
    std::unique_ptr<ProjectMPresets> library() {
        auto options = fixture_.options(*store_);
        options.favoritesBackupDirectory = fixture_.backups();
        options.now = [] { return kNow; };
        options.random = &random_;
        return std::make_unique<ProjectMPresets>(options);
    }

    fs::path undated() const { return fixture_.backups() / "Favorites-Ravelline.json"; }
    fs::path dated() const { return fixture_.backups() / "Favorites-Ravelline-2025-03-14.json"; }
    // Reads a backup file and returns its ids in file order. The expectation fails when the file
    // does not read as a backup, and an empty list is returned then.
    std::vector<std::string> backupIds(const fs::path& file) const {
        std::vector<std::string> ids;
        const auto read = FavoritesBackup::read(readText(file));
        EXPECT_TRUE(read.backup) << file;
        if (read.backup) {
            for (const auto& favorite : read.backup->favorites) {
                ids.push_back(favorite.id);
            }
        }
        return ids;
    }
    // Both conditions are needed: nothing stored, and the backup folder never created. The folder
    // appears only when a backup is written.
    bool wroteNothing() const { return store_->keys().empty() && !fs::exists(fixture_.backups()); }
    // The contents of the backups kept aside because they could not be read whole.
    std::multiset<std::string> keptAside() const {
        std::multiset<std::string> contents;
        if (!fs::exists(fixture_.backups())) {
            return contents;
        }
        for (const auto& entry : fs::directory_iterator(fixture_.backups())) {
            const std::string name = entry.path().filename().string();
            // Only files with this prefix and ".json" count. The test of taken names shows a "-N"
            // part after the timestamp when a name is already used.
            if (name.starts_with("Favorites-Ravelline.unreadable-") && name.ends_with(".json")) {
                contents.insert(readText(entry.path()));
            }
        }
        return contents;
    }

    CatalogueFixture fixture_;
    std::unique_ptr<SettingsStore> store_;
    // Seeded so runs repeat, but successive draws still differ, which the selection test relies
    // on.
    SystemRandomSource random_{42};
};

TEST_F(Favorites, TogglingScenesOutsideTheLibraryDoesNothing) {
    const auto presets = library();
    // Native scene 0 is retired. Like negative and out-of-range scenes, it cannot become a
    // favorite, and toggling it writes nothing.
    const int retiredNative = 0;
    ASSERT_TRUE(NativeEffects::isRetired(retiredNative));
    for (const int scene : {-1, retiredNative, N + 3, 100000}) {
        presets->toggleFavorite(scene, lookWithPalette(2));
        EXPECT_TRUE(presets->favoriteIDs().empty()) << scene;
    }
    EXPECT_TRUE(wroteNothing());
}

TEST_F(Favorites, TogglingStoresTheLookOrTheDefault) {
    const auto presets = library();
    QSignalSpy changes(presets.get(), &ProjectMPresets::favoriteIDsChanged);
    VisualPreset invalid;
    invalid.chaos = 2.0f;
    // stored is the look expected in the store after the step. Chaos 2.0 is invalid, so the
    // default for that scene is stored instead. Toggling an existing favorite removes it whatever
    // look is given, and toggling with no look stores the scene's default.
    const struct {
        const char* name;
        int scene;
        std::optional<VisualPreset> given;
        std::optional<VisualPreset> stored;  // nothing: the favorite was removed
    } steps[] = {
        {"invalid look", N + 1, invalid, VisualPreset::defaults(N + 1)},
        {"removed", N + 1, lookWithPalette(3), std::nullopt},
        {"added again", N + 1, lookWithPalette(3), lookWithPalette(3)},
        {"no look", 10, std::nullopt, VisualPreset::defaults(10)},
    };
    for (const auto& step : steps) {
        presets->toggleFavorite(step.scene, step.given);
        const std::string id = presets->catalogue().identity(step.scene);
        EXPECT_EQ(presets->isFavorite(step.scene), step.stored.has_value()) << step.name;
        const auto looks = storedLooks(*store_);
        EXPECT_EQ(looks.count(id) ? std::optional(looks.at(id)) : std::nullopt, step.stored)
            << step.name;
    }
    // Each of the four toggles changed the list, so each emits one signal.
    EXPECT_EQ(changes.count(), 4);
    // Only b and native:10 remain. Both backup files are written with the same content as the
    // stored list.
    EXPECT_THAT(*store_->stringListValue(kFavorites), ElementsAre("b", "native:10"));
    EXPECT_THAT(backupIds(undated()), ElementsAre("b", "native:10"));
    EXPECT_THAT(backupIds(dated()), ElementsAre("b", "native:10"));
    EXPECT_EQ(presets->favoritesBackupError(), std::nullopt);
}

TEST_F(Favorites, StoredListIsSortedWhateverTheOrderOfChanges) {
    const auto presets = library();
    // The stored list is sorted as strings, whatever the order of toggles, so "native:10" comes
    // before "native:101" and catalogue ids come before both.
    for (const int scene : {N + 2, 101, N, 10}) {
        presets->toggleFavorite(scene, std::nullopt);
    }
    EXPECT_THAT(*store_->stringListValue(kFavorites),
                ElementsAre("a", "d", "native:10", "native:101"));
}

TEST_F(Favorites, AFavoriteWithoutALookGetsTheDefaultOnRequest) {
    store_->setStringList(kFavorites, {"a"});
    const auto presets = library();
    // The backups written at start are removed, so the existence check below shows what the
    // request itself wrote.
    fs::remove_all(fixture_.backups());
    // Asking for a scene that is not a favorite gives nullopt and writes nothing.
    EXPECT_EQ(presets->favoriteAppearance(N + 1), std::nullopt);
    EXPECT_FALSE(store_->contains(kAppearances));
    EXPECT_FALSE(fs::exists(undated()));

    // Asking for a favorite that has no look stores the scene's default and writes it to the
    // backup.
    EXPECT_EQ(presets->favoriteAppearance(N), VisualPreset::defaults(N));
    EXPECT_EQ(storedLooks(*store_).at("a"), VisualPreset::defaults(N));
    EXPECT_TRUE(fs::exists(undated()));
}

TEST_F(Favorites, SelectionUsesTheFavoriteLookElseARandomOne) {
    const auto presets = library();
    presets->toggleFavorite(N, lookWithPalette(4));
    EXPECT_EQ(presets->appearanceForSelection(N), lookWithPalette(4));
    // A scene that is not a favorite gets a new random look on each call. It is valid, has strobe
    // off and is not made a favorite.
    const VisualPreset first = presets->appearanceForSelection(N + 1);
    const VisualPreset second = presets->appearanceForSelection(N + 1);
    EXPECT_NE(first, second);
    for (const auto& look : {first, second}) {
        EXPECT_FALSE(look.strobeEnabled);
        EXPECT_TRUE(look.isValid());
    }
    EXPECT_FALSE(presets->isFavorite(N + 1));
}

TEST_F(Favorites, MissingLooksAreFilledInOnceFromTheGivenFunction) {
    store_->setStringList(kFavorites, {"a", "b", "native:10"});
    store_->setBytes(kAppearances, nlohmann::json{{"b", lookWithPalette(1)}}.dump());
    const auto presets = library();
    std::vector<int> asked;
    // The function is called only for favorites lacking a look, native:10 and a, and never for b,
    // which has one. The look returned for scene 10 is invalid, with a halo count of 0, so it is
    // not stored and native:10 stays without a look.
    presets->migrateFavoriteAppearances([&](int scene) {
        asked.push_back(scene);
        VisualPreset look = lookWithPalette(2);
        look.haloCount = scene == 10 ? 0 : 6;  // invalid for scene 10: skipped
        return look;
    });
    EXPECT_THAT(asked, ElementsAre(10, N));
    const auto looks = storedLooks(*store_);
    EXPECT_EQ(looks.at("a"), lookWithPalette(2));
    EXPECT_EQ(looks.at("b"), lookWithPalette(1));
    EXPECT_EQ(looks.count("native:10"), 0u);
}

TEST_F(Favorites, LoadingKeepsAvailableFavoritesAndTheirLooksOnly) {
    // "gone" is not in the catalogue, and "zzz" is a look with no favorite.
    store_->setStringList(kFavorites, {"d", "gone", "a"});
    store_->setBytes(kAppearances,
                     nlohmann::json{{"a", lookWithPalette(1)}, {"zzz", lookWithPalette(2)}}.dump());
    const auto presets = library();
    // Loading drops both, rewrites the stored list sorted, and writes a backup of what remains.
    EXPECT_THAT(presets->favoriteIDs(), ElementsAre("a", "d"));
    EXPECT_THAT(*store_->stringListValue(kFavorites), ElementsAre("a", "d"));
    const auto looks = storedLooks(*store_);
    EXPECT_EQ(looks.size(), 1u);
    EXPECT_EQ(looks.at("a"), lookWithPalette(1));
    EXPECT_THAT(backupIds(undated()), ElementsAre("a", "d"));
}

TEST_F(Favorites, StoredLooksThatCannotBeReadAreKeptAside) {
    VisualPreset invalid;
    invalid.palette = 9;
    const struct {
        const char* name;
        std::string stored;
        std::size_t looks;
        bool keptAside;
    } cases[] = {
        {"one invalid look", nlohmann::json{{"a", lookWithPalette(1)}, {"b", invalid}}.dump(), 1,
         false},
        // Only the look that does not decode is lost, and the whole value is kept aside.
        {"one look that does not decode",
         nlohmann::json{{"a", lookWithPalette(1)}, {"b", {{"speed", "fast"}}}}.dump(), 1, true},
        {"nested too deeply",
         "{\"a\":" + std::string(100'000, '[') + std::string(100'000, ']') + "}", 0, true},
        {"not JSON", "{", 0, true},
    };
    for (const auto& c : cases) {
        // A fresh store per case, so a copy kept aside in one case cannot affect the next.
        store_ = SettingsStore::inMemory();
        store_->setStringList(kFavorites, {"a", "b"});
        store_->setBytes(kAppearances, c.stored);
        const auto presets = library();
        // Missing looks are filled with VisualPreset{}, so the count below includes only looks
        // that survived from the stored value.
        presets->migrateFavoriteAppearances([](int) { return VisualPreset{}; });
        std::size_t kept = 0;
        for (const auto& [id, look] : storedLooks(*store_)) {
            kept += look == VisualPreset{} ? 0 : 1;
        }
        EXPECT_EQ(kept, c.looks) << c.name;
        const std::string aside = std::string(kAppearances) + ProjectMPresets::kUnreadableSuffix;
        EXPECT_EQ(store_->contains(aside), c.keptAside) << c.name;
        if (c.keptAside) {
            const auto bytes = *store_->bytesValue(aside);
            EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.stored) << c.name;
        }
    }
}

TEST_F(Favorites, TheBackupIsReadOnlyWhenTheStoredListIsAbsent) {
    const std::string backup = backupOf({{"d", lookWithPalette(4)}, {"a", std::nullopt}});
    // The backup is restored only when the stored favorites are absent or are not a string list.
    // An empty list counts as present, so it blocks the restore.
    const struct {
        const char* name;
        std::optional<SettingsValue> stored;
        std::vector<std::string> favorites;
    } cases[] = {
        {"absent", std::nullopt, {"a", "d"}},
        {"empty list", SettingsValue(SettingsStringList{}), {}},
        {"list", SettingsValue(SettingsStringList{"b"}), {"b"}},
        {"not a list", SettingsValue(std::string("a")), {"a", "d"}},
    };
    for (const auto& c : cases) {
        store_ = SettingsStore::inMemory();
        if (c.stored) {
            store_->set(kFavorites, *c.stored);
        }
        // The dated backup is removed first, so its existence afterwards shows whether this start
        // wrote a backup.
        fs::remove(dated());
        writeText(undated(), backup);
        const auto presets = library();
        EXPECT_EQ(
            std::vector<std::string>(presets->favoriteIDs().begin(), presets->favoriteIDs().end()),
            c.favorites)
            << c.name;
        // The restore cases are those where no list was stored, or the stored value was not a
        // list.
        const bool restored = !c.stored || !std::holds_alternative<SettingsStringList>(*c.stored);
        if (restored) {
            // The restored list is stored in the backup's order, "d" then "a", and d's palette 4
            // look comes with it.
            EXPECT_THAT(*store_->stringListValue(kFavorites), ElementsAre("d", "a")) << c.name;
            EXPECT_EQ(presets->favoriteAppearance(N + 2), lookWithPalette(4)) << c.name;
            EXPECT_TRUE(fs::exists(dated())) << c.name;
        } else {
            // A stored list is left exactly as it was.
            EXPECT_EQ(store_->value(kFavorites), c.stored) << c.name;
        }
        // A backup is written at start only when there are favorites to back up.
        EXPECT_EQ(fs::exists(dated()), !c.favorites.empty()) << c.name;
    }
    // The list that could not be read was kept aside before the restored one replaced it.
    EXPECT_EQ(store_->stringValue(std::string(kFavorites) + ProjectMPresets::kUnreadableSuffix),
              "a");
}

TEST_F(Favorites, RestoringDropsWhatIsNoLongerAvailable) {
    writeText(undated(), backupOf({{"gone", std::nullopt}, {"b", std::nullopt}}));
    const auto presets = library();
    EXPECT_THAT(presets->favoriteIDs(), ElementsAre("b"));
    EXPECT_THAT(*store_->stringListValue(kFavorites), ElementsAre("b"));
    EXPECT_THAT(backupIds(undated()), ElementsAre("b"));
}

TEST_F(Favorites, AnUnreadableBackupRestoresNothingAndIsKeptAside) {
    const struct {
        const char* name;
        std::string content;
    } cases[] = {
        {"not JSON", "{ broken"},
        {"wrong format",
         "{\"format\":\"Other\",\"version\":2,\"savedAt\":\"2025-03-01T00:00:00Z\","
         "\"favorites\":[{\"id\":\"a\"}]}"},
        {"nested too deeply", std::string(100'000, '[') + std::string(100'000, ']')},
    };
    for (const auto& c : cases) {
        // A fresh store and an empty folder for each case.
        store_ = SettingsStore::inMemory();
        fs::remove_all(fixture_.backups());
        writeText(undated(), c.content);
        const auto presets = library();
        EXPECT_TRUE(presets->favoriteIDs().empty()) << c.name;
        // A failed restore leaves the store untouched.
        EXPECT_TRUE(store_->keys().empty()) << c.name;
        // The unreadable file's exact content is found under exactly one kept-aside name.
        EXPECT_EQ(keptAside(), std::multiset<std::string>{c.content}) << c.name;
        // The window is told, with the name it was kept under.
        EXPECT_THAT(presets->backupReadProblem(), StartsWith(lib::kBackupUnreadable)) << c.name;
        EXPECT_NE(presets->backupReadProblem().find(
                      (fixture_.backups() / "Favorites-Ravelline.unreadable-").string()),
                  std::string::npos)
            << presets->backupReadProblem();
        // The next change overwrites the undated backup with the current favorites, and the
        // kept-aside copy is not touched.
        presets->toggleFavorite(N, std::nullopt);
        EXPECT_THAT(backupIds(undated()), ElementsAre("a")) << c.name;
        EXPECT_EQ(keptAside(), std::multiset<std::string>{c.content}) << c.name;
    }
}

TEST_F(Favorites, AnUnreadableBackupBehindALinkIsKeptAsACopyAndTheLinkStays) {
    const fs::path elsewhere = fixture_.root() / "elsewhere";
    fs::create_directories(elsewhere);
    fs::create_directories(fixture_.backups());
    const fs::path kept = elsewhere / "kept.json";
    const std::string damaged = "{ broken";
    writeText(kept, damaged);
    // The undated backup is a symbolic link to a damaged file outside the folder.
    fs::create_symlink(kept, undated());

    const auto presets = library();
    EXPECT_TRUE(presets->favoriteIDs().empty());
    // The damaged content is copied aside, and the link is neither moved nor replaced.
    EXPECT_TRUE(fs::is_symlink(undated()));
    EXPECT_EQ(keptAside(), std::multiset<std::string>{damaged});
    EXPECT_THAT(presets->backupReadProblem(), StartsWith(lib::kBackupUnreadable));

    // Later backups are written through the link into its target, which now reads as a backup
    // holding "a".
    presets->toggleFavorite(N, std::nullopt);
    EXPECT_EQ(presets->favoritesBackupError(), std::nullopt);
    EXPECT_TRUE(fs::is_symlink(undated()));
    EXPECT_THAT(backupIds(kept), ElementsAre("a"));
    EXPECT_EQ(keptAside(), std::multiset<std::string>{damaged});
}

TEST_F(Favorites, BackupsAKilledRunWasWritingGoAtStart) {
    fs::create_directories(fixture_.backups());
    // A dot-prefixed name ending in ".partial" is a temporary backup left over from an interrupted
    // run, and it is removed at start. A user's file that merely ends in ".partial" is kept.
    const fs::path leftover =
        fixture_.backups() / ".Favorites-Ravelline-2025-03-01.json.a1b2c3d4.partial";
    const fs::path userFile = fixture_.backups() / "notes.partial";
    writeText(leftover, "{ half");
    writeText(userFile, "mine");
    library();
    EXPECT_FALSE(fs::exists(leftover));
    EXPECT_TRUE(fs::exists(userFile));
}

TEST_F(Favorites, AnUnreadableBackupThatCannotBeKeptAsideIsNeverReplaced) {
    // Every name a backup is kept aside under at this start is taken.
    fs::create_directories(fixture_.backups());
    // The stamp comes from kNow. The plain name and every numbered name from -2 to -1000 are
    // already taken.
    const std::string base = "Favorites-Ravelline.unreadable-20250314-090000";
    writeText(fixture_.backups() / (base + ".json"), "taken");
    for (int n = 2; n <= 1000; ++n) {
        writeText(fixture_.backups() / (base + "-" + std::to_string(n) + ".json"), "taken");
    }
    writeText(undated(), "{ broken");
    const auto presets = library();
    // The library reports that the file could not be kept aside.
    EXPECT_THAT(presets->backupReadProblem(), StartsWith(lib::kBackupNotKeptAside));
    presets->toggleFavorite(N, std::nullopt);
    // Because the damaged backup was not kept aside, the undated file is never overwritten. The
    // dated backup is still written.
    EXPECT_EQ(readText(undated()), "{ broken");
    EXPECT_THAT(backupIds(dated()), ElementsAre("a"));
}

TEST_F(Favorites, AReadableBackupSaysNothing) {
    fs::create_directories(fixture_.backups());
    writeText(undated(), backupOf({{"a", std::nullopt}}));
    const auto presets = library();
    EXPECT_THAT(presets->favoriteIDs(), ElementsAre("a"));
    // A backup that reads whole leaves the problem text empty.
    EXPECT_EQ(presets->backupReadProblem(), "");
}

TEST_F(Favorites, EveryUnreadableBackupIsKeptUnderANameOfItsOwn) {
    // The same content twice still gets two separate files, so names are never reused.
    for (const char* content : {"first damage", "second damage", "first damage"}) {
        store_ = SettingsStore::inMemory();
        writeText(undated(), content);
        library();
    }
    EXPECT_EQ(keptAside(),
              (std::multiset<std::string>{"first damage", "second damage", "first damage"}));
}

TEST_F(Favorites, AnUnreadableLookCostsOnlyItsFavorite) {
    VisualPreset badPalette;
    badPalette.palette = 9;
    // Starts from a valid document holding "a", then adds "b" with palette 9, which is out of
    // range, and "d" with a look of the wrong type.
    nlohmann::json document = nlohmann::json::parse(backupOf({{"a", lookWithPalette(2)}}));
    document["favorites"].push_back({{"id", "b"}, {"appearance", badPalette}});
    document["favorites"].push_back({{"id", "d"}, {"appearance", {{"speed", "fast"}}}});
    const std::string backup = document.dump();

    writeText(undated(), backup);
    const auto restored = library();
    // Only "a" is restored, with its look.
    EXPECT_THAT(restored->favoriteIDs(), ElementsAre("a"));
    EXPECT_EQ(restored->favoriteAppearance(N), lookWithPalette(2));
    // What could not be read is kept before the automatic backup replaces the file.
    EXPECT_THAT(backupIds(undated()), ElementsAre("a"));
    EXPECT_EQ(keptAside(), std::multiset<std::string>{backup});
    // The whole document is kept aside, and the problem is reported as partly unreadable.
    EXPECT_THAT(restored->backupReadProblem(), StartsWith(lib::kBackupPartlyUnreadable));

    store_ = SettingsStore::inMemory();
    fs::remove_all(fixture_.backups());
    // Importing the same text counts one favorite added and two unreadable, with no error.
    const auto imported = library()->importFavorites(backup);
    EXPECT_FALSE(imported.error);
    EXPECT_EQ(imported.added, 1);
    EXPECT_EQ(imported.unreadable, 2);
}

TEST_F(Favorites, StoredValuesKeptAsideAreNeverReplaced) {
    const std::string aside = std::string(kFavorites) + ProjectMPresets::kUnreadableSuffix;
    // The first start keeps the string aside under the plain key. The second keeps the integer
    // under "-2" because that key is taken. Setting the same value a third time adds no "-3" copy.
    for (const auto& value : {SettingsValue(std::string("first")), SettingsValue(std::int64_t{2}),
                              SettingsValue(std::int64_t{2})}) {
        store_->set(kFavorites, value);
        library();
    }
    EXPECT_EQ(store_->stringValue(aside), "first");
    EXPECT_EQ(store_->intValue(aside + "-2"), 2);
    EXPECT_FALSE(store_->contains(aside + "-3"));
}

// Favorites of presets that a catalogue file, unreadable this time, would list: kept in the
// store and the backups, and back as soon as the file reads again.
TEST_F(Favorites, FavoritesOutlastACatalogueThatCannotBeReadWhole) {
    const auto catalogue = std::vector<nlohmann::json>{presetJson("a", "a.milk", "Alpha", "Glow"),
                                                       presetJson("b", "b.milk", "Beta", "Glow"),
                                                       presetJson("d", "d.milk", "Delta", "Spark")};
    const auto imports = std::vector<nlohmann::json>{presetJson("x", "x.milk", "Ex", "Mine")};
    nlohmann::json badB = catalogue[1];
    badB.erase("category");
    nlohmann::json badX = imports[0];
    badX["title"] = 3;
    const std::string deep = std::string(100'000, '[') + std::string(100'000, ']');
    // Each case breaks one catalogue source. shown lists the favorites visible after scene 10 is
    // added while it is broken: favorites whose presets cannot be read are hidden but still held.
    const struct {
        const char* name;
        std::function<void(CatalogueFixture&)> breakIt;
        std::vector<std::string> shown;  // the favorites while it is broken
    } cases[] = {
        {"catalogue missing",
         [](CatalogueFixture& f) { fs::remove(f.bundled() / "catalog.json"); },
         {"native:10", "x"}},
        {"one bad entry in the catalogue",
         [&](CatalogueFixture& f) {
             f.catalogue({catalogue[0], badB, catalogue[2]});
         },
         {"a", "native:10", "x"}},
        {"catalogue nested too deeply",
         [&](CatalogueFixture& f) { writeText(f.bundled() / "catalog.json", deep); },
         {"native:10", "x"}},
        {"one bad entry in the imports",
         [&](CatalogueFixture& f) { f.imports({badX}); },
         {"a", "b", "native:10"}},
    };
    for (const auto& c : cases) {
        store_ = SettingsStore::inMemory();
        fs::remove_all(fixture_.backups());
        // Both sources are restored whole before each case. The braces below destroy each library
        // before the files change.
        fixture_.catalogue(catalogue).imports(imports);
        {
            const auto presets = library();
            // The favorites are a, b with palette 2, and x with palette 3. With imports present,
            // N+3 is "x".
            presets->toggleFavorite(N, std::nullopt);
            presets->toggleFavorite(N + 1, lookWithPalette(2));
            presets->toggleFavorite(N + 3, lookWithPalette(3));
        }
        const std::string backupBefore = readText(undated());

        c.breakIt(fixture_);
        {
            const auto presets = library();
            // With the catalogue incomplete, the start keeps all held ids in the store and
            // rewrites neither backup.
            EXPECT_FALSE(presets->catalogue().isComplete()) << c.name;
            EXPECT_THAT(*store_->stringListValue(kFavorites), ElementsAre("a", "b", "x")) << c.name;
            EXPECT_EQ(readText(undated()), backupBefore) << c.name;
            EXPECT_EQ(readText(dated()), backupBefore) << c.name;
            // A change now stores and backs up the held favorites with the rest.
            presets->toggleFavorite(10, std::nullopt);
            EXPECT_EQ(std::vector<std::string>(presets->favoriteIDs().begin(),
                                               presets->favoriteIDs().end()),
                      c.shown)
                << c.name;
            EXPECT_THAT(*store_->stringListValue(kFavorites),
                        ElementsAre("a", "b", "native:10", "x"))
                << c.name;
            EXPECT_THAT(backupIds(undated()), ElementsAre("a", "b", "native:10", "x")) << c.name;
            EXPECT_EQ(storedLooks(*store_).count("b"), 1u) << c.name;
        }

        // Once the sources read whole again, every favorite returns with its look.
        fixture_.catalogue(catalogue).imports(imports);
        const auto repaired = library();
        EXPECT_TRUE(repaired->catalogue().isComplete()) << c.name;
        EXPECT_THAT(repaired->favoriteIDs(), ElementsAre("a", "b", "native:10", "x")) << c.name;
        EXPECT_EQ(repaired->favoriteAppearance(N + 1), lookWithPalette(2)) << c.name;
        EXPECT_EQ(repaired->favoriteAppearance(N + 3), lookWithPalette(3)) << c.name;
    }
}

TEST_F(Favorites, SavingRaisesThePoolRevisionOnlyForAFavoritesPool) {
    const auto presets = library();
    const struct {
        VisualizerPool pool;
        int raise;
    } cases[] = {
        {{true, "", "", true}, 1},
        {{true, "", "Glow", true}, 1},
        {{false, "", "", true}, 0},
        {{true, "", "Glow", false}, 0},
    };
    for (const auto& c : cases) {
        presets->setPool(c.pool);
        const int before = presets->poolRevision();
        presets->toggleFavorite(N, std::nullopt);
        EXPECT_EQ(presets->poolRevision(), before + c.raise);
    }
}

TEST_F(Favorites, ImportMergesAvailableFavoritesAndCountsTheRest) {
    const auto presets = library();
    presets->toggleFavorite(N, lookWithPalette(1));
    presets->setPool(VisualizerPool{true, "", "", true});
    const int revision = presets->poolRevision();

    // "a" is already a favorite, and only "b" is new, so one is added. "zzz" is counted once
    // although listed twice, and retired native:0 is unavailable. An existing favorite takes the
    // imported look, and for the repeated "b" the later look, palette 4, wins.
    const auto result = presets->importFavorites(backupOf({{"a", lookWithPalette(2)},
                                                           {"zzz", std::nullopt},
                                                           {"b", lookWithPalette(3)},
                                                           {"zzz", std::nullopt},
                                                           {"native:0", std::nullopt},
                                                           {"b", lookWithPalette(4)}}));
    ASSERT_FALSE(result.error);
    EXPECT_EQ(result.added, 1);
    EXPECT_EQ(result.unavailable, 2);  // zzz once, and the retired native scene 0
    EXPECT_THAT(presets->favoriteIDs(), ElementsAre("a", "b"));
    EXPECT_EQ(presets->favoriteAppearance(N), lookWithPalette(2));
    EXPECT_EQ(presets->favoriteAppearance(N + 1), lookWithPalette(4));
    // The favorites pool was set before the import, so it raises the revision by one.
    EXPECT_EQ(presets->poolRevision(), revision + 1);

    // With the folder removed, an import that adds nothing still writes a backup of the current
    // favorites.
    fs::remove_all(fixture_.backups());
    const auto nothing =
        presets->importFavorites(backupOf({{"q", std::nullopt}, {"r", std::nullopt}}));
    EXPECT_EQ(nothing.added, 0);
    EXPECT_EQ(nothing.unavailable, 2);
    EXPECT_THAT(backupIds(undated()), ElementsAre("a", "b"));

    const auto before = store_->stringListValue(kFavorites);
    // A document missing its fields is a decoding error, and version 3 is unsupported. Neither
    // changes the favorites or the stored list.
    const auto refused = presets->importFavorites("{\"format\":\"Tessaluvine Favorites\"}");
    ASSERT_TRUE(refused.error);
    EXPECT_TRUE(refused.error->isDecodingError());
    const auto tooNew = presets->importFavorites(nlohmann::json{
        {"format", lib::kBackupFormat},
        {"version", 3},
        {"savedAt", "2025-03-01T00:00:00Z"},
        {"favorites", {{{"id", "d"}}}}}.dump());
    ASSERT_TRUE(tooNew.error);
    EXPECT_EQ(tooNew.error->message, lib::kBackupUnsupported);
    EXPECT_THAT(presets->favoriteIDs(), ElementsAre("a", "b"));
    EXPECT_EQ(store_->stringListValue(kFavorites), before);
}

// A backup's look may hold any finite number; an import takes in what the inspector's sliders can
// show and set, the palette as it is, and stores that.
TEST_F(Favorites, ImportHoldsLooksToTheInspectorsRanges) {
    const auto presets = library();
    VisualPreset wild = lookWithPalette(3);
    // The values are far outside the inspector's ranges in both directions.
    wild.brightness = 3e38F;
    wild.speed = -5.0F;
    wild.particleSize = 50.0F;
    wild.rotation = -1e30F;
    ASSERT_FALSE(presets->importFavorites(backupOf({{"a", wild}})).error);

    ASSERT_TRUE(presets->favoriteAppearance(N).has_value());
    const VisualPreset held = *presets->favoriteAppearance(N);
    // Each field is held to the range's nearest end, the same as LookRange::held. The palette is
    // kept as given.
    EXPECT_EQ(held, LookRange::held(wild));
    EXPECT_FLOAT_EQ(held.brightness, float(LookRange::of(LookField::brightness).maximum));
    EXPECT_FLOAT_EQ(held.speed, float(LookRange::of(LookField::speed).minimum));
    EXPECT_FLOAT_EQ(held.particleSize, float(LookRange::of(LookField::particleSize).maximum));
    EXPECT_FLOAT_EQ(held.rotation, float(LookRange::of(LookField::rotation).minimum));
    EXPECT_EQ(held.palette, 3);
    // A fresh library reads the held look back from the store, which shows the held value is what
    // was stored.
    EXPECT_EQ(library()->favoriteAppearance(N), held) << "the stored look is not the one held";
}

TEST_F(Favorites, ImportingAFileChecksItsSizeBeforeReadingIt) {
    const auto presets = library();
    const fs::path file = fixture_.root() / "chosen.json";
    const std::string document = backupOf({{"d", std::nullopt}});
    const struct {
        const char* name;
        // content is nothing when no file exists. Otherwise the document is padded with spaces to
        // size bytes, where size is at least the document's length.
        std::optional<std::string> content;  // nothing: no file
        std::size_t size;                    // with content: padded to this size
        std::optional<std::string> message;
    } cases[] = {
        {"missing", std::nullopt, 0, std::nullopt},
        {"one byte over the limit", document, FavoritesBackup::kMaxBytes + 1,
         std::string(lib::kBackupTooLarge)},
        {"at the limit", document, FavoritesBackup::kMaxBytes, std::nullopt},
    };
    for (const auto& c : cases) {
        fs::remove(file);
        if (c.content) {
            writeText(file, *c.content + std::string(c.size - c.content->size(), ' '));
        }
        // The file's size is checked against kMaxBytes before it is parsed. A missing file gives
        // an error in the file domain that names the file. One byte over the limit is refused as
        // too large and adds nothing, while exactly the limit is imported.
        const auto result = presets->importFavoritesFile(file);
        if (!c.content) {
            ASSERT_TRUE(result.error) << c.name;
            EXPECT_EQ(result.error->domain, FavoritesBackupError::kFileDomain);
            EXPECT_THAT(result.error->message, ::testing::HasSubstr("chosen.json"));
        } else if (c.message) {
            ASSERT_TRUE(result.error) << c.name;
            EXPECT_EQ(result.error->message, *c.message) << c.name;
            EXPECT_TRUE(presets->favoriteIDs().empty()) << c.name;
        } else {
            EXPECT_FALSE(result.error) << c.name;
            EXPECT_EQ(result.added, 1) << c.name;
        }
    }
    EXPECT_THAT(presets->favoriteIDs(), ElementsAre("d"));
}

TEST_F(Favorites, ExportNamesTheFavoritesItKnows) {
    store_->setStringList(kFavorites, {"a", "native:10"});
    const auto presets = library();
    // Export names a catalogue favorite by its title and a native one by NativeEffects::names(). A
    // favorite without a look has no "appearance" key, and savedAt is the injected clock's time.
    const auto data = presets->exportFavorites();
    ASSERT_TRUE(data);
    const auto read = FavoritesBackup::read(*data);
    ASSERT_TRUE(read.backup);
    ASSERT_EQ(read.backup->favorites.size(), 2u);
    EXPECT_EQ(read.backup->favorites[0].name, "Alpha");
    EXPECT_EQ(read.backup->favorites[1].name, NativeEffects::names()[10]);
    EXPECT_EQ(read.backup->favorites[0].appearance, std::nullopt);
    EXPECT_EQ(read.backup->savedAt, kNow);
    EXPECT_EQ(nlohmann::json::parse(*data)["favorites"][0].count("appearance"), 0u);
}

TEST_F(Favorites, DatedBackupsAreFiledUnderTheUtcDate) {
    using namespace std::chrono;
    // 02:30 UTC on 15 March is still 14 March in New York, yet the name uses the UTC date.
    const auto eveningInNewYork = sys_days(year(2025) / 3 / 15) + hours(2) + minutes(30);
    EXPECT_EQ(ProjectMPresets::datedBackupName(eveningInNewYork),
              "Favorites-Ravelline-2025-03-15.json");
    EXPECT_EQ(ProjectMPresets::datedBackupName(sys_days(year(2025) / 12 / 31) + hours(23)),
              "Favorites-Ravelline-2025-12-31.json");
}

TEST_F(Favorites, AFailedBackupIsReportedAndNeverUndoesTheChange) {
    // A regular file where the backup folder should be makes every backup write fail.
    writeText(fixture_.backups(), "a file where the folder should be");
    const auto presets = library();
    QSignalSpy errors(presets.get(), &ProjectMPresets::favoritesBackupErrorChanged);
    presets->toggleFavorite(N, std::nullopt);
    // The change is kept and stored despite the failed backup, and the error text starts with the
    // automatic-backup-failed message.
    EXPECT_TRUE(presets->isFavorite(N));
    EXPECT_THAT(*store_->stringListValue(kFavorites), ElementsAre("a"));
    ASSERT_TRUE(presets->favoritesBackupError());
    EXPECT_THAT(*presets->favoritesBackupError(), StartsWith(lib::kAutomaticBackupFailed));

    // Once the obstruction is gone, the next change writes the backup and clears the error. The
    // two signals are the error being set and then cleared.
    fs::remove(fixture_.backups());
    presets->toggleFavorite(N + 1, std::nullopt);
    EXPECT_EQ(presets->favoritesBackupError(), std::nullopt);
    EXPECT_EQ(errors.count(), 2);
    EXPECT_THAT(backupIds(undated()), ElementsAre("a", "b"));
}

TEST_F(Favorites, AutomaticBackupsWriteThroughALinkToAFileAndNeverReplaceALink) {
    const fs::path elsewhere = fixture_.root() / "elsewhere";
    fs::create_directories(elsewhere);
    fs::create_directories(fixture_.backups());
    const fs::path kept = elsewhere / "kept.json";
    writeText(kept, "old backup");
    fs::create_symlink(kept, undated());
    // The dated backup is a link to a file that does not exist.
    fs::create_symlink(elsewhere / "missing.json", dated());
    // A stored list: the backup is only written, never read back.
    store_->setStringList(kFavorites, {});
    const auto presets = library();
    // The link to nothing is refused and left as it is, and no target file is created. Because the
    // dated backup is written first, the undated one is not reached.
    presets->toggleFavorite(N, std::nullopt);
    // The dated backup's link names nothing: it is refused, and the undated one is not reached.
    ASSERT_TRUE(presets->favoritesBackupError());
    EXPECT_TRUE(fs::is_symlink(dated()));
    EXPECT_FALSE(fs::exists(elsewhere / "missing.json"));

    fs::remove(dated());
    // After the broken link is removed, the undated backup is written through its link into the
    // kept file.
    presets->toggleFavorite(N + 1, std::nullopt);
    EXPECT_EQ(presets->favoritesBackupError(), std::nullopt);
    EXPECT_TRUE(fs::is_symlink(undated()));
    EXPECT_THAT(backupIds(kept), ElementsAre("a", "b"));
}

TEST_F(Favorites, WithoutABackupFolderNothingIsWrittenOrRestored) {
    // The standard folder holds a backup, but a library on another store must not touch it.
    const fs::path standard = Paths::dataDir() / "Favorites Backups";
    fs::remove_all(standard);
    const std::string backup = backupOf({{"a", std::nullopt}});
    writeText(standard / "Favorites-Ravelline.json", backup);
    ProjectMPresets presets(fixture_.options(*store_));
    EXPECT_EQ(presets.favoritesBackupDirectory(), std::nullopt);
    EXPECT_TRUE(presets.favoriteIDs().empty());
    presets.toggleFavorite(N + 1, std::nullopt);
    // The folder still holds only the file placed there, unchanged.
    EXPECT_EQ(std::distance(fs::directory_iterator(standard), fs::directory_iterator()), 1);
    EXPECT_EQ(readText(standard / "Favorites-Ravelline.json"), backup);
    fs::remove_all(standard);
}

TEST_F(Favorites, TheApplicationStoreBacksUpOutsideIsolatedTesting) {
    SettingsStore& standard = SettingsStore::shared();
    ASSERT_TRUE(standard.isStandard());
    const struct {
        const char* isolated;
        std::optional<fs::path> folder;
    } cases[] = {
        {"1", std::nullopt},
        {"true", std::nullopt},
        {"0", Paths::dataDir() / "Favorites Backups"},
    };
    // On the shared standard store, the isolated-testing variable decides the folder: "1" or
    // "true" gives none, and "0" gives the standard data folder.
    for (const auto& c : cases) {
        ::setenv("TessaluvineIsolatedTesting", c.isolated, 1);
        const ProjectMPresets presets(fixture_.options(standard));
        EXPECT_EQ(presets.favoritesBackupDirectory(), c.folder) << c.isolated;
    }
    ::setenv("TessaluvineIsolatedTesting", "1", 1);
    auto options = fixture_.options(standard);
    options.favoritesBackupDirectory = fixture_.backups();
    EXPECT_EQ(ProjectMPresets(options).favoritesBackupDirectory(), fixture_.backups());
}

}  // namespace
}  // namespace tess
