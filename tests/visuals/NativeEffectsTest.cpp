/*
 * Checks the static table of native effects that NativeEffects exposes: how many entries of each
 * kind there are, which entries are retired and what replaces them, the categories, the id
 * orderings, the coaster variants, the shader names, the looks and the slider labels. Small
 * helpers build the expected data. range and join assemble index lists, baseNameOf derives a
 * shader name from a display name, and fileRows holds one expected row per shader file, which two
 * tests share. Every test only reads NativeEffects' static data and builds its own expectations,
 * so the tests share no state and may run in any order.
 */
#include "visuals/NativeEffects.h"
#include "visuals/OriginalGeometry.h"
#include "visuals/SceneId.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace tess {
namespace {

using namespace std::string_view_literals;

// Both ends are included, so range(15, 21) yields the seven values 15 to 21. If first is greater
// than last, the result is empty.
std::vector<int> range(int first, int last) {
    std::vector<int> result;
    for (int i = first; i <= last; ++i) {
        result.push_back(i);
    }
    return result;
}

// Concatenates the parts in the order given, without sorting and without removing duplicates, so
// expected lists keep the order in which they are written.
std::vector<int> join(std::initializer_list<std::vector<int>> parts) {
    std::vector<int> result;
    for (const auto& part : parts) {
        result.insert(result.end(), part.begin(), part.end());
    }
    return result;
}

// Indexes all() directly, so callers must keep index within [0, count). The tests call it only
// with loop indices below count or with listed ids they expect to exist.
const NativeEffect& at(int index) {
    return NativeEffects::all()[static_cast<std::size_t>(index)];
}

// Each index counts once, as either retired or active. Retired entries skip the later tallies, so
// the shader and coaster counts cover active entries only. The totals must agree: 336 + 120 = 456
// entries, and 17 + 14 = 31 = legacyCount.
TEST(NativeEffects, CountsOfEachKindOfEntry) {
    int active = 0, retired = 0, legacyActive = 0, legacyRetired = 0, shaderScenes = 0,
        coasters = 0;
    for (int i = 0; i < NativeEffects::count; ++i) {
        const NativeEffect& entry = at(i);
        if (entry.isRetired()) {
            ++retired;
            // An entry is legacy by position alone: its index is below legacyCount.
            legacyRetired += i < NativeEffects::legacyCount ? 1 : 0;
            continue;
        }
        ++active;
        legacyActive += i < NativeEffects::legacyCount ? 1 : 0;
        shaderScenes += entry.kind == SceneKind::shader ? 1 : 0;
        // Coasters are counted by index from firstCoaster to the end, which is 456 − 390 = 66
        // indices. The tally reaches 66 only if every one of them is active.
        coasters += i >= NativeEffects::firstCoaster ? 1 : 0;
    }
    EXPECT_EQ(NativeEffects::all().size(), 456u);
    EXPECT_EQ(active, 336);
    EXPECT_EQ(retired, 120);
    EXPECT_EQ(legacyActive, 17);
    EXPECT_EQ(legacyRetired, 14);
    EXPECT_EQ(shaderScenes, 319);
    EXPECT_EQ(coasters, 66);
    EXPECT_EQ(NativeEffects::activeIDs().size(), 336u);
    EXPECT_EQ(NativeEffects::activeCount, 336);
    EXPECT_EQ(NativeEffects::legacyCount, 31);
    EXPECT_EQ(NativeEffects::firstCoaster, 390);
    EXPECT_EQ(NativeEffects::defaultScene, 101);
}

TEST(NativeEffects, SpatialAndGeometryListsComeFromTheRows) {
    const auto spatial = NativeEffects::spatialScenes();
    const auto geometry = NativeEffects::geometryScenes();
    EXPECT_EQ(std::vector<int>(spatial.begin(), spatial.end()),
              (std::vector<int>{10, 12, 22, 23, 24, 25, 26, 27, 28, 29}));
    // range(15, 21) is exactly the indices that ActiveLegacyScenesInFull expects to be of the
    // geometry kind.
    EXPECT_EQ(std::vector<int>(geometry.begin(), geometry.end()), range(15, 21));
    // A retired index is in neither list, whatever it drew once.
    EXPECT_EQ(std::find(spatial.begin(), spatial.end(), 4), spatial.end());
    // A spatial scene always carries a shader name, which matches the invariant that the shader
    // field is set for both the spatial and the shader kinds.
    for (const int scene : spatial) {
        EXPECT_TRUE(at(scene).shader) << scene;
    }
}

TEST(SceneId, TellsNativeScenesFromPresets) {
    struct Case {
        int index;
        bool native;
        bool preset;
        std::optional<int> position;
    };
    // Negative indices are neither native nor preset. Indices 0 to 455 are native. From 456 on, an
    // index is a preset at position index − 456, so 500 gives position 44. Only presets have a
    // position.
    const Case cases[] = {{-1, false, false, std::nullopt},
                          {0, true, false, std::nullopt},
                          {455, true, false, std::nullopt},
                          {456, false, true, 0},
                          {500, false, true, 44}};
    for (const Case& c : cases) {
        const SceneId id(c.index);
        EXPECT_EQ(id.isNative(), c.native) << c.index;
        EXPECT_EQ(id.isPreset(), c.preset) << c.index;
        EXPECT_EQ(id.presetPosition(), c.position) << c.index;
    }
    // preset() goes the other way: position 3 maps to 456 + 3 = 459.
    EXPECT_EQ(SceneId::preset(3).index(), 459);
}

TEST(NativeEffects, EveryEntryKeepsTheInvariants) {
    const auto files = NativeEffects::shaderFiles();
    std::set<std::string_view> names;
    for (int i = 0; i < NativeEffects::count; ++i) {
        SCOPED_TRACE(i);
        const NativeEffect& entry = at(i);
        // Names must be unique across all 456 entries, including retired ones, because set::insert
        // reports false on a repeat.
        EXPECT_TRUE(names.insert(entry.name).second) << "duplicate name " << entry.name;
        EXPECT_FALSE(entry.icon.empty());
        // The file is set exactly for shader scenes, and the shader name for both shader and
        // spatial scenes. A geometry scene therefore has neither.
        EXPECT_EQ(entry.file.has_value(), entry.kind == SceneKind::shader);
        EXPECT_EQ(entry.shader.has_value(),
                  entry.kind == SceneKind::shader || entry.kind == SceneKind::spatial);
        // An empty category marks a retired entry, and every active entry has a category.
        EXPECT_EQ(entry.category.empty(), entry.isRetired());
        if (entry.replacement) {
            // A retired entry must equal what NativeEffect::retired builds from its name, icon and
            // replacement, so no other field of a retired entry may differ. It must also point at
            // an active entry, so one resolution step always reaches an active scene.
            EXPECT_EQ(entry, NativeEffect::retired(entry.name, entry.icon, *entry.replacement));
            ASSERT_GE(*entry.replacement, 0);
            ASSERT_LT(*entry.replacement, NativeEffects::count);
            EXPECT_FALSE(at(*entry.replacement).isRetired());
            continue;
        }
        // Among active entries, the kind is shader exactly from legacyCount on. Legacy indices 0
        // to 30 are therefore spatial or geometry, and every later active index is a shader scene.
        EXPECT_EQ(entry.kind == SceneKind::shader, i >= NativeEffects::legacyCount);
        if (entry.file) {
            // A shader scene's file must be one of the files listed by shaderFiles() and must end
            // in .glsl.
            EXPECT_NE(std::find(files.begin(), files.end(), *entry.file), files.end());
            EXPECT_TRUE(entry.file->ends_with(".glsl"));
        }
    }
}

TEST(NativeEffects, RetiredEntriesNameTheirReplacements) {
    // Retired ids are grouped by the replacement they resolve to. The first group sends 105 ids to
    // the default scene 101.
    const std::vector<std::pair<std::vector<int>, int>> table = {
        {join({{4, 14},
               range(34, 41),
               {44, 45, 49},
               range(51, 59),
               {62, 63},
               range(65, 71),
               {73},
               range(75, 78),
               {82, 87, 89, 90},
               range(93, 97),
               {99, 108, 115, 116, 126, 128},
               range(134, 140),
               range(142, 175),
               {177, 181, 186, 190, 191},
               range(194, 196),
               range(198, 200),
               {217, 219}}),
         101},
        {{2, 8, 30}, 22},
        {{1, 13}, 10},
        {{3, 6}, 29},
        {{262, 277}, 270},
        {{11}, 15},
        {{7}, 17},
        {{0}, 20},
        {{5}, 23},
        {{9}, 25},
        {{324}, 320},
    };
    // A map keyed by id. If an id were listed twice, the second entry would overwrite the first
    // and the size would fall below 120, so the size check also catches repeats.
    std::map<int, int> expected;
    for (const auto& [ids, replacement] : table) {
        for (const int id : ids) {
            expected[id] = replacement;
        }
    }
    ASSERT_EQ(expected.size(), 120u);
    EXPECT_EQ(expected.at(4), 101);
    // The ten smaller groups hold 3 + 2 + 2 + 2 + 1 + 1 + 1 + 1 + 1 + 1 = 15 ids, and 105 + 15
    // gives the 120 asserted above.
    EXPECT_EQ(table.front().first.size(), 105u);
    // Every index is compared, so an active entry must have no replacement and a retired one must
    // have exactly the listed replacement.
    for (int i = 0; i < NativeEffects::count; ++i) {
        const auto it = expected.find(i);
        const std::optional<int> want =
            it == expected.end() ? std::nullopt : std::optional<int>(it->second);
        EXPECT_EQ(at(i).replacement, want) << "index " << i;
    }
}

TEST(NativeEffects, LookupsAtTheBoundaries) {
    // effect() returns nothing outside [0, count). Index 0 exists but is retired: it keeps its
    // name, resolves to 20, and has no shader.
    EXPECT_FALSE(NativeEffects::effect(-1));
    EXPECT_FALSE(NativeEffects::effect(456));
    const auto first = NativeEffects::effect(0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->name, "Prism Wake");
    EXPECT_EQ(first->replacement, 20);
    EXPECT_FALSE(first->shader);
    const auto last = NativeEffects::effect(455);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->name, "Fractal Double Helix Coaster");

