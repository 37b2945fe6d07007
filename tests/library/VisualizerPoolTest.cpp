/*
 * Checks VisualizerPool, the four-field filter of enabled flag, collection, category and
 * favorites-only that limits which scenes the randomizer draws from, and how ProjectMPresets
 * stores, reads and applies it. A pool is encoded as JSON, decoded only when all four keys have
 * the right types, and accepted only within grapheme limits. ProjectMPresets reads the stored pool
 * once at construction, moves unreadable data aside, and persists each accepted change, bumping
 * poolRevision and emitting poolRevisionChanged. Pools also map to and from
 * VisualizerRandomizerGroup, whose titles and JSON shape are checked last.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "LibraryFixture.h"
#include "library/LibraryStrings.h"
#include "library/ProjectMPresets.h"
#include "visuals/NativeEffects.h"

namespace tess {
namespace {

using ::testing::ElementsAre;
using namespace tess::testing;
namespace lib = strings::library;

// The fixture presets follow the native scenes: a is N, b is N+1, and the import x is N+2.
constexpr int N = NativeEffects::count;
constexpr const char* kPoolKey = ProjectMPresets::kPoolKey;

// Concatenates count copies of unit, building strings at and just past the length limits.
std::string repeated(const std::string& unit, std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        text += unit;
    }
    return text;
}

// A library over three presets: two of "Glow" and one imported "Spark".
class PoolTest : public ::testing::Test {
protected:
    // Each test starts with an empty in-memory settings store.
    PoolTest() : store_(SettingsStore::inMemory()) {
        fixture_
            .catalogue({presetJson("a", "a.milk", "Alpha", "Glow/Soft"),
                        presetJson("b", "b.milk", "Beta", "Glow")})
            .imports({presetJson("x", "x.milk", "Ex", "Spark")});
    }

    // Builds a fresh ProjectMPresets on the current store_, so a test can replace the store first
    // or reopen the library to check what was persisted.
    std::unique_ptr<ProjectMPresets> library() {
        return std::make_unique<ProjectMPresets>(fixture_.options(*store_));
    }

    CatalogueFixture fixture_;
    std::unique_ptr<SettingsStore> store_;
};

// The expected text lists keys alphabetically, so encoded() output is compared as an exact string.
// Decoding accepts extra keys but rejects a missing key, a number for a bool, a null for a string,
// a non-object and non-JSON text.
TEST(VisualizerPool, JsonFormRoundTripsAndNeedsAllFourKeys) {
    const VisualizerPool pool{true, "", "Glow", false};
    EXPECT_EQ(pool.encoded(),
              R"({"category":"Glow","collection":"","enabled":true,"favoritesOnly":false})");
    EXPECT_EQ(VisualizerPool::decode(pool.encoded()), pool);
    const struct {
        const char* json;
        bool decodes;
    } cases[] = {
        {R"({"enabled":true,"collection":"c","category":"","favoritesOnly":true,"x":1})", true},
        {R"({"enabled":true,"collection":"c","category":""})", false},
        {R"({"enabled":1,"collection":"c","category":"","favoritesOnly":true})", false},
        {R"({"enabled":true,"collection":null,"category":"","favoritesOnly":true})", false},
        {R"([])", false},
        {R"(not json)", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(VisualizerPool::decode(c.json).has_value(), c.decodes) << c.json;
    }
}

// Collections must stay under 100 user-perceived characters and categories under 200. The emoji
// cases show the count is by grapheme, not byte.
TEST(VisualizerPool, LimitsCountUserPerceivedCharacters) {
    const std::string emoji = "\U0001F469\u200D\U0001F680";  // one character, many bytes
    const struct {
        std::string collection;
        std::string category;
        bool within;
    } cases[] = {
        {repeated("c", 99), "", true},   {repeated("c", 100), "", false},
        {"", repeated("g", 199), true},  {"", repeated("g", 200), false},
        {repeated(emoji, 99), "", true}, {repeated(emoji, 100), "", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ((VisualizerPool{true, c.collection, c.category, false}.withinLimits()), c.within)
            << c.collection.size() << "/" << c.category.size();
    }
    EXPECT_EQ(graphemeCount(emoji), 1u);
}

// Canonically equivalent forms of "Café" compare equal, but case and accents still matter, so
// "cafe" differs.
TEST(VisualizerPool, EqualityTreatsCanonicallyEquivalentTextAsEqual) {
    const VisualizerPool composed{true, "", "Caf\u00E9", false};
    const VisualizerPool decomposed{true, "", "Cafe\u0301", false};
    EXPECT_EQ(composed, decomposed);
    EXPECT_NE(composed, (VisualizerPool{true, "", "cafe", false}));
}

TEST_F(PoolTest, StoredPoolIsReadWithinItsLimits) {
    const std::string glow = VisualizerPool{true, "", "Glow", false}.encoded();
    // Pads the encoded pool to an exact byte size by inserting spaces after the opening brace.
    // JSON ignores the spaces, so only the size decides the outcome, and size must be at least the
    // encoded length.
    const auto padded = [&](std::size_t size) {
        std::string json = glow;
        json.insert(1, std::string(size - json.size(), ' '));
        return json;
    };
    const struct {
        const char* name;
        std::optional<SettingsValue> stored;
        bool used;
    } cases[] = {
        {"valid", SettingsValue(SettingsBytes(glow.begin(), glow.end())), true},
        {"4095 bytes", SettingsValue([&] {
             auto j = padded(4095);
             return SettingsBytes(j.begin(), j.end());
         }()),
         true},
        {"4096 bytes", SettingsValue([&] {
             auto j = padded(4096);
             return SettingsBytes(j.begin(), j.end());
         }()),
         false},
        {"text instead of data", SettingsValue(glow), false},
        {"undecodable", SettingsValue(SettingsBytes{'{', '}'}), false},
        {"category too long", SettingsValue([&] {
             auto j = VisualizerPool{true, "", repeated("g", 200), false}.encoded();
             return SettingsBytes(j.begin(), j.end());
         }()),
         false},
    };
    for (const auto& c : cases) {
        store_ = SettingsStore::inMemory();
        store_->set(kPoolKey, *c.stored);
        const auto presets = library();
        // An unused stored value leaves the default pool in place. Loading never counts as a
        // change, and the original key stays untouched.
        EXPECT_EQ(presets->pool() != VisualizerPool{}, c.used) << c.name;
        EXPECT_EQ(presets->poolRevision(), 0) << c.name;
        EXPECT_EQ(store_->value(kPoolKey), c.stored) << c.name;
        // What could not be read is kept aside before a later change replaces it.
        const std::string aside = std::string(kPoolKey) + ProjectMPresets::kUnreadableSuffix;
        EXPECT_EQ(store_->value(aside), c.used ? std::nullopt : c.stored) << c.name;
    }
}

TEST_F(PoolTest, SetPoolStoresChangesOnly) {
    const auto presets = library();
    QSignalSpy revisions(presets.get(), &ProjectMPresets::poolRevisionChanged);
    // Setting a pool equal to the current one stores nothing and keeps revision 0.
    presets->setPool(VisualizerPool{});
    EXPECT_EQ(presets->poolRevision(), 0);
    EXPECT_FALSE(store_->contains(kPoolKey));

    const VisualizerPool glow{true, "", "Glow", false};
    presets->setPool(glow);
    EXPECT_EQ(presets->poolRevision(), 1);
    const std::string encoded = glow.encoded();
    EXPECT_EQ(store_->bytesValue(kPoolKey), SettingsBytes(encoded.begin(), encoded.end()));

    // Both pools break a limit by one character, so each is ignored and the revision stays at 1.
    // The next pool sits one under both limits and is taken.
    presets->setPool(VisualizerPool{true, repeated("c", 100), "", false});
    presets->setPool(VisualizerPool{true, "", repeated("g", 200), false});
    EXPECT_EQ(presets->pool(), glow);
    EXPECT_EQ(presets->poolRevision(), 1);
    presets->setPool(VisualizerPool{true, repeated("c", 99), repeated("g", 199), false});
    EXPECT_EQ(presets->poolRevision(), 2);
    EXPECT_EQ(revisions.count(), 2);

    // A second library on the same store reads back the last accepted pool.
    const auto reopened = library();
    EXPECT_EQ(reopened->pool(), presets->pool());
}

TEST_F(PoolTest, PoolsChooseScenesSummariesAndGroups) {
    const auto presets = library();
    // Marks Beta, scene N+1, as the only favorite for the cases below.
    presets->toggleFavorite(N + 1, std::nullopt);  // Beta
    const auto allScenes = presets->catalogue().availableScenes();
    const std::string spark = "Spark";
    const struct {
        const char* name;
        VisualizerPool pool;
        std::vector<int> scenes;  // empty with `all` set: every available scene
        bool all;
        std::string summary;
        std::optional<std::string> fallback;
        VisualizerRandomizerGroup group;
    } cases[] = {
        {"disabled with limits",
         {false, lib::kCollectionImported, "Glow", true},
         {},
         true,
         lib::kAllVisualizers,
         std::nullopt,
         VisualizerRandomizerGroup::all()},
        {"enabled without limits",
         {true, "", "", false},
         {},
         true,
         lib::kAllVisualizers,
         std::nullopt,
         VisualizerRandomizerGroup::all()},
        {"category",
         {true, "", "Glow", false},
         {N, N + 1},
         false,
         "Glow",
         std::nullopt,
         VisualizerRandomizerGroup::category("Glow")},
        {"category favorites",
         {true, "", "Glow", true},
         {N + 1},
         false,
         std::string("Glow") + lib::kPoolSeparator + lib::kFavoritesWord,
         std::nullopt,
         VisualizerRandomizerGroup::custom()},
        {"group without favorites",
         {true, "", spark, true},
         {N + 2},
         false,
         spark + lib::kPoolSeparator + lib::kFavoritesWord,
         std::string(lib::kNoFavoritesInGroup),
         VisualizerRandomizerGroup::custom()},
        {"imported favorites",
         {true, lib::kCollectionImported, "", true},
         {N + 2},
         false,
         std::string(lib::kCollectionImported) + lib::kPoolSeparator + lib::kFavoritesWord,
         std::string(lib::kNoFavoritesInGroup),
         VisualizerRandomizerGroup::custom()},
        {"collection",
         {true, lib::kCollectionClassics, "", false},
         {N, N + 1},
         false,
         lib::kCollectionClassics,
         std::nullopt,
         VisualizerRandomizerGroup::custom()},
        {"favorites",
         {true, "", "", true},
         {N + 1},
         false,
         lib::kFavoritesWord,
         std::nullopt,
         VisualizerRandomizerGroup::favorites()},
        {"unknown category",
         {true, "", "Nothing", true},
         {},
         false,
         std::string("Nothing") + lib::kPoolSeparator + lib::kFavoritesWord,
         std::nullopt,
         VisualizerRandomizerGroup::custom()},
    };
    for (const auto& c : cases) {
        presets->setPool(c.pool);
        EXPECT_EQ(presets->eligibleScenes(), c.all ? allScenes : c.scenes) << c.name;
        EXPECT_EQ(presets->poolSummary(), c.summary) << c.name;
        EXPECT_EQ(presets->favoritesFallbackMessage(), c.fallback) << c.name;
        EXPECT_EQ(presets->randomizerGroup(), c.group) << c.name;
    }

    // With no favorites left at all, a favorites-only pool falls back to the whole library with
    // its own message.
    presets->toggleFavorite(N + 1, std::nullopt);
    presets->setPool(VisualizerPool{true, "", "", true});
    EXPECT_EQ(presets->eligibleScenes(), allScenes);
    EXPECT_EQ(presets->favoritesFallbackMessage(), std::string(lib::kNoFavoritesFullLibrary));
}

// Each group writes an equivalent pool. "all" turns the pool off, and an empty category enables it
// without limits, which reads back as "all" again. The custom group leaves the current pool as it
// is, so only the earlier setPool adds a revision.
TEST_F(PoolTest, RandomizerGroupsWriteThePool) {
    const auto presets = library();
    const struct {
        VisualizerRandomizerGroup group;
        VisualizerPool pool;
    } cases[] = {
        {VisualizerRandomizerGroup::favorites(), {true, "", "", true}},
        {VisualizerRandomizerGroup::category("Glow"), {true, "", "Glow", false}},
        {VisualizerRandomizerGroup::all(), {false, "", "", false}},
        {VisualizerRandomizerGroup::category(""), {true, "", "", false}},
    };
    for (const auto& c : cases) {
        presets->setRandomizerGroup(c.group);
        EXPECT_EQ(presets->pool(), c.pool) << c.group.title();
    }
    EXPECT_EQ(presets->randomizerGroup(), VisualizerRandomizerGroup::all());
    const int revision = presets->poolRevision();
    presets->setPool(VisualizerPool{true, lib::kCollectionImported, "", false});
    presets->setRandomizerGroup(VisualizerRandomizerGroup::custom());
    EXPECT_EQ(presets->pool(), (VisualizerPool{true, lib::kCollectionImported, "", false}));
    EXPECT_EQ(presets->poolRevision(), revision + 1);
}

// Each group has a fixed title and encodes as a one-key object, with a category's name under "_0".
TEST(VisualizerRandomizerGroup, TitlesAndCodingShape) {
    const struct {
        VisualizerRandomizerGroup group;
        const char* title;
        const char* json;
    } cases[] = {
        {VisualizerRandomizerGroup::all(), "Randomize all", R"({"all":{}})"},
        {VisualizerRandomizerGroup::favorites(), "Randomize favorites", R"({"favorites":{}})"},
        {VisualizerRandomizerGroup::category("Tunnels"), "Randomize Tunnels",
         R"({"category":{"_0":"Tunnels"}})"},
        {VisualizerRandomizerGroup::custom(), "Randomize pool", R"({"custom":{}})"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.group.title(), c.title);
        EXPECT_EQ(c.group.encoded(), c.json);
        EXPECT_EQ(VisualizerRandomizerGroup::decode(c.json).group, c.group) << c.json;
    }
    // Decoding needs exactly one known key. An empty object, two keys or an unknown key all fail
    // with kGroupKeyCount.
    for (const char* json : {R"({})", R"({"all":{},"custom":{}})", R"({"other":{}})"}) {
        const auto result = VisualizerRandomizerGroup::decode(json);
        EXPECT_FALSE(result.group) << json;
        EXPECT_EQ(result.error, lib::kGroupKeyCount) << json;
    }
    // A category without its "_0" name does not decode.
    EXPECT_FALSE(VisualizerRandomizerGroup::decode(R"({"category":{}})").group);
    EXPECT_NE(VisualizerRandomizerGroup::category("A"), VisualizerRandomizerGroup::category("B"));
}

}  // namespace
}  // namespace tess
