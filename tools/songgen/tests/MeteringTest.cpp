#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "Master.h"
#include "Metering.h"
#include "Score.h"

namespace tess::songgen {
namespace {

constexpr double kRate = Score::kSampleRate;

StereoBuffer sine(double seconds, double hz, double left, double right, double phase = 0.0) {
    StereoBuffer b(static_cast<std::size_t>(seconds * kRate));
    for (std::size_t i = 0; i < b.frames(); ++i) {
        const double x =
            std::sin(2.0 * std::numbers::pi * hz * static_cast<double>(i) / kRate + phase);
        b.left[i] = static_cast<float>(left * x);
        b.right[i] = static_cast<float>(right * x);
    }
    return b;
}

double dB(double x) {
    return 20.0 * std::log10(x);
}

// BS.1770 calibration: a 997 Hz sine in both channels reads its peak level in LUFS; in one
// channel it reads 3.01 LU less.
TEST(MeteringTest, SineLoudnessMatchesTheStandardsCalibration) {
    struct Case {
        double left;
        double right;
        double expected;
    };
    const std::array<Case, 5> cases = {{{1.0, 1.0, 0.0},
                                        {0.5, 0.5, dB(0.5)},
                                        {0.1, 0.1, -20.0},
                                        {0.01, 0.01, -40.0},
                                        {0.5, 0.0, dB(0.5) - 3.01}}};
    for (const Case& c : cases)
        EXPECT_NEAR(integratedLoudness(sine(5.0, 997.0, c.left, c.right)), c.expected, 0.1)
            << c.left << " / " << c.right;
}

TEST(MeteringTest, GatesIgnoreSilenceAndTooShortSignals) {
    EXPECT_TRUE(std::isinf(integratedLoudness(StereoBuffer(5 * Score::kSampleRate))));
    EXPECT_TRUE(std::isinf(integratedLoudness(sine(0.3, 997.0, 0.5, 0.5))));

    // Silence after a tone is below the absolute gate and does not count. Of the 50 blocks that
    // pass, the three straddling the tone's end hold 75 %, 50 % and 25 % of its power.
    const double straddling = 10.0 * std::log10(48.5 / 50.0);
    StereoBuffer toneThenSilence = sine(5.0, 997.0, 0.25, 0.25);
    toneThenSilence.left.resize(10 * Score::kSampleRate, 0.0f);
    toneThenSilence.right.resize(10 * Score::kSampleRate, 0.0f);
    EXPECT_NEAR(integratedLoudness(toneThenSilence), dB(0.25) + straddling, 0.02);

    // A passage 30 dB quieter is below the relative gate; the straddling blocks are not.
    StereoBuffer loudThenQuiet = sine(5.0, 997.0, 0.5, 0.5);
    const StereoBuffer quiet = sine(5.0, 997.0, 0.5 / 31.6, 0.5 / 31.6);
    loudThenQuiet.left.insert(loudThenQuiet.left.end(), quiet.left.begin(), quiet.left.end());
    loudThenQuiet.right.insert(loudThenQuiet.right.end(), quiet.right.begin(), quiet.right.end());
    EXPECT_NEAR(integratedLoudness(loudThenQuiet), dB(0.5) + straddling, 0.02);
}

// A sine at a quarter of the sample rate, sampled 45° off its crests, has sample peaks 3 dB
// below its true peak.
TEST(MeteringTest, TruePeakFindsThePeaksBetweenSamples) {
    const StereoBuffer b = sine(1.0, kRate / 4.0, 0.8, 0.8, std::numbers::pi / 4.0);
    const float samplePeak = *std::max_element(b.left.begin(), b.left.end());
    EXPECT_NEAR(dB(samplePeak), dB(0.8) - 3.01, 0.05);
    EXPECT_NEAR(truePeakDb(b), dB(0.8), 0.2);
    EXPECT_TRUE(std::isinf(truePeakDb(StereoBuffer(100))));
}

TEST(MeteringTest, LimiterHoldsTheCeilingAndLeavesQuietMaterialAlone) {
    // Bursts 8 dB over the ceiling every half second, over a steady quieter tone.
    StereoBuffer b = sine(4.0, 220.0, 0.3, 0.3);
    for (std::size_t i = 0; i < b.frames(); ++i) {
        const double t = std::fmod(static_cast<double>(i) / kRate, 0.5);
        const double burst = t < 0.05 ? 1.6 * std::sin(2.0 * std::numbers::pi * 60.0 * t) : 0.0;
        b.left[i] += static_cast<float>(burst);
        b.right[i] += static_cast<float>(burst);
    }
    const double ceiling = std::pow(10.0, -1.0 / 20.0);
    StereoBuffer out;
    const double reduction = limit(b, framePeaks(b), 1.0, ceiling, out);
    EXPECT_GT(reduction, 5.0);
    EXPECT_LE(truePeakDb(out), -1.0 + 0.05);

    const StereoBuffer quiet = sine(1.0, 440.0, 0.2, 0.1);
    StereoBuffer untouched;
    EXPECT_DOUBLE_EQ(limit(quiet, framePeaks(quiet), 2.0, ceiling, untouched), 0.0);
    for (std::size_t i = 0; i < quiet.frames(); i += 97) {
        ASSERT_FLOAT_EQ(untouched.left[i], 2.0f * quiet.left[i]);
        ASSERT_FLOAT_EQ(untouched.right[i], 2.0f * quiet.right[i]);
    }
}

TEST(MeteringTest, MasterReachesTheTargetLoudnessUnderTheCeiling) {
    struct Case {
        double level;
        double target;
        double ceiling;
    };
    const std::array<Case, 3> cases = {
        {{0.05, -14.0, -1.5}, {0.9, -14.0, -1.5}, {0.2, -18.0, -3.0}}};
    for (const Case& c : cases) {
        // A kick-like low thump on every beat over a chord: peaky, like the song.
        StereoBuffer mix = sine(3.0, 261.6, c.level * 0.3, c.level * 0.2);
        for (std::size_t i = 0; i < mix.frames(); ++i) {
            const double t = std::fmod(static_cast<double>(i) / kRate, 0.5);
            const double kick =
                c.level * std::exp(-t / 0.08) * std::sin(2.0 * std::numbers::pi * 55.0 * t);
            mix.left[i] += static_cast<float>(kick);
            mix.right[i] += static_cast<float>(kick);
        }
        const MasterReport report = master(mix, {c.target, c.ceiling});
        EXPECT_NEAR(report.integratedLufs, c.target, 0.05) << c.level;
        EXPECT_NEAR(integratedLoudness(mix), c.target, 0.05) << c.level;
        const double truePeak = truePeakDb(mix);
        EXPECT_LE(truePeak, c.ceiling + 0.05) << c.level;
        EXPECT_NEAR(report.truePeakDbtp, truePeak, 1e-9);
    }
}

}  // namespace
}  // namespace tess::songgen
