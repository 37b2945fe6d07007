/*
 * Tests how StudioStore loads, migrates, saves and applies per-scene looks kept in the settings
 * under kLooksKey. Each test seeds settings through StudioHarness::storeText, builds a store with
 * makeStore, and then checks presets(), the stored keys and the emitted signals. Seeding has to
 * happen before makeStore, because the tests expect the store to read and migrate the record while
 * it is being built. Two side keys hold raw text: kBefore keeps the first record decoded, and
 * kUnresolved keeps any record that could not be carried over whole.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QSignalSpy>

#include <cmath>
#include <limits>

#include "StudioFixture.h"
#include "library/LibraryStrings.h"
#include "studio/StudioStrings.h"

namespace tess {
namespace {

using namespace tess::testing;
using ::testing::ElementsAre;
using ::testing::Pair;
namespace text = strings::studio;

// In records without identities, index L maps to kFirstPreset in the migration test, so indices at
// or above L name library presets rather than native ones.
constexpr int L = NativeEffects::legacyCount;
const std::string kKey = text::kLooksKey;
// Receives the raw text of the first record that decodes, written once and never replaced.
const std::string kBefore = kKey + text::kBeforeOriginalOnlySuffix;
// Receives the raw text of a record that failed to decode or that lost looks during migration.
const std::string kUnresolved = kKey + text::kUnresolvedSuffix;

// Builds the JSON text the store reads: a presets map plus an optional identities map. Passing
// nullopt leaves identities out entirely, which is how the tests write the older record layout.
std::string record(const nlohmann::json& presets,
                   std::optional<nlohmann::json> identities = std::nullopt) {
    nlohmann::json document = {{"presets", presets}};
    if (identities) {
        document["identities"] = *identities;
    }
    return document.dump();
}

class StoreLooks : public ::testing::Test {
protected:
    // Parses whatever is currently stored under the main key, so it throws if the store wrote no
    // valid JSON.
    nlohmann::json storedRecord() { return nlohmann::json::parse(harness_.stored(kKey)); }

    StudioHarness harness_;
};

TEST_F(StoreLooks, FirstStartStoresNothing) {
    const auto store = harness_.makeStore();
    EXPECT_TRUE(store->presets().empty());
    for (const std::string& key : {kKey, kBefore, kUnresolved}) {
        EXPECT_FALSE(harness_.settings().contains(key)) << key;
    }
    EXPECT_EQ(store->segments().size(), 0u);
    EXPECT_FALSE(store->isStudio());
    EXPECT_EQ(store->barsPerSection(), 4);
    EXPECT_EQ(store->beatsPerSection(), 16);
    EXPECT_EQ(store->selectedSegment(), 0);
    EXPECT_EQ(store->detectedBPM(), std::nullopt);
}

// The store fills the appearances map by identity: the native favorite takes its look from the
// stored record, and "a", which has no stored look, gets the defaults for kFirstPreset.
TEST_F(StoreLooks, FavoritesWithoutALookBorrowTheStoredOne) {
    const int native = NativeEffects::defaultScene;
    harness_.library().toggleFavorite(native, std::nullopt);
    harness_.library().toggleFavorite(kFirstPreset, std::nullopt);
    // Favorites saved by an older version, without looks of their own.
    harness_.settings().remove(ProjectMPresets::kAppearancesKey);
    harness_.rebuildLibrary();
    harness_.storeText(
        kKey, record({{std::to_string(native), lookWithPalette(3)}},
                     nlohmann::json{{std::to_string(native), "native:" + std::to_string(native)}}));

    harness_.makeStore();
    const auto appearances =
        nlohmann::json::parse(harness_.stored(ProjectMPresets::kAppearancesKey));
    EXPECT_EQ(appearances.at("native:" + std::to_string(native)).get<VisualPreset>(),
              lookWithPalette(3));
    EXPECT_EQ(appearances.at("a").get<VisualPreset>(), VisualPreset::defaults(kFirstPreset));
}

// Index 17 is kept as it is, L becomes kFirstPreset ("a"), and L+2 is dropped. Every entry
// resolves, so the raw text goes to kBefore and kUnresolved stays absent.
TEST_F(StoreLooks, LegacyRecordsMigrateThroughTheCatalogueRules) {
    // No identities: indices from 31 on were the legacy presets a, b, c (c retired).
    const std::string saved = record({{"17", lookWithPalette(1)},
                                      {std::to_string(L), lookWithPalette(2)},
                                      {std::to_string(L + 2), lookWithPalette(3)}});
    harness_.storeText(kKey, saved);

    const auto store = harness_.makeStore();
    EXPECT_THAT(store->presets(),
                ElementsAre(Pair(17, lookWithPalette(1)), Pair(kFirstPreset, lookWithPalette(2))));
    EXPECT_EQ(harness_.stored(kBefore), saved);
    EXPECT_FALSE(harness_.settings().contains(kUnresolved));
    // Re-persisted with today's indices and their identities.
    const auto written = storedRecord();
    EXPECT_EQ(written.at("identities").at(std::to_string(kFirstPreset)), "a");
    EXPECT_TRUE(written.at("presets").contains(std::to_string(kFirstPreset)));
    EXPECT_FALSE(written.at("presets").contains(std::to_string(L)));
}

// Indices 600 and 700 both claim identity "d". The first look, with palette 1, lands on
// kFirstPreset+2 and the second is dropped. Because a look was lost, the raw record is copied to
// kUnresolved.
TEST_F(StoreLooks, CollidingLooksKeepTheFirstAndTheRawRecord) {
    const std::string saved = record(
        {{"600", lookWithPalette(1)}, {"700", lookWithPalette(2)}, {"19", lookWithPalette(4)}},
        nlohmann::json{{"600", "d"}, {"700", "d"}, {"19", "native:19"}});
    harness_.storeText(kKey, saved);

    const auto store = harness_.makeStore();
    EXPECT_EQ(harness_.stored(kUnresolved), saved);
    EXPECT_THAT(store->presets(), ElementsAre(Pair(19, lookWithPalette(4)),
                                              Pair(kFirstPreset + 2, lookWithPalette(1))));
    EXPECT_EQ(storedRecord().at("presets").size(), 2u);

    // The next start migrates cleanly and leaves the raw copy alone.
    harness_.settings().remove(kUnresolved);
    // The record was rewritten with one identity per index, so this start resolves everything and
    // writes no new copy.
    const auto again = harness_.makeStore();
    EXPECT_EQ(again->presets(), store->presets());
    EXPECT_FALSE(harness_.settings().contains(kUnresolved));
}

// "gone" matches nothing, so only the look at 40 is lost while "x" resolves to kFirstPreset+3.
// That single loss is still enough to copy the whole record to kUnresolved.
TEST_F(StoreLooks, UnresolvableLooksAreSalvagedOneByOne) {
    const std::string saved =
        record({{"23", lookWithPalette(1)}, {"40", lookWithPalette(2)}, {"41", lookWithPalette(3)}},
               nlohmann::json{{"23", "native:23"}, {"40", "gone"}, {"41", "x"}});
    harness_.storeText(kKey, saved);

    const auto store = harness_.makeStore();
    EXPECT_EQ(harness_.stored(kUnresolved), saved);
    EXPECT_THAT(store->presets(), ElementsAre(Pair(23, lookWithPalette(1)),
                                              Pair(kFirstPreset + 3, lookWithPalette(3))));
}

// A retired identity ("c") is dropped silently and makes no kUnresolved copy, unlike an unknown
// one; "b" resolves to kFirstPreset+1.
TEST_F(StoreLooks, RetiredLooksAreDroppedAndTheOthersKept) {
    harness_.storeText(kKey, record({{"20", lookWithPalette(1)}, {"21", lookWithPalette(2)}},
                                    nlohmann::json{{"20", "c"}, {"21", "b"}}));
    const auto store = harness_.makeStore();
    EXPECT_THAT(store->presets(), ElementsAre(Pair(kFirstPreset + 1, lookWithPalette(2))));
    EXPECT_FALSE(harness_.settings().contains(kUnresolved));
}

// The second start decodes a different record, but kBefore keeps the text from the first start.
TEST_F(StoreLooks, TheFirstDecodedRecordIsKeptOnce) {
    const std::string first = record({{"15", lookWithPalette(1)}});
    harness_.storeText(kKey, first);
    harness_.makeStore();
    harness_.storeText(kKey, record({{"16", lookWithPalette(2)}}));
    const auto store = harness_.makeStore();
    EXPECT_EQ(harness_.stored(kBefore), first);
    EXPECT_TRUE(store->presets().count(16));
}

// A record this version cannot read is kept whole before anything replaces it.
TEST_F(StoreLooks, UndecodableRecordsAreKeptAsideNotLost) {
    // Cases cover a non-numeric index, a missing presets map, a one-field look, "17" and "017"
    // naming the same index, a non-string identity, text that is not JSON and deep nesting.
    const std::string cases[] = {
        R"({"presets":{"seven":{}}})",
        R"({"identities":{}})",
        R"({"presets":{"7":{"speed":1}}})",
        R"({"presets":{"17":)" + nlohmann::json(lookWithPalette(1)).dump() + R"(,"017":)" +
            nlohmann::json(lookWithPalette(2)).dump() + "}}",
        R"({"presets":{},"identities":{"5":5}})",
        "not json",
        std::string(100, '[') + std::string(100, ']'),
    };
    for (const std::string& saved : cases) {
        // A fresh harness per case keeps keys written by an earlier case from leaking into the
        // next.
        StudioHarness harness;
        harness.storeText(kKey, saved);
        const auto store = harness.makeStore();
        EXPECT_TRUE(store->presets().empty()) << saved;
        EXPECT_EQ(harness.stored(kUnresolved), saved) << saved;
        EXPECT_FALSE(harness.settings().contains(kBefore)) << saved;

        // Saving writes a new main record; the kUnresolved copy must survive it so the unreadable
        // data is never overwritten.
        store->save(harness.render());
        EXPECT_EQ(harness.stored(kUnresolved), saved) << saved;
    }
    // A value of another type is kept as it is.
    StudioHarness harness;
    // A non-string value is copied to kUnresolved with its type kept, not converted to text.
    harness.settings().setString(kKey, "text");
    harness.makeStore();
    EXPECT_EQ(harness.settings().stringValue(kUnresolved), "text");
}

// haloCount 13 and palette 9 each fail validation, so only the look at 18 loads.
TEST_F(StoreLooks, InvalidLooksNeverLoad) {
    VisualPreset halos = lookWithPalette(1);
    halos.haloCount = 13;
    VisualPreset palette = lookWithPalette(9);
    harness_.storeText(kKey, record({{"15", halos}, {"16", palette}, {"18", lookWithPalette(2)}}));
    const auto store = harness_.makeStore();
    EXPECT_THAT(store->presets(), ElementsAre(Pair(18, lookWithPalette(2))));
}

// The first save stores the look for scene 17 and publishes once. The identical second save
// neither writes nor emits, and changing fog makes the third save write again.
TEST_F(StoreLooks, SavingAnUnchangedLookWritesNothing) {
    const auto store = harness_.makeStore();
    auto& render = harness_.render();
    render.setScene(17);
    QSignalSpy writes(&harness_.settings(), &SettingsStore::changed);
    QSignalSpy published(store.get(), &StudioStore::presetsChanged);
    store->save(render);
    store->save(render);
    EXPECT_EQ(writes.count(), 1);
    EXPECT_EQ(published.count(), 1);
    render.setFog(0.25f);
    store->save(render);
    EXPECT_EQ(writes.count(), 2);
    // Looks are named by decimal index strings, with their identities beside them.
    const auto written = storedRecord();
    EXPECT_EQ(written.at("presets").at("17").get<VisualPreset>(), render.look());
    EXPECT_EQ(written.at("identities").at("17"), "native:17");
    // Only two top-level members, presets and identities, are expected in the record.
    EXPECT_EQ(written.size(), 2u);
}

// Rotation -3.1 and haloCount 12 are kept exactly, in contrast to haloCount 13, which is rejected
// on load. Rebuilding the library in between shows the identities resolve against a fresh
// catalogue.
TEST_F(StoreLooks, LooksSurviveARestart) {
    LookTable looks = {{17, lookWithPalette(1)},
                       {kFirstPreset + 1, lookWithPalette(2, 0.25f)},
                       {kFirstPreset + 3, lookWithPalette(3, 1.0f)}};
    looks[17].rotation = -3.1f;
    looks[17].haloCount = 12;
    harness_.makeStore()->setPresets(looks);
    harness_.rebuildLibrary();
    EXPECT_EQ(harness_.makeStore()->presets(), looks);
    EXPECT_FALSE(harness_.settings().contains(kUnresolved));
}

// The NaN look stays in the in-memory table, but the stored text keeps its previous value.
TEST_F(StoreLooks, ALookThatCannotBeWrittenLeavesTheRecordAsItWas) {
    const auto store = harness_.makeStore();
    auto& render = harness_.render();
    render.setScene(17);
    store->save(render);
    const std::string before = harness_.stored(kKey);
    render.setFog(std::numeric_limits<float>::quiet_NaN());
    store->save(render);
    EXPECT_EQ(harness_.stored(kKey), before);
    EXPECT_TRUE(std::isnan(store->presets().at(17).fog));
}

// apply uses the stored look when there is one, otherwise defaults for the scene (25 here). apply
// with an explicit look changes only the renderer, and preset(render) reports that live look
// without storing it.
TEST_F(StoreLooks, ApplyWritesTheStoredLookOrTheDefaults) {
    const auto store = harness_.makeStore();
    auto& render = harness_.render();
    store->setPreset(12, lookWithPalette(3));
    render.setScene(12);
    store->apply(render);
    EXPECT_EQ(render.look(), lookWithPalette(3));
    render.setScene(25);
    store->apply(render);
    EXPECT_EQ(render.look(), VisualPreset::defaults(25));
    store->apply(lookWithPalette(4), render);
    EXPECT_EQ(render.look(), lookWithPalette(4));
    EXPECT_FALSE(store->presets().count(25));
    EXPECT_EQ(store->preset(render), lookWithPalette(4));
}

// randomize leaves strobeEnabled as it was and stores the new look under the current scene; reset
// stores the scene defaults.
TEST_F(StoreLooks, ResetAndRandomizeStoreTheNewLook) {
    const auto store = harness_.makeStore();
    auto& render = harness_.render();
    render.setScene(12);
    render.setStrobeEnabled(true);
    store->randomize(render);
    EXPECT_TRUE(render.strobeEnabled());
    EXPECT_TRUE(render.look().isValid());
    EXPECT_EQ(store->presets().at(12), render.look());
    store->reset(render);
    EXPECT_EQ(render.look(), VisualPreset::defaults(12));
    EXPECT_EQ(store->presets().at(12), VisualPreset::defaults(12));
}

// One call updates every available scene with a single settings write. Out-of-range values are
// clamped: chaos 2 becomes 1.0, motionSpeed 0 becomes speed 0.05, and strobeStrength 0.01 becomes
// 0.1.
TEST_F(StoreLooks, CommonSettingsReachEveryAvailableVisualizer) {
    const auto store = harness_.makeStore();
    auto& render = harness_.render();
    render.setScene(kFirstPreset);
    render.setBrightness(1.3f);
    store->setPreset(15, lookWithPalette(2, 0.2f));

    CommonSettings settings;
    settings.chaos = 2;
    settings.motionSpeed = 0;
    settings.strobeEnabled = true;
    settings.strobeStrength = 0.01f;
    QSignalSpy writes(&harness_.settings(), &SettingsStore::changed);
    store->applyCommonSettings(settings, render);
    EXPECT_EQ(writes.count(), 1);

    const auto& available = harness_.library().catalogue().availableScenes();
    ASSERT_EQ(store->presets().size(), available.size());
    for (const int scene : available) {
        const VisualPreset& look = store->presets().at(scene);
        EXPECT_EQ(look.chaos, 1.0f) << scene;
        EXPECT_EQ(look.speed, 0.05f) << scene;
        EXPECT_TRUE(look.strobeEnabled) << scene;
        EXPECT_EQ(look.strobeStrength, 0.1f) << scene;
    }
    // The rest of each look stays its own, the live one included.
    EXPECT_EQ(store->presets().at(15).palette, 2);
    // The live scene's look is taken from the renderer, so brightness 1.3 set there survives.
    // Scenes with no stored look start from their defaults, which is why defaultScene keeps its
    // default zoomSpeed.
    EXPECT_EQ(store->presets().at(kFirstPreset).brightness, 1.3f);
    EXPECT_EQ(render.chaos(), 1.0f);
    EXPECT_EQ(render.brightness(), 1.3f);
    EXPECT_EQ(store->presets().at(NativeEffects::defaultScene).zoomSpeed,
              VisualPreset::defaults(NativeEffects::defaultScene).zoomSpeed);
}

// An empty request, or one with any non-finite field, is ignored whole, even when its other fields
// are valid. Nothing is stored and the renderer is left untouched.
TEST_F(StoreLooks, CommonSettingsIgnoreNonFiniteOrEmptyRequests) {
    const auto store = harness_.makeStore();
    auto& render = harness_.render();
    const VisualPreset before = render.look();
    const float kNaN = std::numeric_limits<float>::quiet_NaN();
    const float kInf = std::numeric_limits<float>::infinity();
    const CommonSettings ignored[] = {
        {},
        {kNaN, 1.0f, std::nullopt, true, std::nullopt, std::nullopt},
        {std::nullopt, std::nullopt, std::nullopt, std::nullopt, kInf, std::nullopt},
        {0.5f, std::nullopt, std::nullopt, std::nullopt, std::nullopt, -kInf},
    };
    for (const CommonSettings& settings : ignored) {
        store->applyCommonSettings(settings, render);
        EXPECT_TRUE(store->presets().empty());
        EXPECT_EQ(render.look(), before);
    }
}

// The static migration reports errors instead of salvaging looks. A negative index gives
// kInvalidIndex followed by the index and a period, and two indices sharing "native:12" give
// kCorruptFile.
TEST_F(StoreLooks, MigratedPresetsReportTheCatalogueMessage) {
    const auto& catalogue = harness_.library().catalogue();
    const LookTable looks = {{-4, lookWithPalette(1)}};
    const auto result = StudioStore::migratedPresets(looks, std::nullopt, catalogue);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().message, std::string(strings::library::kInvalidIndex) + "-4.");
    const auto colliding =
        StudioStore::migratedPresets({{1, lookWithPalette(1)}, {2, lookWithPalette(2)}},
                                     IdentityTable{{1, "native:12"}, {2, "native:12"}}, catalogue);
    ASSERT_FALSE(colliding);
    EXPECT_EQ(colliding.error().message, text::kCorruptFile);
}

}  // namespace
}  // namespace tess