    struct Case {
        int index;
        int resolved;
        bool retired;
    };
    // resolved() returns the replacement for a retired index and the index itself otherwise, even
    // for negative or out-of-range indices such as -5 and 500. isRetired() is false out of range.
    for (const Case& c : std::vector<Case>{{0, 20, true},
                                           {4, 101, true},
                                           {20, 20, false},
                                           {30, 22, true},
                                           {31, 31, false},
                                           {324, 320, true},
                                           {455, 455, false},
                                           {456, 456, false},
                                           {500, 500, false},
                                           {-1, -1, false},
                                           {-5, -5, false}}) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(NativeEffects::resolved(c.index), c.resolved);
        EXPECT_EQ(NativeEffects::isRetired(c.index), c.retired);
    }
    // Starting beyond both ends, resolving twice must give the same result as resolving once, and
    // that result is never retired. This holds because each replacement is active.
    for (int i = -3; i < 460; ++i) {
        const int once = NativeEffects::resolved(i);
        EXPECT_EQ(NativeEffects::resolved(once), once) << i;
        EXPECT_FALSE(NativeEffects::isRetired(once)) << i;
    }
}

TEST(NativeEffects, CategoriesFollowFileOrLegacyIndex) {
    // Retired indices take their replacement's category: 4 resolves to 101 (Tunnels), 1 to 10
    // (Liquid & flow) and 324 to 320 (Dancer). Out-of-range indices fall into "Other native".
    const std::vector<std::pair<int, std::string_view>> table = {
        {0, "Geometric"},        {4, "Tunnels"},          {60, "Fractal"},
        {61, "Fractal"},         {47, "Geometric"},       {64, "Geometric"},
        {456, "Other native"},   {-1, "Other native"},    {10, "Liquid & flow"},
        {23, "Liquid & flow"},   {12, "Nature & space"},  {16, "Nature & space"},
        {15, "Geometric"},       {17, "Waveform"},        {18, "Waveform"},
        {24, "Waveform"},        {19, "Particles"},       {28, "Particles"},
        {22, "Tunnels"},         {29, "Tunnels"},         {31, "Liquid & flow"},
        {340, "Liquid & flow"},  {373, "Liquid & flow"},  {32, "Geometric"},
        {50, "Particles"},       {42, "Nature & space"},  {350, "Nature & space"},
        {382, "Nature & space"}, {100, "Tunnels"},        {117, "Tunnels"},
        {220, "Tunnels"},        {245, "Tunnels"},        {300, "Tunnels"},
        {310, "Tunnels"},        {314, "Tunnels"},        {365, "Tunnels"},
        {453, "Tunnels"},        {141, "Drive & flight"}, {201, "Drive & flight"},
        {330, "Drive & flight"}, {370, "Drive & flight"}, {176, "Dancer"},
        {184, "Dancer"},         {210, "Dancer"},         {280, "Dancer"},
        {320, "Dancer"},         {324, "Dancer"},         {360, "Fractal"},
        {1, "Liquid & flow"},    {262, "Tunnels"},
    };
    for (const auto& [index, category] : table) {
        EXPECT_EQ(NativeEffects::category(index), category) << index;
    }
    for (int i = 0; i < NativeEffects::count; ++i) {
        // Retired entries have an empty category field of their own, so category() must look them
        // up through resolved().
        EXPECT_EQ(NativeEffects::category(i), NativeEffects::category(NativeEffects::resolved(i)));
    }

    std::map<std::string_view, int> counts;
    for (const int id : NativeEffects::activeIDs()) {
        ++counts[NativeEffects::category(id)];
    }
    // The counts sum to 182 + 51 + 29 + 24 + 23 + 10 + 7 + 7 + 3 = 336, so every active id falls
    // into one of these nine categories and none into "Other native".
    const std::map<std::string_view, int> expected = {
        {"Tunnels", 182},       {"Dancer", 51},         {"Liquid & flow", 29},
        {"Nature & space", 24}, {"Drive & flight", 23}, {"Geometric", 10},
        {"Particles", 7},       {"Fractal", 7},         {"Waveform", 3}};
    EXPECT_EQ(counts, expected);
}

