/*
 * Checks two helpers with seeded random sources. RadioQueue picks the next catalogue position,
 * either in order or by dealing from a shuffled bag of remaining positions. RadioVisualSchedule
 * turns a song's segment boundaries into timed spans, each showing one scene from a pool. The
 * queue tests pin down wrap-around, counts that are not positive, and the bag's contents after
 * each deal. The schedule tests check span timing, that no scene follows itself, and empty or
 * one-scene inputs, looping over many seeds so the properties hold across many draws.
 */
#include "radio/RadioQueue.h"
#include "radio/RadioVisualSchedule.h"
#include "visuals/RandomSource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace tess {
namespace {

struct OrderCase {
    // Number of songs; zero and negative counts both yield no position.
    int count;
    // The playing position, or none before the first song.
    std::optional<int> current;
    std::optional<int> expected;
};

TEST(RadioQueueTest, OrderModeStepsForwardAndWraps) {
    // {3, nullopt, 0} starts at the first position when nothing plays; {3, 2, 0} wraps from the
    // last position to the first.
    const OrderCase cases[] = {
        {0, std::nullopt, std::nullopt},
        {-2, 1, std::nullopt},
        {3, std::nullopt, 0},
        {3, 1, 2},
        {3, 2, 0},
    };
    SystemRandomSource random(1);
    for (const auto& c : cases) {
        RadioQueue queue;
        // The bag is filled so the test can check that an order-mode call leaves it unchanged.
        queue.setRemaining({0});
        EXPECT_EQ(queue.next(c.count, c.current, false, random), c.expected) << c.count;
        EXPECT_EQ(queue.remaining(), std::vector<int>{0}) << "order mode leaves the bag alone";
    }
}

// For 200 seeds and three cycles of three deals, each cycle covers 0, 1 and 2 exactly once and
// never returns the current position, including across the seam between cycles.
TEST(RadioQueueTest, ShuffleDealsEveryPositionOncePerCycleAndNeverRepeatsTheCurrentOne) {
    for (std::uint64_t seed = 0; seed < 200; ++seed) {
        SystemRandomSource random(seed);
        RadioQueue queue;
        std::optional<int> current;
        for (int cycle = 0; cycle < 3; ++cycle) {
            std::set<int> dealt;
            for (int i = 0; i < 3; ++i) {
                const auto next = queue.next(3, current, true, random);
                ASSERT_TRUE(next);
                EXPECT_NE(next, current) << "seed " << seed;
                dealt.insert(*next);
                current = next;
            }
            EXPECT_EQ(dealt, (std::set<int>{0, 1, 2})) << "seed " << seed;
        }
    }
}

TEST(RadioQueueTest, ShuffleEdgeCases) {
    SystemRandomSource random(7);
    {
        RadioQueue queue;
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(queue.next(1, 0, true, random), 0) << "a single song always plays";
        }
    }
    {
        // The playing song sits at the end of the bag: the other one is moved there and dealt.
        RadioQueue queue;
        queue.setRemaining({1, 0});
        EXPECT_EQ(queue.next(2, 0, true, random), 1);
        EXPECT_EQ(queue.remaining(), std::vector<int>{0});
    }
    {
        // Only the playing song is left: a new cycle starts instead.
        RadioQueue queue;
        queue.setRemaining({2});
        const auto next = queue.next(4, 2, true, random);
        ASSERT_TRUE(next);
        EXPECT_NE(*next, 2);
        // The new cycle holds four positions; one is dealt, leaving three.
        EXPECT_EQ(queue.remaining().size(), 3u);
    }
    {
        RadioQueue queue;
        queue.setRemaining({1});
        queue.reset();
        EXPECT_TRUE(queue.next(3, std::nullopt, true, random));
        // The old bag {1} is discarded. A fresh cycle of three positions deals one and keeps two.
        EXPECT_EQ(queue.remaining().size(), 2u) << "reset starts a new cycle";
    }
    {
        // Positions of a longer list never come out for a shorter one.
        RadioQueue queue;
        // 7 and 9 are out of range for a count of 2 and must not be dealt.
        queue.setRemaining({0, 7, 9});
        const auto next = queue.next(2, std::nullopt, true, random);
        ASSERT_TRUE(next);
        EXPECT_LT(*next, 2);
    }
    {
        RadioQueue queue;
        EXPECT_FALSE(queue.next(0, std::nullopt, true, random));
    }
}

