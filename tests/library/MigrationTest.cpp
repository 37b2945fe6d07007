/*
 * Checks how PresetCatalogue turns a stored visualizer index, with or without an identity table,
 * into a scene index or a user-facing error message. It also checks which stored values count as
 * retired, what identities() writes, and how native: identities parse. Every catalogue here comes
 * from writeMigrationFixture, so scene numbers follow from its three catalogue entries and one
 * import placed after the native scenes.
 */
#include <gtest/gtest.h>

#include "LibraryFixture.h"
#include "library/PresetCatalogue.h"
#include "visuals/NativeEffects.h"

namespace tess {
namespace {

using namespace tess::testing;

// Stored indices below L go through NativeEffects::resolved, while catalogue scenes start at N.
constexpr int N = NativeEffects::count;
constexpr int L = NativeEffects::legacyCount;

class Migration : public ::testing::Test {
protected:
    // fixture_ is declared before catalogue_, so it is constructed first, and load can write the
    // files before the catalogue reads them. Swapping the members would hand load an unbuilt
    // fixture.
    Migration() : catalogue_(load()) {}

    PresetCatalogue load() {
        writeMigrationFixture(fixture_);
        return PresetCatalogue({fixture_.bundled(), fixture_.imported()});
    }

    CatalogueFixture fixture_;
    PresetCatalogue catalogue_;
};

// One row of the decision table. When scene is empty, the migration must fail with exactly
// message.
struct MigrationCase {
    const char* name;
    int stored;
    std::optional<IdentityTable> table;
    std::optional<int> scene;  // nothing: the migration fails with `message`
    std::string message;
};

TEST_F(Migration, StoredIndicesMigrateAsTheDecisionTableSays) {
    const std::string unavailable =
        "This project requires a native visualizer unavailable in this version: ";
    const IdentityTable empty;
    // Without a table, indices from L on walk the legacy ids and then the imports. L is a at scene
    // N, L+2 is the retired c, L+3 is x at N+3 after the catalogue's N to N+2, and L+4 is past
    // both. With a table, indices from L on are looked up only there. Long identities show their
    // first 40 characters (native: included), an ellipsis and their last 20. A 61-character
    // identity, as long as that shortened form, is shown whole.
    const MigrationCase cases[] = {
        {"native below L, no table", 5, std::nullopt, NativeEffects::resolved(5), ""},
        {"first legacy preset", L, std::nullopt, N, ""},
        {"retired legacy preset", L + 2, std::nullopt, 22, ""},
        {"first imported preset", L + 3, std::nullopt, N + 3, ""},
        {"past both lists", L + 4, std::nullopt, std::nullopt,
         "Missing identity for preset " + std::to_string(L + 4)},
        {"preset identity", 500, IdentityTable{{500, "d"}}, N + 2, ""},
        {"retired identity below L", 20, IdentityTable{{20, "c"}}, 22, ""},
        {"native identity", 7, IdentityTable{{7, "native:12"}}, NativeEffects::resolved(12), ""},
        {"native identity with plus", 7, IdentityTable{{7, "native:+12"}},
         NativeEffects::resolved(12), ""},
        {"native identity of a retired scene", 7, IdentityTable{{7, "native:0"}},
         NativeEffects::resolved(0), ""},
        {"native identity past the catalogue", 7, IdentityTable{{7, "native:456"}}, std::nullopt,
         unavailable + "native:456."},
        {"negative native identity", 7, IdentityTable{{7, "native:-3"}}, std::nullopt,
         unavailable + "native:-3."},
        {"native identity with a space", 7, IdentityTable{{7, "native: 12"}}, std::nullopt,
         unavailable + "native: 12."},
        {"native identity without a number", 7, IdentityTable{{7, "native:"}}, std::nullopt,
         unavailable + "native:."},
        {"native identity that overflows", 7, IdentityTable{{7, "native:99999999999999999999"}},
         std::nullopt, unavailable + "native:99999999999999999999."},
        {"empty table below L", 12, empty, NativeEffects::resolved(12), ""},
        {"empty table from L on", 40, empty, std::nullopt, "Missing identity for preset 40"},
        {"table without the index", 40, IdentityTable{{41, "a"}}, std::nullopt,
         "Missing identity for preset 40"},
        {"unknown preset", 470, IdentityTable{{470, "zzz"}}, std::nullopt,
         "This project requires a custom visualizer that is not installed: zzz."},
        {"empty identity", 470, IdentityTable{{470, ""}}, std::nullopt,
         "This project requires a visualizer whose name is empty, so it can\u2019t be found."},
        {"unknown preset of 1,000 characters", 470,
         IdentityTable{{470, std::string(500, 'a') + std::string(500, 'z')}}, std::nullopt,
         "This project requires a custom visualizer that is not installed: " +
             std::string(40, 'a') + "\u2026" + std::string(20, 'z') + "."},
        {"native identity of 1,000 characters", 7,
         IdentityTable{{7, "native:" + std::string(993, '9')}}, std::nullopt,
         unavailable + "native:" + std::string(33, '9') + "\u2026" + std::string(20, '9') + "."},
        {"unknown preset of 61 characters", 470, IdentityTable{{470, std::string(61, 'q')}},
         std::nullopt,
         "This project requires a custom visualizer that is not installed: " +
             std::string(61, 'q') + "."},
        {"negative without table", -1, std::nullopt, std::nullopt, "Invalid visualizer index: -1."},
        {"negative with table", -1, IdentityTable{{-1, "a"}}, std::nullopt,
         "Invalid visualizer index: -1."},
    };
    for (const auto& c : cases) {
        const auto result = catalogue_.migratedScene(c.stored, c.table);
        if (c.scene) {
            // gtest streams the message only when the assertion fails, so error is read only when
            // ok() is false.
            ASSERT_TRUE(result.ok()) << c.name << ": " << result.error->message;
            EXPECT_EQ(result.scene, *c.scene) << c.name;
        } else {
            ASSERT_FALSE(result.ok()) << c.name;
            EXPECT_EQ(result.error->message, c.message) << c.name;
        }
    }
}

TEST_F(Migration, RetiredScenesAreRecognised) {
    CatalogueFixture withRetiredImport;
    writeMigrationFixture(withRetiredImport);
    // Retiring the import x as well shows that an index reaching x through the legacy fallback is
    // still not reported retired.
    withRetiredImport.retired({"c", "x"});
    const PresetCatalogue retiredImport(
        {withRetiredImport.bundled(), withRetiredImport.imported()});
    const struct {
        const char* name;
        const PresetCatalogue& catalogue;
        int stored;
        std::optional<IdentityTable> table;
        bool retired;
    } cases[] = {
        {"retired legacy preset", catalogue_, L + 2, std::nullopt, true},
        {"imported presets are not consulted", retiredImport, L + 3, std::nullopt, false},
        {"native identity", catalogue_, 7, IdentityTable{{7, "native:30"}},
         NativeEffects::isRetired(30)},
        {"active native identity", catalogue_, 7, IdentityTable{{7, "native:10"}}, false},
        {"unparsable native identity", catalogue_, 7, IdentityTable{{7, "native:abc"}}, false},
        {"empty table from L on", catalogue_, 40, IdentityTable{}, false},
        {"retired preset identity", catalogue_, 600, IdentityTable{{600, "c"}}, true},
        {"current preset identity", catalogue_, 600, IdentityTable{{600, "a"}}, false},
        {"retired native index", catalogue_, 0, std::nullopt, NativeEffects::isRetired(0)},
        {"negative index", catalogue_, -1, std::nullopt, false},
    };
    // Without this guard, the native:30 row could pass with both sides false and never test a
    // retired native scene.
    EXPECT_TRUE(NativeEffects::isRetired(30));
    for (const auto& c : cases) {
        // Unparsable native ids, missing table entries and negative indices answer false rather
        // than failing.
        EXPECT_EQ(c.catalogue.isRetiredScene(c.stored, c.table), c.retired) << c.name;
    }
}

TEST_F(Migration, IdentityTablesHoldOnlySceneIndices) {
    // Only indices that are scenes get an entry, so -1 and 10000 are dropped. Index 0 maps to its
    // native: form and N+2 to the catalogue id d.
    const auto table = catalogue_.identities({-1, 0, N + 2, 10000});
    EXPECT_EQ(table, (IdentityTable{{0, "native:0"}, {N + 2, "d"}}));
}

TEST_F(Migration, EverySceneSurvivesSavingAndLoading) {
    // Each non-retired scene must come back as itself after identities and migratedScene.
    for (int scene = 0; scene < catalogue_.sceneCount(); ++scene) {
        if (NativeEffects::isRetired(scene)) {
            continue;
        }
        const auto result = catalogue_.migratedScene(scene, catalogue_.identities({scene}));
        ASSERT_TRUE(result.ok()) << scene;
        EXPECT_EQ(result.scene, scene);
    }
}

// Only native: followed by an optional sign and decimal digits that fit a long long is accepted.
// Leading zeros are fine and the prefix is case-sensitive. A trailing character, a lone or doubled
// sign, or one past the maximum gives nothing.
TEST(NativeIdentity, ParsesSignedDecimalsOnly) {
    const struct {
        const char* identity;
        std::optional<long long> value;
    } cases[] = {
        {"native:0", 0},
        {"native:+12", 12},
        {"native:-3", -3},
        {"native:007", 7},
        {"native:9223372036854775807", 9223372036854775807LL},
        {"native:-9223372036854775808", std::numeric_limits<long long>::min()},
        {"native:9223372036854775808", std::nullopt},
        {"native:", std::nullopt},
        {"native:+", std::nullopt},
        {"native:1 ", std::nullopt},
        {"native:1a", std::nullopt},
        {"native:+-1", std::nullopt},
        {"Native:1", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parseNativeIdentity(c.identity), c.value) << c.identity;
    }
}

}  // namespace
}  // namespace tess
