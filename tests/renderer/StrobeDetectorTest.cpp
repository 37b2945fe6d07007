/*
 * Drives StrobeDetector frame by frame and checks the flash level each call returns, 1 when lit
 * and 0 when dark. nextFrame judges a rise in the energy of the upper spectrum bands, and
 * nextSourceFrame judges an analysed attack time and strength. Both take a sensitivity. The tests
 * pin down timing: hits too close together, flash length, long gaps, bad times, sensitivity
 * thresholds and the noise floor. previousEnergy, noiseFloor and lastTime expose the state that
 * reset clears.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "renderer/StrobeDetector.h"

namespace tess {
namespace {

// Only bands 24 and up get the level: with count 25 one band is loud, and with 24 or fewer none
// is, which FewBandsNeverHit relies on.
std::vector<float> topBands(float level, std::size_t count = 32) {
    std::vector<float> bands(count, 0.0F);
    for (std::size_t i = 24; i < count; ++i) {
        bands[i] = level;
    }
    return bands;
}

TEST(StrobeDetector, HitsTooCloseTogetherAreIgnored) {
    StrobeDetector d;
    EXPECT_EQ(d.nextFrame(1.0, topBands(0.0F), 1.0F), 0.0F);
    // A rise from 0 to 0.5 ten milliseconds later lights the flash.
    EXPECT_EQ(d.nextFrame(1.01, topBands(0.5F), 1.0F), 1.0F);
    // Energy drops back to zero, yet the flash is still lit one frame later.
    EXPECT_EQ(d.nextFrame(1.02, topBands(0.0F), 1.0F), 1.0F);
    // A second rise 30 ms after the first would light the flash again if accepted.
    EXPECT_EQ(d.nextFrame(1.04, topBands(0.9F), 1.0F), 0.0F);
}

TEST(StrobeDetector, FlashLastsTwoFramesAtSixtyFps) {
    StrobeDetector d;
    const double t = 2.0;
    d.nextFrame(t - 1.0 / 60.0, topBands(0.0F), 1.0F);
    EXPECT_EQ(d.nextFrame(t, topBands(0.6F), 1.0F), 1.0F);
    EXPECT_EQ(d.nextFrame(t + 1.0 / 60.0, topBands(0.6F), 1.0F), 1.0F);
    // Energy holds at 0.6, so there is no new rise, and two frames after the hit the flash is
    // dark.
    EXPECT_EQ(d.nextFrame(t + 2.0 / 60.0, topBands(0.6F), 1.0F), 0.0F);
}

TEST(StrobeDetector, LongGapResetsBeforeDetecting) {
    StrobeDetector d;
    d.nextFrame(1.0, topBands(0.5F), 1.0F);
    d.nextFrame(1.016, topBands(0.5F), 1.0F);
    // The stored energy equals the level of one loud band, not a sum over the eight loud bands.
    ASSERT_EQ(d.previousEnergy(), 0.5F);
    // The same loud level 0.3 s later counts as a rise from zero.
    EXPECT_EQ(d.nextFrame(1.316, topBands(0.5F), 1.0F), 1.0F);
}

TEST(StrobeDetector, TimeBackwardsOrNotFinite) {
    StrobeDetector d;
    d.nextFrame(5.0, topBands(0.5F), 1.0F);
    // A NaN time gives no flash even at full level and leaves lastTime at the last finite time.
    EXPECT_EQ(d.nextFrame(std::numeric_limits<double>::quiet_NaN(), topBands(1.0F), 1.0F), 0.0F);
    EXPECT_EQ(d.lastTime(), 5.0);
    EXPECT_EQ(d.nextFrame(4.0, topBands(0.5F), 1.0F), 1.0F);  // reset, then a rise from zero
}

TEST(StrobeDetector, FewBandsNeverHit) {
    for (std::size_t count : {0U, 8U, 24U}) {
        StrobeDetector d;
        std::vector<float> bands(count, 1.0F);
        // An empty spectrum first, so the second frame is compared with a frame of zero energy.
        d.nextFrame(1.0, {}, 4.0F);
        EXPECT_EQ(d.nextFrame(1.016, bands, 4.0F), 0.0F) << count;
    }
    StrobeDetector d;
    d.nextFrame(1.0, {}, 1.0F);
    // Twenty-five bands leave one loud band, index 24, which is enough for a hit at sensitivity 1.
    EXPECT_EQ(d.nextFrame(1.016, topBands(1.0F, 25), 1.0F), 1.0F);
}

TEST(StrobeDetector, SensitivityThresholds) {
    // Rise and energy thresholds: 0.055/s and 0.1/s with s clamped to 0.25…4 (NaN 4).
    struct Case {
        float sensitivity;
        float level;
        bool hit;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // At s = 4 the energy threshold is 0.1/4 = 0.025, so 0.026 hits and 0.024 misses. At s = 0.25
    // it is 0.4, so 0.41 hits and 0.39 misses. At s = 1 it is 0.1. Sensitivity 10 clamps to 4, and
    // 0.1 clamps to 0.25.
    const Case cases[] = {
        {4.0F, 0.026F, true}, {4.0F, 0.024F, false}, {10.0F, 0.026F, true},
        {nan, 0.026F, true},  {0.25F, 0.41F, true},  {0.25F, 0.39F, false},
        {0.1F, 0.39F, false}, {1.0F, 0.11F, true},   {1.0F, 0.09F, false},
    };
    for (const auto& c : cases) {
        StrobeDetector d;
        d.nextFrame(1.0, topBands(0.0F), c.sensitivity);
        EXPECT_EQ(d.nextFrame(1.016, topBands(c.level), c.sensitivity) == 1.0F, c.hit)
            << c.sensitivity << " " << c.level;
    }
}

TEST(StrobeDetector, NoiseFloorFollowsEnergy) {
    StrobeDetector d;
    // The expected 0.0408… equals 1 − exp(−(1/60)/0.4), one 60 fps frame's weight with a 0.4 s
    // time constant.
    d.nextFrame(1.0, topBands(1.0F), 1.0F);
    // First step weighs with the one-frame constant.
    EXPECT_NEAR(d.noiseFloor(), 0.040810542890861834, 1e-7);
    // After 0.2 s the floor closes 1 − exp(−0.2/0.4), about 0.39, of its remaining gap to the
    // energy.
    d.nextFrame(1.2, topBands(1.0F), 1.0F);
    const double k = 1.0 - std::exp(-0.2 / 0.4);
    EXPECT_NEAR(d.noiseFloor(), 0.040810542890861834 + (1.0 - 0.040810542890861834) * k, 1e-6);
}

TEST(StrobeDetector, AnalysedAttacks) {
    struct Step {
        double time;
        // The time of an analysed onset, or none when the analysis found no attack.
        std::optional<double> attack;
        float strength;
        float lit;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    const double f = 1.0 / 60.0;
    // Each case feeds its steps in order to one fresh detector; lit is the value each call must
    // return. The window cases show an attack 0.22 s old or 0.01 s ahead lights nothing.
    const std::vector<Case> cases = {
        {"same attack on many frames flashes once",
         {{1.0, 0.99, 1.0F, 1.0F},
          {1.0 + f, 0.99, 1.0F, 1.0F},
          {1.0 + 2 * f, 0.99, 1.0F, 0.0F},
          {1.0 + 3 * f, 0.99, 1.0F, 0.0F}}},
        {"attack older than the window", {{1.0, std::nullopt, 1, 0}, {1.0 + f, 0.8, 1.0F, 0.0F}}},
        {"attack in the future", {{1.0, 1.01, 1.0F, 0.0F}}},
        {"weak pulse", {{1.0, 0.995, 0.2F, 0.0F}}},
        {"pulse at threshold", {{1.0, 0.995, 0.22F, 1.0F}}},
        {"no attack", {{1.0, std::nullopt, 1.0F, 0.0F}}},
    };
    for (const auto& c : cases) {
        StrobeDetector d;
        for (const auto& s : c.steps) {
            EXPECT_EQ(d.nextSourceFrame(s.time, s.attack, s.strength, 1.0F), s.lit)
                << c.name << " at " << s.time;
        }
    }
}

TEST(StrobeDetector, ResetClearsEverything) {
    StrobeDetector d;
    d.nextFrame(1.0, topBands(0.5F), 1.0F);
    d.reset();
    EXPECT_EQ(d.previousEnergy(), 0.0F);
    EXPECT_EQ(d.noiseFloor(), 0.0F);
    EXPECT_EQ(d.lastTime(), -std::numeric_limits<double>::infinity());
}

}  // namespace
}  // namespace tess