// Builds a SongSegmentation from boundary times; n boundaries give n-1 spans in the tests below.
SongSegmentation boundaries(std::vector<double> values) {
    return {std::move(values), 120.0};
}

std::vector<int> scenesOf(const std::vector<StudioSegment>& segments) {
    std::vector<int> scenes;
    for (const auto& segment : segments) {
        scenes.push_back(segment.scene);
    }
    return scenes;
}

// Boundaries 0, 2, 4 and 6 give three two-second spans, [0,2], [2,4] and [4,6], each carrying the
// requested bar count of 8. The three scenes in the pool are each used once.
TEST(RadioVisualScheduleTest, SpansFollowTheBoundariesWithTheBarCount) {
    SystemRandomSource random(3);
    const auto plan =
        RadioVisualSchedule::make(boundaries({0, 2, 4, 6}), {5, 6, 7}, 8, std::nullopt, random);
    ASSERT_EQ(plan.size(), 3u);
    for (std::size_t i = 0; i < plan.size(); ++i) {
        EXPECT_EQ(plan[i].start, 2.0 * static_cast<double>(i));
        EXPECT_EQ(plan[i].end, 2.0 * static_cast<double>(i + 1));
        EXPECT_EQ(plan[i].bars, 8);
    }
    auto scenes = scenesOf(plan);
    std::sort(scenes.begin(), scenes.end());
    EXPECT_EQ(scenes, (std::vector<int>{5, 6, 7})) << "each scene once per refill";
}

// 41 boundaries make 40 spans, so pools of two to four scenes are refilled many times. The cases
// cover refill seams, a previous scene that the first span must avoid, and a pool with a duplicate
// entry.
TEST(RadioVisualScheduleTest, NoSceneFollowsItselfAndTheFirstDiffersFromThePrevious) {
    std::vector<double> many;
    for (int i = 0; i <= 40; ++i) {
        many.push_back(i);
    }
    struct Case {
        std::vector<int> pool;
        std::optional<int> previous;
    };
    const Case cases[] = {
        {{1, 2}, 1}, {{1, 2, 3, 4}, 4}, {{3, 3, 9}, 9}, {{1, 2, 3}, std::nullopt}};
    for (std::uint64_t seed = 0; seed < 50; ++seed) {
        for (const auto& c : cases) {
            SystemRandomSource random(seed);
            const auto scenes = scenesOf(
                RadioVisualSchedule::make(boundaries(many), c.pool, 4, c.previous, random));
            ASSERT_EQ(scenes.size(), 40u);
            if (c.previous) {
                EXPECT_NE(scenes.front(), *c.previous);
            }
            for (std::size_t i = 1; i < scenes.size(); ++i) {
                EXPECT_NE(scenes[i], scenes[i - 1]) << "seed " << seed << " span " << i;
            }
            for (const int scene : scenes) {
                EXPECT_NE(std::find(c.pool.begin(), c.pool.end(), scene), c.pool.end());
            }
        }
    }
}

TEST(RadioVisualScheduleTest, DegenerateInputs) {
    SystemRandomSource random(5);
    // Four boundaries give three spans. Scene 4 is reused for every span even though it equals the
    // previous scene, because no other scene exists.
    EXPECT_EQ(scenesOf(RadioVisualSchedule::make(boundaries({0, 1, 2, 3}), {4}, 2, 4, random)),
              (std::vector<int>{4, 4, 4}))
        << "a pool of one scene fills every span, one segment each";
    // A single boundary has no span, and an empty pool has no scene to place; both give an empty
    // plan.
    EXPECT_TRUE(
        RadioVisualSchedule::make(boundaries({0}), {1, 2}, 4, std::nullopt, random).empty());
    EXPECT_TRUE(RadioVisualSchedule::make(boundaries({0, 4}), {}, 4, std::nullopt, random).empty());
}

}  // namespace
}  // namespace tess