TEST(NativeEffects, NamesInIndexOrder) {
    // names() has one name per index, retired indices included, so it is indexed by scene index
    // directly.
    const std::vector<std::string> names = NativeEffects::names();
    ASSERT_EQ(names.size(), 456u);
    // Entry 309's name is written as raw bytes, split into two literals so that the hex escape
    // stops before the "b". baseNameOf folds those bytes when it derives the shader name.
    const std::vector<std::pair<int, std::string>> table = {{0, "Prism Wake"},
                                                            {101, "LED Corridor"},
                                                            {309,
                                                             "M\xC3\xB6"
                                                             "bius Ride"},
                                                            {323, "Jacob's Ladder"},
                                                            {389, "Einstein Ring II"},
                                                            {390, "Plasma Bore Coaster"},
                                                            {455, "Fractal Double Helix Coaster"}};
    for (const auto& [index, name] : table) {
        EXPECT_EQ(names[static_cast<std::size_t>(index)], name);
    }
    // Each OriginalGeometry scene value doubles as an index into the names list, and its title
    // must match the name stored there.
    for (const OriginalGeometry::Scene scene : OriginalGeometry::allScenes()) {
        EXPECT_EQ(names[static_cast<std::size_t>(scene)], OriginalGeometry::title(scene));
    }
}

