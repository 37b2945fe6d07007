/*
 * Tests for the spectrum helpers and SoundtrackAnalyzer. They check the Hann window's scale, each
 * band's FFT bin range per sample rate, and the curve from band power to a 0–1 level. Sines placed
 * exactly on a bin go through SoundtrackAnalyzer::analyze, and frame() must light the expected
 * band at the expected level and leave distant bands and silence dark.
 */
#include "audio/BandPower.h"

#include "audio/SoundtrackAnalyzer.h"

#include "AudioTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tess {
namespace {

// A periodic Hann window of 2048 points scaled to unit RMS has a gain of √(8/3) ≈ 1.633 at its
// centre, and half that, 0.8165, a quarter of the way in.
TEST(Spectrum, WindowIsHannAtTheGainOfUnitRms) {
    const auto& w = spectrum::hannWindow();
    EXPECT_EQ(w[0], 0.0f);
    EXPECT_NEAR(w[512], 0.8165f, 1e-6f);
    EXPECT_NEAR(w[1024], 1.633f, 1e-6f);
    EXPECT_NEAR(w[1], w[2047], 1e-9f) << "periodic: symmetric about 1024";
}

struct BinCase {
    double rate;
    int band;
    int first;
    int last;
};

class BandEdges : public ::testing::TestWithParam<BinCase> {};

TEST_P(BandEdges, MatchTheReferenceTable) {
    const auto bins = spectrum::bandBins(GetParam().rate);
    const auto b = static_cast<std::size_t>(GetParam().band);
    EXPECT_EQ(bins.first[b], GetParam().first);
    EXPECT_EQ(bins.last[b], GetParam().last);
}

// Band edges as first and last FFT bins per rate. At 22050 Hz the top band ends at bin 1023, one
// below half the 2048 points.
INSTANTIATE_TEST_SUITE_P(Rates, BandEdges,
                         ::testing::Values(BinCase{44100, 0, 1, 2}, BinCase{44100, 1, 2, 2},
                                           BinCase{44100, 5, 4, 5}, BinCase{44100, 15, 30, 37},
                                           BinCase{44100, 16, 37, 44}, BinCase{44100, 31, 616, 743},
                                           BinCase{22050, 31, 859, 1023},
                                           BinCase{48000, 31, 566, 682}));

TEST(Spectrum, BandLevelCurve) {
    EXPECT_EQ(spectrum::bandLevel(0), 0.0f);
    // Below the 0.0005 floor nothing shows.
    EXPECT_EQ(spectrum::bandLevel(std::pow(0.0005f * 2048, 2.0f)), 0.0f);
    // Saturates at 1 from an amplitude of 0.2005.
    EXPECT_EQ(spectrum::bandLevel(std::pow(0.21f * 2048, 2.0f)), 1.0f);
    // Amplitude 0.0105 gives 5 × 0.01 = 0.05, so the level is 0.05^0.6.
    EXPECT_NEAR(spectrum::bandLevel(std::pow(0.0105f * 2048, 2.0f)), std::pow(0.05, 0.6), 1e-5);
}

// Records a failed analysis as a test failure and returns null, which callers then assert against.
std::shared_ptr<SoundtrackAnalyzer> analyzerOf(const testing::Signal& s) {
    auto result = SoundtrackAnalyzer::analyze(testing::storeOf(s));
    EXPECT_TRUE(result) << (result ? "" : result.error().message);
    return result ? *result : nullptr;
}

struct SineCase {
    double rate;
    int channels;
    int band;
    int bin;
    double amplitude;
    float expectedLevel;
};

class SineAtBinCentre : public ::testing::TestWithParam<SineCase> {};

TEST_P(SineAtBinCentre, LightsItsBandAtTheExpectedLevel) {
    const auto& c = GetParam();
    // Puts the tone exactly on a bin: bin 40 at 44100 Hz is 40 × 44100 / 2048 ≈ 861 Hz, inside
    // band 16's bins 37–44.
    const double f = c.bin * c.rate / spectrum::kFftLength;
    const auto analyzer = analyzerOf(testing::makeSignal(c.rate, c.channels, 1.0, [&](double t) {
        return static_cast<float>(c.amplitude * std::sin(2 * M_PI * f * t));
    }));
    ASSERT_TRUE(analyzer);
    const auto features = analyzer->frame(0.5, 0, 1.0);
    ASSERT_TRUE(features);
    EXPECT_NEAR(features->bands[static_cast<std::size_t>(c.band)], c.expectedLevel, 2e-3f);
    // Far from the tone the bands stay dark.
    const std::size_t far = c.band > 16 ? 2 : 30;
    EXPECT_LT(features->bands[far], 0.2f);
}

const float kQuietLevel = static_cast<float>(std::pow(5 * (0.01 * 0.8165 - 0.0005), 0.6));

// A full-scale sine makes |2X| = 0.8165 × 2048 at its bin: level 1. At amplitude 0.01 the
// level is (5 × (0.008165 − 0.0005))^0.6.
INSTANTIATE_TEST_SUITE_P(Tones, SineAtBinCentre,
                         ::testing::Values(SineCase{44100, 2, 16, 40, 1.0, 1.0f},
                                           SineCase{44100, 1, 16, 40, 1.0, 1.0f},
                                           SineCase{48000, 2, 20, 80, 1.0, 1.0f},
                                           SineCase{44100, 2, 16, 40, 0.01, kQuietLevel},
                                           SineCase{48000, 1, 25, 200, 0.01, kQuietLevel}));

TEST(Spectrum, SilenceLightsNothing) {
    const auto analyzer =
        analyzerOf(testing::makeSignal(44100, 2, 1.0, [](double) { return 0.0f; }));
    const auto features = analyzer->frame(0.5, 0, 1.0);
    ASSERT_TRUE(features);
    // All-zero input must give exactly the features of AudioFeatures::silence().
    EXPECT_EQ(*features, AudioFeatures::silence());
}

}  // namespace
}  // namespace tess
