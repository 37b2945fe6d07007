/*
 * Tests the timeline's pure helpers with table-driven cases: finding the section under a time,
 * checking a whole timeline against a scene count and its tolerances, reading and writing a
 * section as JSON, parsing scene keys, and drawing random scenes for each section. The helpers
 * startingAt, contiguous and withSecond build the segment lists the tables need. Each loop streams
 * the input of its case into the failure message, so a broken row is named. The random tests pass
 * a seeded SystemRandomSource, so the same arguments and seed must always give the same scenes.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>
#include <numeric>
#include <set>
#include <vector>

#include "studio/StudioJson.h"
#include "studio/StudioSegment.h"
#include "studio/StudioTimeline.h"

namespace tess {
namespace {

using ::testing::UnorderedElementsAre;

// Non-finite times probe how index clamps and how valid refuses broken bounds.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
// Mirrors the timeline's bar limit so the cases can test both the limit and one past it.
constexpr std::int64_t kMaxBars = StudioTimeline::kMaxBars;

// Each section is 10 s long from its own start, in scene 1, with no explicit bars; for example {0,
// 10, 20} gives 0–10, 10–20 and 20–30.
std::vector<StudioSegment> startingAt(std::initializer_list<double> starts) {
    std::vector<StudioSegment> segments;
    for (const double start : starts) {
        // Braced sections throughout this file list start, end, scene and then the optional bars.
        segments.push_back({start, start + 10, 1, std::nullopt});
    }
    return segments;
}

// Sections of `length` seconds laid end to end from 0.
std::vector<StudioSegment> contiguous(std::size_t count, double length = 2.0) {
    std::vector<StudioSegment> segments;
    for (std::size_t i = 0; i < count; ++i) {
        // For example, contiguous(3) gives 0–2, 2–4 and 4–6, each in scene 3 with 4 bars.
        segments.push_back({double(i) * length, double(i + 1) * length, 3, 4});
    }
    return segments;
}

// Times before the first start map to section 0, and times past the last start map to the last
// section. NaN maps to 0, and the infinities map to the two ends. Only an empty list has no index.
TEST(TimelineIndex, FindsTheSectionUnderATime) {
    const auto segments = startingAt({0, 10, 20});
    const struct {
        double time;
        std::optional<int> index;
    } cases[] = {
        {-5, 0}, {0, 0},    {9.99, 0}, {10, 1},   {19.9995, 1},
        {20, 2}, {1000, 2}, {kNaN, 0}, {kInf, 2}, {-kInf, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StudioTimeline::index(c.time, segments), c.index) << "time " << c.time;
    }
    EXPECT_EQ(StudioTimeline::index(5, {}), std::nullopt);
    EXPECT_EQ(StudioTimeline::index(-1, startingAt({0})), 0);
    // A single section covers every time, even 1e9 s, far past its own end.
    EXPECT_EQ(StudioTimeline::index(1e9, startingAt({0})), 0);
}

// 257 sections of 0.75 s each give a long list. Every start must map to its own section, and the
// double just below it must map to the section before, or to 0 for the first.
TEST(TimelineIndex, AgreesWithALinearScanOnEveryBoundary) {
    const auto segments = contiguous(257, 0.75);
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const double start = segments[i].start;
        EXPECT_EQ(StudioTimeline::index(start, segments), int(i));
        // nextafter toward -inf gives the largest double below start; for i = 1 that is just under
        // 0.75, which must still be section 0.
        EXPECT_EQ(StudioTimeline::index(std::nextafter(start, -kInf), segments),
                  i == 0 ? 0 : int(i) - 1);
    }
}

// One row of the validity table: a name for the failure message, the timeline, the scene count
// every scene must stay below, and the expected verdict.
struct ValidCase {
    const char* name;
    std::vector<StudioSegment> segments;
    int sceneCount;
    bool valid;
};

// Every second section is measured against a fixed first section ending at 0.5, so a start of
// 0.501 is a gap of 0.001 and 0.498 is an overlap of 0.002.
std::vector<StudioSegment> withSecond(StudioSegment second) {
    return {{0, 0.5, 0, std::nullopt}, second};
}

// The rows bracket each rule. The first start must be 0: 0.0005 is refused and -0 passes. A gap of
// 0.0009 passes and 0.001 does not. An overlap of 0.0005 passes and 0.002 does not. Bars, when
// set, run from 1 to kMaxBars. A scene must lie in [0, sceneCount). Ends must be finite and after
// their starts, and starts must strictly increase. Only the last section's end is unbounded.
TEST(TimelineValid, AcceptsExactlyWellFormedTimelines) {
    const ValidCase cases[] = {
        {"empty", {}, 0, true},
        {"one section", {{0, 5, 2, std::nullopt}}, 3, true},
        {"first start 0.0005", {{0.0005, 5, 2, std::nullopt}}, 3, false},
        {"first start -0", {{-0.0, 5, 2, std::nullopt}}, 3, true},
        {"gap of 0.0009", withSecond({0.5009, 2, 0, std::nullopt}), 1, true},
        {"gap of 0.001", withSecond({0.501, 2, 0, std::nullopt}), 1, false},
        {"overlap of 0.0005", withSecond({0.4995, 2, 0, std::nullopt}), 1, true},
        {"overlap of 0.002", withSecond({0.498, 2, 0, std::nullopt}), 1, false},
        {"bars 0", {{0, 1, 0, 0}}, 1, false},
        {"bars -1", {{0, 1, 0, -1}}, 1, false},
        {"bars 1", {{0, 1, 0, 1}}, 1, true},
        {"bars 2^61 - 1", {{0, 1, 0, kMaxBars}}, 1, true},
        {"bars 2^61", {{0, 1, 0, kMaxBars + 1}}, 1, false},
        {"scene equal to the count", {{0, 1, 5, std::nullopt}}, 5, false},
        {"scene one below the count", {{0, 1, 4, std::nullopt}}, 5, true},
        {"negative scene", {{0, 1, -1, std::nullopt}}, 5, false},
        {"no scenes at all", {{0, 1, 0, std::nullopt}}, 0, false},
        {"negative scene count", {{0, 1, 0, std::nullopt}}, -3, false},
        {"start equals end", {{0, 0, 0, std::nullopt}}, 1, false},
        {"end before start", withSecond({0.5, 0.25, 0, std::nullopt}), 1, false},
        {"NaN end", {{0, kNaN, 0, std::nullopt}}, 1, false},
        {"infinite end", {{0, kInf, 0, std::nullopt}}, 1, false},
        {"NaN start later", withSecond({kNaN, 2, 0, std::nullopt}), 1, false},
        {"last section ends anywhere", withSecond({0.5, 1e9, 0, std::nullopt}), 1, true},
        // Sections shorter than the tolerance could otherwise step back in time.
        {"start not after the previous start",
         {{0, 0.0004, 0, std::nullopt},
          {0.0004, 0.0008, 0, std::nullopt},
          {0.0002, 1, 0, std::nullopt}},
         1,
         false},
        {"equal starts", {{0, 0.0005, 0, std::nullopt}, {0, 1, 0, std::nullopt}}, 1, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StudioTimeline::valid(c.segments, c.sceneCount), c.valid) << c.name;
    }
}

// The appended section starts at 20000, exactly where the 10000th ends, so only the count can make
// the longer timeline invalid.
TEST(TimelineValid, AllowsAtMostTenThousandSections) {
    auto segments = contiguous(10000);
    EXPECT_TRUE(StudioTimeline::valid(segments, 4));
    segments.push_back({20000, 20002, 3, 4});
    EXPECT_FALSE(StudioTimeline::valid(segments, 4));
}

// The bars key appears only when bars is set. The first object must equal a three-key object
// exactly, and the second must hold four keys with kMaxBars kept as a full int64.
TEST(SegmentJson, WritesBarsOnlyWhenSet) {
    const nlohmann::json without = StudioSegment{0, 2.5, 101, std::nullopt};
    EXPECT_EQ(without, nlohmann::json::parse(R"({"start":0,"end":2.5,"scene":101})"));
    const nlohmann::json with = StudioSegment{2.5, 4.75, 7, kMaxBars};
    EXPECT_EQ(with.at("bars").get<std::int64_t>(), kMaxBars);
    EXPECT_EQ(with.size(), 4u);
}

// Thirds check that doubles survive the round trip exactly. Decoding applies none of the
// timeline's validity rules: negative times, an end before the start and zero bars are read as
// given. It reads null bars as unset and ignores unknown keys. It accepts 5.0 as an integral scene
// but refuses 1.5, a scene past the int range, bars past the int64 range or fractional, missing
// keys, wrong types and an array.
TEST(SegmentJson, ReadsWhatItWritesAndRefusesBrokenSections) {
    const StudioSegment original{1.0 / 3.0, 2.0 / 3.0, 12, 8};
    EXPECT_EQ(nlohmann::json(original).get<StudioSegment>(), original);

    const struct {
        const char* json;
        std::optional<StudioSegment> read;  // none: decoding fails
    } cases[] = {
        {R"({"start":0,"end":2.5,"scene":101})", StudioSegment{0, 2.5, 101, std::nullopt}},
        {R"({"start":0,"end":2.5,"scene":101,"bars":null})", StudioSegment{0, 2.5, 101, {}}},
        {R"({"start":0,"end":2.5,"scene":101,"bars":3,"extra":[1]})",
         StudioSegment{0, 2.5, 101, 3}},
        {R"({"start":-4,"end":-9,"scene":-2,"bars":0})", StudioSegment{-4, -9, -2, 0}},
        {R"({"start":0,"end":1,"scene":5.0})", StudioSegment{0, 1, 5, std::nullopt}},
        {R"({"start":0,"end":2.5})", std::nullopt},
        {R"({"end":2.5,"scene":1})", std::nullopt},
        {R"({"start":"0","end":2.5,"scene":1})", std::nullopt},
        {R"({"start":0,"end":null,"scene":1})", std::nullopt},
        {R"({"start":0,"end":1,"scene":1.5})", std::nullopt},
        {R"({"start":0,"end":1,"scene":4294967296})", std::nullopt},
        {R"({"start":0,"end":1,"scene":1,"bars":"4"})", std::nullopt},
        {R"({"start":0,"end":1,"scene":1,"bars":9223372036854775808})", std::nullopt},
        {R"({"start":0,"end":1,"scene":1,"bars":2.5})", std::nullopt},
        {R"([0,1,2])", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto json = nlohmann::json::parse(c.json);
        if (c.read) {
            EXPECT_EQ(json.get<StudioSegment>(), *c.read) << c.json;
        } else {
            // Every refusal must surface as an nlohmann::json::exception, not some other error.
            EXPECT_THROW(json.get<StudioSegment>(), nlohmann::json::exception) << c.json;
        }
    }
}

// A key is an optional sign followed only by ASCII decimal digits, leading zeros allowed, up to
// 2147483647. An empty string, a lone sign, a fraction, leading space, an exponent, hex, one past
// the int maximum and a non-ASCII digit all give no scene.
TEST(StudioJsonParse, SceneKeysAreSignedDecimalIntegers) {
    const struct {
        const char* name;
        std::optional<int> scene;
    } cases[] = {
        {"101", 101},       {"7", 7},    {"-3", -3},   {"+4", 4},
        {"007", 7},         {"", {}},    {"-", {}},    {"1.0", {}},
        {" 1", {}},         {"1e2", {}}, {"0x10", {}}, {"2147483647", 2147483647},
        {"2147483648", {}}, {"٣", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(studio_json::parseSceneKey(c.name), c.scene) << c.name;
    }
}

// --- randomizedScenes ---------------------------------------------------------------------

std::optional<std::vector<int>> randomized(const std::vector<int>& current,
                                           const std::vector<int>& favorites,
                                           const std::vector<int>& available, bool repeats,
                                           std::uint64_t seed = 1) {
    // A fresh source seeded per call makes each result depend only on the arguments and the seed.
    SystemRandomSource random(seed);
    return StudioTimeline::randomizedScenes(current, favorites, available, repeats, random);
}

// nullopt means the sections cannot be filled. That happens with nothing available, or when
// favorites exist but none are available, as {1} with an empty pool shows.
TEST(RandomizedScenes, SaysWhenItCannotFillTheTimeline) {
    EXPECT_EQ(randomized({}, {}, {}, true), std::nullopt);
    EXPECT_EQ(randomized({}, {}, {}, false), std::nullopt);
    EXPECT_EQ(randomized({1, 2}, {1}, {}, true), std::nullopt);
    // [5, 5, 7] is two scenes: three sections cannot go without repeats.
    EXPECT_EQ(randomized({0, 0, 0}, {}, {5, 5, 7}, false), std::nullopt);
    // Two sections can take the two distinct scenes 5 and 7 without repeats.
    ASSERT_TRUE(randomized({0, 0}, {}, {5, 5, 7}, false));
    const auto filled = randomized({0, 0, 0}, {}, {5, 5, 7}, true);
    ASSERT_TRUE(filled);
    EXPECT_EQ(filled->size(), 3u);
    // No sections gives an empty list, not a failure, even without repeats.
    EXPECT_EQ(randomized({}, {}, {4}, false), std::vector<int>{});
}

// Across 50 seeds, two sections always get exactly the available favorites 2 and 3, in either
// order. Favorite 8 is not available, so it is never used.
TEST(RandomizedScenes, FavoritesFillTheFirstChoices) {
    for (std::uint64_t seed = 0; seed < 50; ++seed) {
        const auto result = randomized({9, 9}, {2, 3, 8}, {1, 2, 3, 4}, false, seed);
        ASSERT_TRUE(result);
        EXPECT_THAT(*result, UnorderedElementsAre(2, 3)) << "seed " << seed;
    }
}

// With one scene, equal to every current one, the result keeps it, so avoiding the present scene
// gives way when nothing else exists.
TEST(RandomizedScenes, OneSceneEqualToEverySectionRepeats) {
    EXPECT_EQ(randomized({6, 6, 6}, {}, {6}, true), (std::vector<int>{6, 6, 6}));
    EXPECT_EQ(randomized({6}, {6}, {6}, false), (std::vector<int>{6}));
}

// Properties that hold for every seed: the result's shape, no scene used twice without need,
// and the present scene avoided whenever another choice or a swap could avoid it.
TEST(RandomizedScenes, NoRepeatResultsAvoidThePresentScenes) {
    // The six available scenes are enough for every current list here, so each result must be
    // distinct. The lists cover a full one, one scene repeated, a reversed tail, five sections and
    // a single section.
    const std::vector<int> available = {10, 11, 12, 13, 14, 15};
    const std::vector<std::vector<int>> currents = {
        {10, 11, 12, 13, 14, 15}, {10, 10, 10}, {15, 14}, {10, 11, 12, 13, 14}, {11}};
    for (std::uint64_t seed = 0; seed < 200; ++seed) {
        for (const auto& current : currents) {
            for (const bool repeats : {false, true}) {
                const auto result = randomized(current, {12, 13}, available, repeats, seed);
                ASSERT_TRUE(result);
                ASSERT_EQ(result->size(), current.size());
                EXPECT_EQ(std::set<int>(result->begin(), result->end()).size(), result->size())
                    << "seed " << seed;
                for (std::size_t i = 0; i < current.size(); ++i) {
                    EXPECT_NE((*result)[i], current[i]) << "seed " << seed << " section " << i;
                }
            }
        }
    }
}

// Nine sections over three scenes with repeats: each block of three must use all three scenes, and
// no two neighbours may match, even across a block boundary.
TEST(RandomizedScenes, BagUsesEveryScenePerRoundAndAvoidsNeighbours) {
    const std::vector<int> available = {1, 2, 3};
    const std::vector<int> current(9, 1);
    for (std::uint64_t seed = 0; seed < 100; ++seed) {
        const auto result = randomized(current, {}, available, true, seed);
        ASSERT_TRUE(result);
        ASSERT_EQ(result->size(), 9u);
        for (std::size_t round = 0; round < 3; ++round) {
            // round * 3 slices the result into [0,3), [3,6) and [6,9).
            const std::set<int> used(result->begin() + round * 3, result->begin() + round * 3 + 3);
            EXPECT_EQ(used, (std::set<int>{1, 2, 3})) << "seed " << seed;
        }
        for (std::size_t i = 1; i < result->size(); ++i) {
            EXPECT_NE((*result)[i], (*result)[i - 1]) << "seed " << seed;
        }
    }
}

// Forty sections over twelve scenes force repeats. Two calls with the same seed must agree, so
// every draw comes from the passed source.
TEST(RandomizedScenes, DrawsOnlyFromTheInjectedSource) {
    for (std::uint64_t seed = 0; seed < 10; ++seed) {
        const std::vector<int> current(40, 0);
        std::vector<int> available(12);
        // Fills the pool with scenes 100 to 111.
        std::iota(available.begin(), available.end(), 100);
        EXPECT_EQ(randomized(current, {}, available, true, seed),
                  randomized(current, {}, available, true, seed));
    }
}

}  // namespace
}  // namespace tess