TEST(NativeEffects, ActiveIDsAscendingWithoutRetired) {
    const auto ids = NativeEffects::activeIDs();
    // is_sorted together with no equal neighbours means the ids strictly ascend. The first three
    // are 10, 12 and 15 because 0 to 9, 11, 13 and 14 are all retired.
    EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
    EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end());
    for (const int id : ids) {
        EXPECT_FALSE(NativeEffects::isRetired(id));
    }
    EXPECT_EQ(std::vector<int>(ids.begin(), ids.begin() + 3), (std::vector<int>{10, 12, 15}));
    // activeScenes() must hold the same ids in the same order as activeIDs().
    EXPECT_TRUE(std::equal(NativeEffects::activeScenes().begin(),
                           NativeEffects::activeScenes().end(), ids.begin(), ids.end()));
}

// A sorted copy, so that two orderings can be compared as sets of ids regardless of their order.
std::vector<int> sorted(std::span<const int> ids) {
    std::vector<int> result(ids.begin(), ids.end());
    std::sort(result.begin(), result.end());
    return result;
}

TEST(NativeEffects, LibraryOrderPutsEachCoasterAfterItsSource) {
    const auto order = NativeEffects::libraryOrder();
    // The library order is a permutation of the 336 active ids, with each coaster placed right
    // after its source.
    ASSERT_EQ(order.size(), 336u);
    EXPECT_EQ(sorted(order), sorted(NativeEffects::activeIDs()));
    EXPECT_EQ(std::vector<int>(order.begin(), order.begin() + 3), (std::vector<int>{10, 12, 15}));
    // Around 98 the order runs 98, then 100 (99 is retired), then coaster 390 after its source
    // 100, then coaster 391 after 101, and so on. So coasterSources() must begin with 100, 101,
    // 105 and 106.
    const std::vector<int> prefixAround100 = {98,  100, 390, 101, 391, 102,
                                              103, 104, 105, 392, 106, 393};
    const auto at98 = std::find(order.begin(), order.end(), 98);
    ASSERT_NE(at98, order.end());
    EXPECT_TRUE(std::equal(prefixAround100.begin(), prefixAround100.end(), at98));
    const auto sources = NativeEffects::coasterSources();
    for (std::size_t k = 0; k < sources.size(); ++k) {
        const auto source = std::find(order.begin(), order.end(), sources[k]);
        ASSERT_NE(source, order.end());
        ASSERT_NE(source + 1, order.end());
        // The k-th source is followed at once by index firstCoaster + k, so coasterSources() and
        // the coaster indices line up one to one.
        EXPECT_EQ(*(source + 1), NativeEffects::firstCoaster + static_cast<int>(k));
    }
    // Apart from the coasters, the order is ascending.
    std::vector<int> withoutCoasters;
    // Once the coasters at or above firstCoaster are dropped, what remains must be plain ascending
    // index order.
    std::copy_if(order.begin(), order.end(), std::back_inserter(withoutCoasters),
                 [](int id) { return id < NativeEffects::firstCoaster; });
    EXPECT_TRUE(std::is_sorted(withoutCoasters.begin(), withoutCoasters.end()));
}

TEST(NativeEffects, TimelineOrderHoldsEveryActiveIdOnce) {
    // The timeline order holds the same 336 ids as activeIDs(), each exactly once. It starts at
    // the default scene 101 and ends at 259.
    const auto order = NativeEffects::timelineOrder();
    ASSERT_EQ(order.size(), 336u);
    EXPECT_EQ(sorted(order), sorted(NativeEffects::activeIDs()));
    EXPECT_EQ(std::vector<int>(order.begin(), order.begin() + 4),
              (std::vector<int>{101, 425, 201, 91}));
    EXPECT_EQ(order.back(), 259);
}

TEST(NativeEffects, CoasterVariantsCopyTheirSource) {
    const auto sources = NativeEffects::coasterSources();
    // 66 sources for the 66 coaster indices, all distinct, so no scene has two coasters.
    ASSERT_EQ(sources.size(), 66u);
    EXPECT_EQ(std::set<int>(sources.begin(), sources.end()).size(), 66u);
    for (std::size_t k = 0; k < sources.size(); ++k) {
        const NativeEffect& source = at(sources[k]);
        const NativeEffect& coaster = at(NativeEffects::firstCoaster + static_cast<int>(k));
        SCOPED_TRACE(coaster.name);
        ASSERT_TRUE(source.shader);
        // A coaster's name is its source's name with " Coaster" appended, and its shader name is
        // the source's shader name with "Coaster" appended.
        EXPECT_EQ(std::string(coaster.name), std::string(source.name) + " Coaster");
        // value_or("") makes a coaster without a shader fail the comparison instead of
        // dereferencing an empty optional.
        EXPECT_EQ(std::string(coaster.shader.value_or("")),
                  std::string(*source.shader) + "Coaster");
        // With the name and shader copied back from the source, the coaster must equal the source.
        // So every other field, including file, look and labels, is shared.
        NativeEffect renamed = coaster;
        renamed.name = source.name;
        renamed.shader = source.shader;
        EXPECT_EQ(renamed, source);
    }
    // Coaster 391 follows source 101, whose shader name is ledCorridor, which gives
    // ledCorridorCoaster.
    EXPECT_EQ(at(391).shader, "ledCorridorCoaster"sv);
    EXPECT_EQ(at(421).shader, "liquidLabyrinthCoaster"sv);
    EXPECT_EQ(at(422).shader, "celestialCoilCoaster"sv);
}

