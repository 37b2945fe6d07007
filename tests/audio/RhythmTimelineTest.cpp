/*
 * Tests the rhythm analysis on 10 ms hops. pickOnsets turns per-hop bass, mid and treble power
 * into attacks, treble attacks and a momentum series. motionClock sums momentum into a clock, and
 * envelopeNormalisers, bandEnvelopes and swells produce smoothed levels. RhythmTimeline holds
 * these series and answers lookups at a time in seconds. Inputs are powers, so a level L is
 * written as L × L.
 */
#include "audio/RhythmTimeline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tess {
namespace {

constexpr double kHop = 0.01;

// Power series of `hops` hops, zero except where set.
struct Series {
    std::vector<float> bass, mid, treble;
    explicit Series(std::size_t hops) : bass(hops), mid(hops), treble(hops) {}
    rhythm::Onsets onsets() const { return rhythm::pickOnsets(bass, mid, treble, kHop); }
};

TEST(OnsetPicking, BeatAfterSilenceInHopZeroHasTimeTwoMilliseconds) {
    Series s(10);
    s.bass[0] = 0.01f * 0.01f;  // a bass level of 0.01 jumps from 0
    const auto o = s.onsets();
    ASSERT_EQ(o.attacks.size(), 1u);
    // An attack's time is 8 ms before the end of its hop, so a rise in hop 0 reports 0.01 − 0.008
    // = 0.002 s.
    EXPECT_DOUBLE_EQ(o.attacks[0].time, 1 * kHop - 0.008);
    EXPECT_FLOAT_EQ(o.attacks[0].strength, 1.0f);
    EXPECT_TRUE(o.trebleAttacks.empty());
}

TEST(OnsetPicking, RiseEqualToItsThresholdDoesNotFire) {
    Series s(4);
    s.bass[0] = 0.0012f * 0.0012f;
    // Guards the test itself: if 0.0012² did not round back to exactly 0.0012, the
    // equal-to-threshold case would not be tested.
    ASSERT_EQ(std::sqrt(s.bass[0]), 0.0012f) << "the level must land exactly on the threshold";
    EXPECT_TRUE(s.onsets().attacks.empty());
    // A level just above 0.0012 fires, so the rise has to be strictly greater than the threshold.
    s.bass[0] = 0.00121f * 0.00121f;
    EXPECT_EQ(s.onsets().attacks.size(), 1u);
}

struct RefractoryCase {
    std::size_t gapHops;
    std::size_t expectedBeats;
};

class BeatRefractory : public ::testing::TestWithParam<RefractoryCase> {};

TEST_P(BeatRefractory, SecondBassOnsetCountsOnlyAfter85Milliseconds) {
    Series s(60);
    // Power 0.01 is a level of 0.1.
    s.bass[10] = 0.01f;
    s.bass[10 + GetParam().gapHops] = 0.01f;
    EXPECT_EQ(s.onsets().attacks.size(), GetParam().expectedBeats);
}

INSTANTIATE_TEST_SUITE_P(Gaps, BeatRefractory,
                         ::testing::Values(RefractoryCase{8, 1}, RefractoryCase{9, 2}));

TEST(OnsetPicking, TrebleUnderATenthOfTheBassRiseIsNoTrebleAttack) {
    Series withBass(4);
    withBass.bass[0] = 0.1f * 0.1f;        // rise 0.1
    withBass.treble[0] = 0.005f * 0.005f;  // rise 0.005, not above 0.01
    EXPECT_TRUE(withBass.onsets().trebleAttacks.empty());

    Series alone(4);
    alone.treble[0] = 0.005f * 0.005f;
    const auto o = alone.onsets();
    ASSERT_EQ(o.trebleAttacks.size(), 1u);
    EXPECT_FLOAT_EQ(o.trebleAttacks[0].strength, 1.0f);
    // A lone treble attack of strength 1 is a combined attack of 0.42.
    ASSERT_EQ(o.attacks.size(), 1u);
    EXPECT_FLOAT_EQ(o.attacks[0].strength, 0.42f);
}

TEST(OnsetPicking, MidNeedsTrebleAboveItsFloor) {
    Series quiet(4);
    quiet.mid[0] = 0.05f * 0.05f;
    EXPECT_TRUE(quiet.onsets().attacks.empty()) << "no treble: the mid attack must not fire";
    Series bright = quiet;
    bright.treble[0] = 0.0045f * 0.0045f;  // T above max(0.001, 0.08 × 0.05 = 0.004)
    const auto o = bright.onsets();
    ASSERT_EQ(o.attacks.size(), 1u);
    EXPECT_FLOAT_EQ(o.attacks[0].strength, 1.0f);  // the mid strength, above 0.42 × treble
}

TEST(OnsetPicking, MomentumStaysAtMostOneAndDecaysByEPerSevenTenths) {
    Series s(400);
    // Bass at level 0.2 every 20 hops and treble at a level of about 0.14 every 10 hops, up to hop
    // 190; after that there is silence.
    for (std::size_t j = 0; j < 200; j += 10) {
        s.bass[j] = j % 20 == 0 ? 0.04f : 0.0f;
        s.treble[j] = 0.02f;
    }
    const auto o = s.onsets();
    for (const float m : o.momentum) {
        EXPECT_LE(m, 1.0f);
        EXPECT_GE(m, 0.0f);
    }
    // From hop 250 on nothing happens: 70 hops (0.7 s) divide the momentum by e.
    ASSERT_GT(o.momentum[250], 0.0f);
    EXPECT_NEAR(o.momentum[320] / o.momentum[250], std::exp(-1.0), 1e-4);
    const auto clock = rhythm::motionClock(o.momentum, kHop);
    // The clock has one entry more than momentum. It starts at 0, and each step adds hop ×
    // momentum for that hop.
    ASSERT_EQ(clock.size(), o.momentum.size() + 1);
    EXPECT_EQ(clock[0], 0.0);
    for (std::size_t j = 250; j + 1 < o.momentum.size(); ++j) {
        EXPECT_NEAR(clock[j + 1] - clock[j], kHop * static_cast<double>(o.momentum[j]), 1e-15);
        // Because momentum is decaying, each step of the clock is shorter than the one before.
        EXPECT_LT(clock[j + 2] - clock[j + 1], clock[j + 1] - clock[j]) << "slows down";
    }
}

TEST(Envelopes, NormaliserIsThe95thPercentileOfAudibleHops) {
    struct Case {
        std::size_t n;
        float expected;
    };
    // Levels 1…n: index min(n − 1, ⌊0.95·n⌋) of the sorted levels.
    for (const Case c : {Case{1, 1.0f}, Case{20, 20.0f}, Case{21, 20.0f}, Case{100, 96.0f}}) {
        std::vector<Float4> power;
        for (std::size_t i = c.n; i >= 1; --i) {  // descending: the sort must happen
            const float level = static_cast<float>(i);
            // Lane 0 carries the levels. Lane 1 is silent, lane 2 is negative, and lane 3 holds a
            // level of about 3.2e-5.
            power.push_back({level * level, 0.0f, -1.0f, 1e-9f});
        }
        const auto norm = rhythm::envelopeNormalisers(power);
        EXPECT_FLOAT_EQ(norm[0], c.expected) << c.n;
        EXPECT_EQ(norm[1], 1.0f) << "a silent lane normalises by 1";
        EXPECT_EQ(norm[2], 1.0f) << "negative power counts as silence";
        EXPECT_EQ(norm[3], 1.0f) << "levels at or below 0.0001 are not audible";
    }
}

TEST(Envelopes, AttackFastReleaseSlowCappedAt1_0005) {
    // Steady power 1 for 100 hops, then silence. The normaliser therefore stays at level 1, since
    // the louder hop 0 is only one of 100 audible hops.
    std::vector<Float4> power(200, Float4{1, 0, 0, 0});
    for (std::size_t j = 100; j < 200; ++j) {
        power[j] = {0, 0, 0, 0};
    }
    power[0] = {4, 0, 0, 0};  // one hop louder than the normaliser: v is capped at 1.15 × 0.87
    const auto e = rhythm::bandEnvelopes(power, kHop);
    // In the first hop the envelope moves from 0 toward the capped value with an 18 ms time
    // constant.
    EXPECT_FLOAT_EQ(e[0][0], static_cast<float>(1.15 * 0.87 * (1 - std::exp(-kHop / 0.018))));
    // After about a second at the normaliser's own level, the envelope has settled at 0.87.
    EXPECT_NEAR(e[99][0], 0.87f, 1e-4f);
    for (const auto& hop : e) {
        for (const float lane : hop) {
            EXPECT_LE(lane, 1.0005f);
        }
    }
    // Release after 100 ms of silence: down by exp(−0.1 ÷ 0.095).
    EXPECT_NEAR(e[109][0] / e[99][0], std::exp(-10 * kHop / 0.095), 1e-3);
    // A lane with no power stays at exactly 0.
    EXPECT_EQ(e[50][1], 0.0f);
}

TEST(Swells, AttackOnAHopBoundaryGivesFullStrengthThenDecays) {
    // An attack at 0.5 s falls exactly on hop 50.
    const std::vector<Attack> attacks = {{0.5, 0.8f}};
    const auto w = rhythm::swells(attacks, 200, kHop);
    for (std::size_t k = 0; k < 50; ++k) {
        EXPECT_EQ(w[k], 0.0f);
    }
    // Hop 50 rises toward the attack's strength with a 20 ms time constant.
    EXPECT_FLOAT_EQ(w[50], 0.8f * static_cast<float>(1 - std::exp(-kHop / 0.02)));
    // Past the 35-hop span the raw swell is 0 and the swell falls by exp(−4 × hop) per hop.
    for (std::size_t k = 86; k < 120; ++k) {
        EXPECT_NEAR(w[k + 1] / w[k], std::exp(-4 * kHop), 1e-5);
    }
}

TEST(Swells, OverlappingAttacksKeepTheLargerContribution) {
    const auto single = rhythm::swells({{0.5, 0.9f}}, 100, kHop);
    const auto both = rhythm::swells({{0.5, 0.9f}, {0.52, 0.1f}}, 100, kHop);
    // While the strong attack's 35-hop span lasts the weak one changes nothing; after it, the
    // weak one's own span (two hops longer) still holds the swell up.
    for (std::size_t k = 0; k < 85; ++k) {
        EXPECT_EQ(single[k], both[k]) << k;
    }
    EXPECT_GT(both[86], single[86]);
    // With no attacks, every hop's swell is 0.
    const auto silentFile = rhythm::swells({}, 100, kHop);
    EXPECT_EQ(silentFile, std::vector<float>(100, 0.0f));
}

// Builds a 500-hop timeline. Momentum is 0.5 except for 1 at hop 100. Lane 0 of the envelopes
// rises as j ÷ 500 and lane 3 stays at 0.25. Swells alternate between 0 and 1, so interpolation
// between hops shows.
RhythmTimeline timelineWith(std::vector<Attack> attacks, std::vector<Attack> treble) {
    RhythmTimeline t;
    t.attacks = std::move(attacks);
    t.trebleAttacks = std::move(treble);
    t.momentum = std::vector<float>(500, 0.5f);
    t.momentum[100] = 1.0f;
    t.motionTimes = rhythm::motionClock(t.momentum, kHop);
    t.bandEnvelopes.resize(500);
    t.swells.resize(500);
    for (std::size_t j = 0; j < 500; ++j) {
        t.bandEnvelopes[j] = {static_cast<float>(j) / 500, 0, 0, 0.25f};
        t.swells[j] = static_cast<float>(j % 2);
    }
    return t;
}

TEST(TimelineLookup, PulseDecaysWithTheAttackAndDropsAfter320Milliseconds) {
    const auto t = timelineWith({{2.0, 1.0f}}, {});
    struct Case {
        double time;
        float pulse;
    };
    // The pulse is strength × exp(−elapsed ÷ 0.065). It is 1 at the attack, e⁻¹ at 65 ms, and
    // still non-zero at 320 ms. It is 0 at 330 ms and before the attack.
    for (const Case c :
         {Case{1.99, 0.0f}, Case{2.0, 1.0f}, Case{2.065, static_cast<float>(std::exp(-1.0))},
          Case{2.32, static_cast<float>(std::exp(-0.32 / 0.065))}, Case{2.33, 0.0f}}) {
        EXPECT_NEAR(t.at(c.time).pulse, c.pulse, 1e-6f) << c.time;
    }
    // The strongest of the recent attacks wins, not the latest.
    const auto two = timelineWith({{2.0, 1.0f}, {2.1, 0.1f}}, {});
    // At 2.1 s the first attack still gives exp(−0.1 ÷ 0.065) ≈ 0.215. That is above the second
    // attack's 0.1, so the first attack wins.
    EXPECT_NEAR(two.at(2.1).pulse, std::exp(-0.1 / 0.065), 1e-6);
}

TEST(TimelineLookup, TrebleAttackTimeIsKeptButItsPulseLastsUnderATenth) {
    const auto t = timelineWith({}, {{1.0, 0.7f}, {3.0, 0.2f}});
    struct Case {
        double time;
        float pulse;
        std::optional<double> attackTime;
    };
    // 50 ms after a treble attack the treble pulse is still its full strength, and at 100 ms it is
    // 0. The latest treble attack's time stays reported until the next treble attack.
    for (const Case c : {Case{0.5, 0.0f, std::nullopt}, Case{1.05, 0.7f, 1.0}, Case{1.1, 0.0f, 1.0},
                         Case{2.9, 0.0f, 1.0}, Case{3.0, 0.2f, 3.0}}) {
        const auto v = t.at(c.time);
        EXPECT_EQ(v.treblePulse, c.pulse) << c.time;
        EXPECT_EQ(v.trebleAttackTime, c.attackTime) << c.time;
    }
}

TEST(TimelineLookup, MomentumStepsAndTheMotionClockInterpolates) {
    const auto t = timelineWith({}, {});
    const auto v = t.at(1.005);  // hop 100 holds momentum 1
    EXPECT_EQ(v.momentum, 1.0f);
    // The clock reads the value at hop 100 plus the half hop elapsed times that hop's momentum of
    // 1.
    EXPECT_NEAR(v.beatMotionTime, t.motionTimes[100] + kHop * 1.0 * 0.5, 1e-12);
    // Past the end the clock stops at its final value; huge times are not undefined.
    for (const double late : {5.0, 6.0, 1e300}) {
        // Late times take the last hop's momentum of 0.5.
        EXPECT_DOUBLE_EQ(t.at(late).beatMotionTime, t.motionTimes.back()) << late;
        EXPECT_EQ(t.at(late).momentum, 0.5f);
    }
    // Negative, NaN and infinite times give zero momentum and a zero clock, without any lookup.
    for (const double bad : {-0.001, std::numeric_limits<double>::quiet_NaN(),
                             std::numeric_limits<double>::infinity()}) {
        const auto z = t.at(bad);
        EXPECT_EQ(z.momentum, 0.0f);
        EXPECT_EQ(z.beatMotionTime, 0.0);
    }
    // A default timeline with no series answers with zeros.
    const RhythmTimeline empty;
    EXPECT_EQ(empty.at(1.0).beatMotionTime, 0.0);
    EXPECT_EQ(empty.envelopes(1.0).swell, 0.0f);
}

TEST(TimelineLookup, EnvelopesInterpolateBetweenHopsAndClampAtTheLast) {
    const auto t = timelineWith({}, {});
    const auto mid = t.envelopes(0.0125);  // a quarter of the way from hop 1 to hop 2
    // Lane 0 goes from 1/500 to 2/500, so a quarter of the way is 1.25/500. The swell goes from 1
    // to 0, giving 0.75.
    EXPECT_NEAR(mid.envelopes[0], (1.0f + 0.25f) / 500, 1e-7f);
    EXPECT_FLOAT_EQ(mid.envelopes[3], 0.25f);
    EXPECT_NEAR(mid.swell, 0.75f, 1e-6f);
    // Times past the last hop take hop 499's values.
    const auto last = t.envelopes(100.0);
    EXPECT_FLOAT_EQ(last.envelopes[0], 499.0f / 500);
    EXPECT_EQ(t.envelopes(-1).envelopes, Float4{});
    EXPECT_EQ(t.envelopes(std::numeric_limits<double>::quiet_NaN()).swell, 0.0f);
}

}  // namespace
}  // namespace tess
