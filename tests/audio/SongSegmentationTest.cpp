/*
 * Tests SongSegmentation::plan, which takes attacks, hop count, hop length, duration and beats per
 * section. It picks a tempo and cuts the song into sections. When enough strong attacks repeat, it
 * reports a BPM and lays a grid phased onto the attacks; otherwise it reports no tempo and the
 * grid uses half-second beats. Grid points snap to nearby strong attacks, and a point too close to
 * the previous boundary or to the end is dropped. The duration closes every plan.
 */
#include "audio/SongSegmentation.h"

#include "audio/SoundtrackAnalyzer.h"

#include "AudioTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace tess {
namespace {

constexpr double kHop = 0.01;

// Attacks every period seconds from `from` up to, but not including, `to`. For example, every(0.5,
// 0, 1.5) gives 0, 0.5 and 1.0.
std::vector<Attack> every(double period, double from, double to, float strength = 1.0f) {
    std::vector<Attack> out;
    for (double t = from; t < to; t += period) {
        out.push_back({t, strength});
    }
    return out;
}

std::size_t hopsFor(double duration) {
    // Truncates duration ÷ hop toward zero.
    return static_cast<std::size_t>(duration / kHop);
}

void expectBoundaries(const SongSegmentation& plan, const std::vector<double>& expected) {
    ASSERT_EQ(plan.boundaries.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(plan.boundaries[i], expected[i], 1e-9) << i;
    }
}

TEST(SongSegmentation, SteadyAttacksEveryHalfSecondGive120Bpm) {
    const auto attacks = every(0.5, 0.0, 30.0);
    const auto plan = SongSegmentation::plan(attacks, hopsFor(30), kHop, 30.0, 16);
    ASSERT_TRUE(plan.bpm);
    EXPECT_NEAR(*plan.bpm, 120.0, 1e-9);
    // 16 beats of 0.5 s make 8 s sections. The final 30 is the end of the song, not a grid point.
    expectBoundaries(plan, {0, 8, 16, 24, 30});
}

TEST(SongSegmentation, PhaseFromTheHistogramPutsBoundariesOnAttacks) {
    // Attacks late in their beat (0.49 s into each 0.5 s): the phase bin wraps near 63.
    const auto attacks = every(0.5, 0.49, 20.0);
    const auto plan = SongSegmentation::plan(attacks, hopsFor(20), kHop, 20.0, 4);
    ASSERT_TRUE(plan.bpm);
    ASSERT_GT(plan.boundaries.size(), 3u);
    for (std::size_t i = 1; i + 1 < plan.boundaries.size(); ++i) {
        const double b = plan.boundaries[i];
        // Four beats of 0.5 s give 2 s sections, so every interior boundary sits at 0.49 plus a
        // multiple of 2.
        EXPECT_NEAR(std::fmod(b - 0.49, 2.0), 0.0, 1e-9) << b;
    }
}

TEST(SongSegmentation, WithoutEnoughStrongAttacksSectionsAreHalfSecondBeats) {
    struct Case {
        const char* name;
        std::vector<Attack> attacks;
        double duration;
    };
    // A 1.9 s song, three strong attacks at 0, 0.5 and 1.0, and attacks of strength 0.54 (which
    // count as weak here) all leave no tempo.
    const std::vector<Case> cases = {
        {"short song", every(0.5, 0.0, 1.9), 1.9},
        {"three strong attacks", every(0.5, 0.0, 1.5), 6.0},
        {"only weak attacks", every(0.5, 0.0, 6.0, 0.54f), 6.0},
    };
    for (const auto& c : cases) {
        const auto plan =
            SongSegmentation::plan(c.attacks, hopsFor(c.duration), kHop, c.duration, 2);
        EXPECT_FALSE(plan.bpm) << c.name;
        std::vector<double> expected = {0};
        // Two beats of 0.5 s make a 1 s grid, which stops before duration − 0.5.
        for (double g = 1.0; g < c.duration - 0.5; g += 1.0) {
            expected.push_back(g);
        }
        expected.push_back(c.duration);
        expectBoundaries(plan, expected);
    }
}

TEST(SongSegmentation, SnapsToTheNearestStrongAttackWithinTolerance) {
    // No tempo (three strong attacks); grid every 2 s; attacks at 1.95 and 2.08 near the 2 s
    // point: 1.95 is nearer. 4.1 is outside 0.09 s of 4; 6.05 and 5.95 tie: the earlier wins.
    const std::vector<Attack> attacks = {{1.95, 0.9f}, {2.08, 0.9f}, {4.1, 0.9f}};
    auto plan = SongSegmentation::plan(attacks, hopsFor(7), kHop, 7.0, 4);
    expectBoundaries(plan, {0, 1.95, 4, 6, 7});
    const std::vector<Attack> tie = {{5.95, 0.9f}, {6.05, 0.9f}};
    plan = SongSegmentation::plan(tie, hopsFor(7), kHop, 7.0, 4);
    expectBoundaries(plan, {0, 2, 4, 5.95, 7});
}

TEST(SongSegmentation, BoundariesTooCloseAreSkippedAndTheGridContinues) {
    // One beat per section at 0.5 s: 0.5 is not more than 0.5 after 0, 1.5 not after 1.0.
    const auto plan = SongSegmentation::plan({}, hopsFor(3), kHop, 3.0, 1);
    EXPECT_FALSE(plan.bpm);
    expectBoundaries(plan, {0, 1, 2, 3});
    // Grid points at or after D − 0.5 are unused; D is always last.
    expectBoundaries(SongSegmentation::plan({}, hopsFor(1.4), kHop, 1.4, 2), {0, 1.4});
    // Zero hops and no attacks still give the two ends.
    expectBoundaries(SongSegmentation::plan({}, 0, kHop, 0.3, 16), {0, 0.3});
}

TEST(SongSegmentation, WeakPeriodicityKeepsItsPeriodButReportsNoTempo) {
    // Four strong attacks 0.4 s apart score 3 × 0.55² × prior(0.8 s) < 1.
    const auto attacks = every(0.4, 0.0, 1.5, 0.55f);
    const auto plan = SongSegmentation::plan(attacks, hopsFor(10), kHop, 10.0, 4);
    EXPECT_FALSE(plan.bpm);
    // The 0.4 s period times four beats gives 1.6 s sections. 9.6 is at or after 9.5, so it is
    // dropped.
    expectBoundaries(plan, {0, 1.6, 3.2, 4.8, 6.4, 8.0, 10});
}

TEST(SongSegmentation, ReportedTempoAlwaysLiesBetween60And200) {
    // A fixed seed keeps the 20 random trials the same on every run.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> time(0.0, 60.0);
    std::uniform_real_distribution<float> strength(0.5f, 1.0f);
    for (int trial = 0; trial < 20; ++trial) {
        std::vector<Attack> attacks;
        for (int i = 0; i < 80; ++i) {
            attacks.push_back({time(random), strength(random)});
        }
        // Attacks are sorted by time before planning.
        std::sort(attacks.begin(), attacks.end(),
                  [](const Attack& a, const Attack& b) { return a.time < b.time; });
        const auto plan = SongSegmentation::plan(attacks, hopsFor(60), kHop, 60.0, 8);
        if (plan.bpm) {
            EXPECT_GE(*plan.bpm, 60.0 - 1e-9);
            EXPECT_LE(*plan.bpm, 200.0 + 1e-9);
        }
        for (std::size_t i = 1; i + 1 < plan.boundaries.size(); ++i) {
            // Each interior boundary lies more than 0.5 s after the one before it, and the last
            // boundary is exactly the duration.
            EXPECT_GT(plan.boundaries[i], plan.boundaries[i - 1] + 0.5);
        }
        EXPECT_EQ(plan.boundaries.back(), 60.0);
    }
}

TEST(SongSegmentation, AnalyzerCachesPlansAndClampsBeats) {
    auto result =
        SoundtrackAnalyzer::analyze(testing::storeOf(testing::clickTrack(44100, 1, 10.0, 0.5)));
    ASSERT_TRUE(result);
    auto& analyzer = **result;
    const auto plan = analyzer.segmentPlan(16);
    ASSERT_TRUE(plan.bpm);
    EXPECT_NEAR(*plan.bpm, 120.0, 1e-9);
    // Repeated calls with the same count give equal plans. Counts of 0 or below give the same plan
    // as 1, and the default count gives the same plan as 16.
    EXPECT_EQ(analyzer.segmentPlan(16), plan);
    EXPECT_EQ(analyzer.segmentPlan(0), analyzer.segmentPlan(1));
    EXPECT_EQ(analyzer.segmentPlan(-3), analyzer.segmentPlan(1));
    EXPECT_EQ(analyzer.segmentPlan(), plan);
    EXPECT_EQ(plan.boundaries.front(), 0.0);
    EXPECT_DOUBLE_EQ(plan.boundaries.back(), 10.0);
}

}  // namespace
}  // namespace tess