// The base name the scene's display name gives: words in lower camel case, apostrophes dropped,
// accents folded, a leading all-capital word lower-cased whole.
std::string baseNameOf(std::string name) {
    // Built afresh rather than replaced in place: the same string as source and destination of
    // a replace is what GCC 12's overlap analysis cannot follow.
    std::string folded;
    // The two-byte sequence is folded into a single 'o' and its second byte is skipped, so
    // "M\xC3\xB6bius Ride" becomes "Mobius Ride" and in the end mobiusRide.
    for (std::size_t at = 0; at < name.size(); ++at) {
        if (name.compare(at, 2, "\xC3\xB6") == 0) {
            folded += 'o';
            ++at;
            continue;
        }
        folded += name[at];
    }
    name = std::move(folded);
    // Apostrophes are dropped before splitting, so "Jacob's Ladder" becomes "Jacobs Ladder" and
    // then jacobsLadder.
    std::erase(name, '\'');
    std::vector<std::string> words;
    std::string word;
    // The appended space flushes the last word. Runs of spaces produce no empty word, so part[0]
    // below always exists.
    for (const char c : name + " ") {
        if (c == ' ') {
            if (!word.empty()) {
                words.push_back(word);
            }
            word.clear();
        } else {
            word += c;
        }
    }
    std::string result;
    for (std::size_t w = 0; w < words.size(); ++w) {
        std::string part = words[w];
        // A first word made entirely of capitals is lower-cased whole, so "LED Corridor" gives
        // ledCorridor. Any other first word loses only its initial capital. Later words keep their
        // inner letters, so "II" stays "II", as in cascadeClimbII.
        if (w == 0) {
            const bool allCapitals =
                std::all_of(part.begin(), part.end(), [](char c) { return std::isupper(c); });
            if (allCapitals) {
                std::transform(part.begin(), part.end(), part.begin(), ::tolower);
            } else {
                part[0] = static_cast<char>(std::tolower(part[0]));
            }
        } else {
            part[0] = static_cast<char>(std::toupper(part[0]));
        }
        result += part;
    }
    return result;
}

TEST(NativeEffects, ShaderBaseNamesFollowDisplayNames) {
    const std::map<int, std::string_view> exceptions = {{226, "velvetVoyage"},
                                                        {260, "liquidLabyrinth"},
                                                        {263, "celestialCoil"},
                                                        {358, "cosmicWeb"},
                                                        {388, "cosmicWebII"}};
    // Only the shader era is checked here, from legacyCount up to the coasters. Coasters are
    // covered by CoasterVariantsCopyTheirSource, and retired entries are skipped because they
    // carry no shader.
    for (int i = NativeEffects::legacyCount; i < NativeEffects::firstCoaster; ++i) {
        const NativeEffect& entry = at(i);
        if (entry.isRetired()) {
            continue;
        }
        // Five entries have shader names that do not follow their display names and are given here
        // in full.
        const auto exception = exceptions.find(i);
        const std::string expected = exception != exceptions.end()
                                         ? std::string(exception->second)
                                         : baseNameOf(std::string(entry.name));
        EXPECT_EQ(entry.shader.value_or(""), expected) << i;
    }
    EXPECT_EQ(at(101).shader, "ledCorridor"sv);
    EXPECT_EQ(at(309).shader, "mobiusRide"sv);
    EXPECT_EQ(at(323).shader, "jacobsLadder"sv);
    EXPECT_EQ(at(370).shader, "cascadeClimbII"sv);
}

