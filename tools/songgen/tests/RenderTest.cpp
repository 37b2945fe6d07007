#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>

#include "PcmOutput.h"
#include "Score.h"
#include "SongRenderer.h"

namespace tess::songgen {
namespace {

// The first two bars of the drop quantised to 16 bits at half scale (so nothing clips). Coarse
// quantisation keeps the value independent of the last bits of the maths library; a change here
// means the song itself changed, and resources/Audio/Tessaluvine.mp3 must be regenerated.
constexpr std::uint64_t kDropExcerptFingerprint = 0x072C655DD3C12385ull;
constexpr double kFingerprintScale = 0.5;

double energy(const StereoBuffer& b, std::size_t from, std::size_t to) {
    double sum = 0.0;
    for (std::size_t i = from; i < to && i < b.frames(); ++i)
        sum += double(b.left[i]) * b.left[i] + double(b.right[i]) * b.right[i];
    return sum;
}

StereoBuffer lowBand(const StereoBuffer& in) {
    // Two one-pole low-passes at about 150 Hz: enough to separate kick and bass from the rest.
    StereoBuffer out(in.frames());
    const double a = std::exp(-2.0 * 3.141592653589793 * 150.0 / Score::kSampleRate);
    double l1 = 0, l2 = 0, r1 = 0, r2 = 0;
    for (std::size_t i = 0; i < in.frames(); ++i) {
        l1 = in.left[i] * (1 - a) + l1 * a;
        l2 = l1 * (1 - a) + l2 * a;
        r1 = in.right[i] * (1 - a) + r1 * a;
        r2 = r1 * (1 - a) + r2 * a;
        out.left[i] = float(l2);
        out.right[i] = float(r2);
    }
    return out;
}

TEST(RenderTest, TheSameExcerptRendersToTheSameSamples) {
    const Score score = composeScore();
    const auto first = quantise16(renderMix(score, {16, 18}), kFingerprintScale);
    const auto second = quantise16(renderMix(score, {16, 18}), kFingerprintScale);
    ASSERT_EQ(first.size(), static_cast<std::size_t>(2 * 2 * score.framesPerBar()));
    EXPECT_EQ(first, second);
    EXPECT_EQ(fingerprint(first), kDropExcerptFingerprint)
        << std::hex << "fingerprint is 0x" << fingerprint(first);
}

TEST(RenderTest, TheSeedChangesTheNoiseButNotTheLength) {
    const Score score = composeScore();
    const auto standard = quantise16(renderMix(score, {16, 17}), kFingerprintScale);
    const auto reseeded =
        quantise16(renderMix(score, {16, 17}, kDefaultSeed + 1), kFingerprintScale);
    ASSERT_EQ(standard.size(), reseeded.size());
    EXPECT_NE(standard, reseeded);
}

// The audible structure the analysis relies on: kicks on the beats in the drops, no beat at all in
// the breakdown, and a wide stereo image throughout.
TEST(RenderTest, ExcerptsHaveTheirSectionsCharacter) {
    struct Case {
        const char* name;
        int firstBar;
        bool beat;
    };
    // The drop comes first: it is the reference for how strong a beat is.
    const std::array<Case, 3> cases = {
        {{"drop", 16, true}, {"breakdown", 34, false}, {"second drop", 50, true}}};
    const Score score = composeScore();
    const auto beat = static_cast<std::size_t>(score.framesPerBeat());
    const std::size_t window = beat / 8;
    double dropOnBeat = 0.0;
    for (const Case& c : cases) {
        const StereoBuffer mix = renderMix(score, {c.firstBar, c.firstBar + 2});
        const StereoBuffer low = lowBand(mix);
        double onBeat = 0.0;
        double offBeat = 0.0;
        for (std::size_t b = 0; b < 8; ++b) {
            onBeat += energy(low, b * beat, b * beat + window);
            offBeat += energy(low, b * beat + beat / 2 + window, b * beat + beat / 2 + 2 * window);
        }
        if (dropOnBeat == 0.0)
            dropOnBeat = onBeat;
        if (c.beat) {
            EXPECT_GT(onBeat, 2.0 * offBeat) << c.name << ": off-beat " << offBeat;
            EXPECT_GT(onBeat, 0.5 * dropOnBeat) << c.name;
        } else {
            EXPECT_LT(onBeat, 0.02 * dropOnBeat) << c.name;
        }
        EXPECT_GT(energy(mix, 0, mix.frames()), 1.0) << c.name << " is silent";

        double sum = 0.0;
        double difference = 0.0;
        for (std::size_t i = 0; i < mix.frames(); ++i) {
            sum += std::pow(mix.left[i] + mix.right[i], 2.0);
            difference += std::pow(mix.left[i] - mix.right[i], 2.0);
        }
        EXPECT_GT(difference, 0.01 * sum) << c.name << " is nearly mono";
    }
}

TEST(RenderTest, TheSongFadesToSilenceAtItsEnd) {
    const Score score = composeScore();
    const StereoBuffer tail = renderMix(score, {score.totalBars() - 2, score.totalBars()});
    ASSERT_EQ(tail.frames(), static_cast<std::size_t>(2 * score.framesPerBar()));
    EXPECT_GT(energy(tail, 0, tail.frames() / 4), 1.0);
    const std::size_t last = tail.frames() - Score::kSampleRate / 100;
    for (std::size_t i = last; i < tail.frames(); ++i) {
        ASSERT_LT(std::abs(tail.left[i]), 1e-4f) << "frame " << i;
        ASSERT_LT(std::abs(tail.right[i]), 1e-4f) << "frame " << i;
    }
}

TEST(RenderTest, RangesAreClampedToTheSong) {
    const Score score = composeScore();
    EXPECT_EQ(renderMix(score, {score.totalBars(), score.totalBars() + 4}).frames(), 0u);
    EXPECT_EQ(renderMix(score, {3, 1}).frames(), 0u);
}

}  // namespace
}  // namespace tess::songgen