TEST(NativeEffects, ActiveLegacyScenesInFull) {
    struct Row {
        int index;
        std::string_view name, icon, sizeLabel;
        bool travels;
        int palette;
        float size, brightness, fog, zoom;
    };
    // The active legacy rows, one for each of the 17 counted above. Only the per-row fields appear
    // here, and the look fields common to all rows are filled in below.
    const std::vector<Row> rows = {
        {10, "Aurora Fold", "sun.horizon", "Particle size", true, 4, 1, 1.4f, 0.3f, 1},
        {12, "Pearl Terrain", "circle.hexagongrid", "Particle size", true, 3, 1, 1.2f, 0.4f, 1},
        {15, "Lotus Resonance", "asterisk", "Particle size", false, 2, 1, 2.0f, 0.5f, 1},
        {16, "Orbit Loom", "atom", "Particle size", false, 3, 1, 2.0f, 0.5f, 1},
        {17, "Silk Current", "wave.3.right", "Particle size", false, 1, 1, 1.9f, 0.5f, 1},
        {18, "Double Twist", "infinity", "Particle size", false, 0, 1.6f, 1.7f, 0.5f, 1.05f},
        {19, "Arc Spray", "burst", "Particle size", false, 2, 1.6f, 1.8f, 0.5f, 1.05f},
        {20, "Signal Tiles", "square.grid.3x3", "Particle size", false, 3, 1, 1.8f, 0.5f, 1},
        {21, "Resonant Shell", "snowflake", "Particle size", false, 4, 1, 1.3f, 0.5f, 1},
        {22, "Octagon Vault", "circle.hexagonpath", "Line width", true, 1, 1, 1.2f, 0.5f, 1},
        {23, "Mercury Fold", "drop", "Surface thickness", false, 3, 1, 1.2f, 0.5f, 1},
        {24, "Voltage Weave", "bolt.horizontal", "Particle size", true, 0, 1, 1.0f, 0.5f, 1},
        {25, "Ink Cyclone", "tornado", "Particle size", true, 2, 1, 1.0f, 0.5f, 1},
        {26, "Prism Rain", "rainbow", "Particle size", true, 1, 1, 1.3f, 0.5f, 1},
        {27, "Monolith Rush", "cube", "Particle size", true, 3, 1, 1.2f, 0.5f, 1},
        {28, "Halo Engine", "circle.dotted.circle", "Ring thickness", true, 2, 1, 1.3f, 0.5f, 1},
        {29, "Tidal Glass", "water.waves", "Particle size", true, 3, 1, 1.1f, 0.5f, 1},
    };
    for (const Row& row : rows) {
        // Only entry 23 has a detail label.
        const std::optional<std::string_view> detail =
            row.index == 23 ? std::optional<std::string_view>("Liquid detail") : std::nullopt;
        // Legacy looks differ from shader looks: zoomSpeed is 1.5 and chaos is 0.5, where
        // LooksOfShaderScenes expects 0.6 for shader scenes.
        const NativeEffect::Look look{.palette = row.palette,
                                      .size = row.size,
                                      .speed = 1,
                                      .zoomSpeed = 1.5f,
                                      .brightness = row.brightness,
                                      .fog = row.fog,
                                      .detail = 0.6f,
                                      .chaos = 0.5f,
                                      .zoom = row.zoom};
        const NativeEffect& entry = at(row.index);
        SCOPED_TRACE(row.index);
        EXPECT_EQ(entry.name, row.name);
        EXPECT_EQ(entry.icon, row.icon);
        EXPECT_EQ(entry.sizeLabel, row.sizeLabel);
        EXPECT_EQ(entry.detailLabel, detail);
        EXPECT_EQ(entry.travels, row.travels);
        EXPECT_EQ(entry.look, look);
        EXPECT_EQ(entry.kind,
                  row.index >= 15 && row.index <= 21 ? SceneKind::geometry : SceneKind::spatial);
        // Entry 28 alone drives the halo count through its detail lane, and every other legacy row
        // uses the liquid-detail lane.
        EXPECT_EQ(entry.detailLane,
                  row.index == 28 ? DetailLane::haloCount : DetailLane::liquidDetail);
    }
}

TEST(NativeEffects, DefaultSceneInFull) {
    // Built through the same shaderScene and inCategory calls as a table row. Look fields not
    // named here keep Look's defaults, and the whole entry is compared through its equality
    // operator.
    const NativeEffect expected =
        NativeEffect::shaderScene(
            "LED Corridor", "square.grid.4x3.fill", "ledCorridor", "NativeTunnels.glsl",
            "Pixel size", std::nullopt, true,
            {.palette = 1, .zoomSpeed = 1.4f, .brightness = 1.15f, .fog = 0.4f})
            .inCategory("Tunnels");
    EXPECT_EQ(at(NativeEffects::defaultScene), expected);
}

// One row per shader file: its own entries, what they travel, their size label ("" where each
// entry names its own), the zoom speed of the fixed looks (< 0 for first-generation looks) and
// per-entry overrides of zoom speed and brightness.
struct FileRow {
    std::string_view file;
    // Own entries below firstCoaster, in ascending order, exactly as the scan in
    // ShaderFilesHoldTheirEntries collects them.
    std::vector<int> entries;
    // Coaster indices whose file is this one. They are checked for file, travels and size label
    // but are not part of entries.
    std::vector<int> coasters;
    bool travels;
    std::string_view sizeLabel;
    // A negative value marks first-generation looks, which are only bounded. Zero is a real zoom
    // speed, used by the MaterialII and CosmosII rows.
    float zoomSpeed;
    // Per-entry zoom speeds that replace the row's value, so that 203 expects 1.5 and 201 expects
    // the row's 1.0.
    std::map<int, float> zoomSpeeds;
    std::map<int, float> brightness;
};

// The rows must appear in the same order as shaderFiles(), because the test compares them index by
// index.
std::vector<FileRow> fileRows() {
    const float firstGeneration = -1;
    return {
        {"NativeFlow.glsl",
         join({{31, 33}, range(79, 81), range(83, 85)}),
         {},
         true,
         "",
         firstGeneration,
         {},
         {}},
        {"NativeStructure.glsl", {32, 72, 74, 92, 98}, {}, true, "", firstGeneration, {}, {}},
        {"NativeGeometry.glsl", {47, 60, 61, 64}, {}, true, "", firstGeneration, {}, {}},
        {"NativeParticles.glsl", {50, 86, 88, 91}, {}, true, "", firstGeneration, {}, {}},
        {"NativeNature.glsl", {42, 43, 46, 48}, {}, true, "", firstGeneration, {}, {}},
        {"NativeTunnels.glsl",
         join({range(100, 107), range(109, 114)}),
         range(390, 398),
         true,
         "",
         firstGeneration,
         {},
         {}},
        {"NativeWormholes.glsl",
         join({range(117, 125), {127}, range(129, 133)}),
         range(399, 410),
         true,
         "",
         firstGeneration,
         {},
         {}},
        {"NativeDrive.glsl", {141}, {}, true, "Trail width", firstGeneration, {}, {}},
        {"NativeDance.glsl",
         join({{176}, range(178, 180), {182, 183}}),
         {},
         true,
         "",
         firstGeneration,
         {},
         {}},
        {"NativeRave.glsl",
         join({{184, 185}, range(187, 189), {192, 193, 197}}),
         {},
         true,
         "",
         firstGeneration,
         {},
         {}},
        {"NativeExpansionDrive.glsl",
         range(201, 209),
         {},
         true,
         "Structure scale",
         1.0f,
         {{202, 1.1f}, {207, 1.1f}, {204, 1.2f}, {206, 1.2f}, {209, 1.2f}, {203, 1.5f}},
         {}},
        {"NativeExpansionDance.glsl",
         join({range(210, 216), {218}}),
         {},
         false,
         "Form scale",
         0.6f,
         {},
         {{210, 1.3f},
          {211, 1.3f},
          {212, 1.3f},
          {213, 1.3f},
          {214, 1.3f},
          {215, 1.3f},
          {216, 1.3f},
          {218, 1.3f}}},
        {"NativeExpansionVoyage.glsl", range(220, 244), {}, true, "Structure scale", 1.4f, {}, {}},
        {"NativeExpansionPassage.glsl",
         join({range(245, 261), range(263, 276), {278, 279}}),
         range(411, 435),
         true,
         "Structure scale",
         1.3f,
         {},
         {}},
        {"NativeExpansionFestival.glsl", range(280, 299), {}, false, "Form scale", 0.4f, {}, {}},
        {"NativeExpansionBore.glsl",
         range(300, 309),
         range(436, 442),
         true,
         "Structure scale",
         1.3f,
         {},
         {{303, 1.2f}, {305, 1.5f}}},
        {"NativeExpansionPortal.glsl",
         join({range(310, 313), range(315, 319)}),
         join({range(443, 446), range(448, 452)}),
         true,
         "Structure scale",
         1.3f,
         {},
         {}},
        {"NativeExpansionKinetic.glsl",
         join({range(320, 323), range(325, 329)}),
         {},
         false,
         "Form scale",
         0.4f,
         {},
         {}},
        {"NativeExpansionFlight.glsl", range(330, 339), {}, true, "Structure scale", 1.4f, {}, {}},
        {"NativeExpansionMaterial.glsl", range(340, 349), {}, false, "Form scale", 0.4f, {}, {}},
        {"NativeExpansionCosmos.glsl", range(350, 359), {}, false, "Structure scale", 0.6f, {}, {}},
        {"NativeExpansionFractal.glsl", range(360, 364), {}, true, "Structure scale", 1.3f, {}, {}},
        {"NativeExpansionFractalTunnel.glsl",
         range(365, 369),
         range(453, 455),
         true,
         "Structure scale",
         1.3f,
         {},
         {}},
        {"NativeExpansionPortalII.glsl", {314}, {447}, true, "Structure scale", 1.3f, {}, {}},
        {"NativeExpansionFlightII.glsl",
         range(370, 372),
         {},
         true,
         "Structure scale",
         1.4f,
         {},
         {{370, 1.2f}}},
        {"NativeExpansionMaterialII.glsl",
         range(373, 381),
         {},
         false,
         "Form scale",
         0.0f,
         {},
         {{376, 1.5f}}},
        {"NativeExpansionCosmosII.glsl",
         range(382, 389),
         {},
         false,
         "Structure scale",
         0.0f,
         {},
         {{382, 1.7f}, {383, 1.45f}, {389, 1.45f}, {384, 1.6f}}},
    };
}

TEST(NativeEffects, ShaderFilesHoldTheirEntries) {
    const std::vector<FileRow> rows = fileRows();
    const auto files = NativeEffects::shaderFiles();
    // One row per shader file, with no file left out and none added.
    ASSERT_EQ(files.size(), rows.size());
    int covered = 0;
    for (std::size_t f = 0; f < rows.size(); ++f) {
        const FileRow& row = rows[f];
        SCOPED_TRACE(row.file);
        EXPECT_EQ(files[f], row.file);
        // Own entries and coasters both count towards covered. The 319 asserted at the end equals
        // the number of active shader scenes counted earlier.
        for (const int id : join({row.entries, row.coasters})) {
            ++covered;
            const NativeEffect& entry = at(id);
            SCOPED_TRACE(id);
            EXPECT_EQ(entry.file, row.file);
            EXPECT_EQ(entry.travels, row.travels);
            // An empty size label in a row means each entry names its own, which is checked only
            // in SliderLabels.
            if (!row.sizeLabel.empty()) {
                EXPECT_EQ(entry.sizeLabel, row.sizeLabel);
            }
        }
        // Scanning stops at firstCoaster, so own can only be compared with the row's own entries
        // and not with its coasters.
        std::vector<int> own;
        for (int i = 0; i < NativeEffects::firstCoaster; ++i) {
            if (at(i).file == row.file) {
                own.push_back(i);
            }
        }
        EXPECT_EQ(own, row.entries);
    }
    EXPECT_EQ(covered, 319);
}

TEST(NativeEffects, LooksOfShaderScenes) {
    for (const FileRow& row : fileRows()) {
        // Only own entries are checked here, because coasters copy their source's look, as
        // CoasterVariantsCopyTheirSource establishes.
        for (const int id : row.entries) {
            SCOPED_TRACE(id);
            const NativeEffect::Look& look = at(id).look;
            // Every shader scene's palette lies between 0 and 4, and its detail, chaos and zoom
            // are fixed.
            EXPECT_GE(look.palette, 0);
            EXPECT_LE(look.palette, 4);
            EXPECT_EQ(look.detail, 0.6f);
            EXPECT_EQ(look.chaos, 0.6f);
            EXPECT_EQ(look.zoom, 1.0f);
            if (row.zoomSpeed < 0) {  // first generation: a look of its own within bounds
                // First-generation looks vary per entry, so only bounds are checked, apart from a
                // size of 1.1 for entry 31 and a few brightness exceptions.
                EXPECT_EQ(look.size, id == 31 ? 1.1f : 1.0f);
                EXPECT_GE(look.speed, 0.6f);
                EXPECT_LE(look.speed, 1.1f);
                EXPECT_GE(look.zoomSpeed, 0.6f);
                EXPECT_LE(look.zoomSpeed, 1.6f);
                EXPECT_GE(look.fog, 0.3f);
                EXPECT_LE(look.fog, 0.55f);
                const float brightness = id == 176 || id == 178 ? 1.0f : id == 193 ? 1.2f : 1.15f;
                EXPECT_EQ(look.brightness, brightness);
                continue;
            }
            const auto zoomSpeed = row.zoomSpeeds.find(id);
            const auto brightness = row.brightness.find(id);
            // Later generations share a single look apart from palette. The zoom speed is the
            // row's value or the entry's override, and the brightness is 1.35 unless overridden.
            // For example, 210 in the dance row expects zoom speed 0.6 and brightness 1.3.
            const NativeEffect::Look expected{
                .palette = look.palette,
                .size = 1,
                .speed = 1,
                .zoomSpeed = zoomSpeed == row.zoomSpeeds.end() ? row.zoomSpeed : zoomSpeed->second,
                .brightness = brightness == row.brightness.end() ? 1.35f : brightness->second,
                .fog = 0.25f,
                .detail = 0.6f,
                .chaos = 0.6f,
                .zoom = 1};
            EXPECT_EQ(look, expected);
        }
    }
}

TEST(NativeEffects, SliderLabels) {
    const std::vector<std::pair<int, std::string_view>> sizeLabels = {
        {31, "Fold scale"},        {101, "Pixel size"},    {103, "Ring spacing"},
        {141, "Trail width"},      {184, "Ring size"},     {22, "Line width"},
        {23, "Surface thickness"}, {28, "Ring thickness"}, {0, "Particle size"}};
    for (const auto& [index, label] : sizeLabels) {
        EXPECT_EQ(at(index).sizeLabel, label) << index;
    }
    for (int i = 0; i < NativeEffects::count; ++i) {
        const NativeEffect& entry = at(i);
        // Every entry, retired or not, has a non-empty size label. Only indices 23, 31 and 60
        // carry a detail label.
        EXPECT_FALSE(entry.sizeLabel.empty());
        std::optional<std::string_view> detail;
        if (i == 23) {
            detail = "Liquid detail";
        } else if (i == 31) {
            detail = "Sheen";
        } else if (i == 60) {
            detail = "Fractal detail";
        }
        EXPECT_EQ(entry.detailLabel, detail) << i;
    }
}

TEST(NativeEffects, IconNamesListEveryIconOnce) {
    const auto icons = NativeEffects::iconNames();
    // Sorted with no equal neighbours, so each icon name is listed once, and there are at most 120
    // of them.
    EXPECT_TRUE(std::is_sorted(icons.begin(), icons.end()));
    EXPECT_EQ(std::adjacent_find(icons.begin(), icons.end()), icons.end());
    EXPECT_LE(icons.size(), 120u);
    std::set<std::string_view> used;
    // Icons of retired entries count as used too, so the list must cover every entry in all().
    for (const NativeEffect& entry : NativeEffects::all()) {
        used.insert(entry.icon);
    }
    EXPECT_EQ(std::set<std::string_view>(icons.begin(), icons.end()), used);
}

}  // namespace
}  // namespace tess
