#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "renderer/RenderMath.h"

namespace tess {
namespace {

using namespace render_math;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(RenderMath, ChaosAndUnitClamps) {
    struct Case {
        float in;
        float chaos;
        float unit;
    };
    const Case cases[] = {{0.3F, 0.3F, 0.3F}, {1.7F, 1.0F, 1.0F}, {-0.2F, 0.0F, 0.0F},
                          {kNaN, 0.5F, 0.0F}, {kInf, 0.5F, 1.0F}, {-kInf, 0.5F, 0.0F}};
    for (const auto& c : cases) {
        EXPECT_EQ(chaosAmount(c.in), c.chaos) << c.in;
        EXPECT_EQ(unitClamp(c.in), c.unit) << c.in;
    }
}

TEST(RenderMath, VisualLevelsClampEachLaneThenScale) {
    const auto levels = visualLevels({0.5F, 2.0F, kNaN, -1.0F}, 0.5F);
    EXPECT_EQ(levels, (std::array<float, 4>{0.25F, 0.5F, 0.0F, 0.0F}));
}

TEST(RenderMath, AnimationTime) {
    struct Case {
        double t;
        float speed;
        float chaos;
        double beat;
        float expected;
    };
    const Case cases[] = {
        {10.0, 1.0F, 0.0F, 5.0, 10.0F},   // no response: timeline time
        {10.0, 2.0F, 0.5F, 2.0, 26.0F},   // 2 × (10 + 2 × 0.5 × 3)
        {10.0, -1.0F, 0.5F, 2.0, 0.0F},   // negative speed holds
        {10.0, 1.0F, kNaN, 2.0, 13.0F},   // NaN chaos → 0.5
        {10.0, 1.0F, 1.0F, -3.0, 10.0F},  // negative beat motion ignored
        {10.0, kNaN, 1.0F, 0.0, 0.0F},    // NaN speed never produces NaN
    };
    for (const auto& c : cases) {
        FrameInputs in;
        in.look.speed = c.speed;
        in.look.chaos = c.chaos;
        in.audio.emplace().beatMotionTime = c.beat;
        EXPECT_FLOAT_EQ(animationTime(c.t, in), c.expected) << c.t << " " << c.speed;
    }
}

TEST(RenderMath, LiveFrameStep) {
    EXPECT_EQ(liveFrameStep(0.0, 123.0), 0.016666668F);
    EXPECT_FLOAT_EQ(liveFrameStep(100.0, 100.01), 0.01F);
    EXPECT_EQ(liveFrameStep(100.0, 101.0), 0.05F);
    EXPECT_EQ(liveFrameStep(100.0, 99.0), 0.0F);
}

TEST(RenderMath, ForwardZoomRunsOnlyForStillScenesWithPositiveSpeed) {
    struct Case {
        float zoomSpeed;
        bool travels;
        std::optional<float> expected;
    };
    const Case cases[] = {{1.5F, false, 1.5F},          {5.0F, false, 3.0F},
                          {3.0F, false, 3.0F},          {0.0F, false, std::nullopt},
                          {-1.0F, false, std::nullopt}, {kNaN, false, std::nullopt},
                          {kInf, false, std::nullopt},  {1.5F, true, std::nullopt}};
    for (const auto& c : cases) {
        EXPECT_EQ(forwardZoomSpeed(c.zoomSpeed, c.travels), c.expected) << c.zoomSpeed;
    }
    EXPECT_FLOAT_EQ(forwardZoomPhase(2.0F, 10.0F), 3.2F);
}

// A frame of a song at time t whose latest treble attack is `attack`, in a look with the given
// zoom speed, speed and music response.
struct SongFrame {
    float zoomSpeed = 1.5F;
    float speed = 1.0F;
    float response = 0.6F;
};

FrameInputs songInputs(const SongFrame& look, double t, std::optional<double> attack) {
    FrameInputs inputs;
    inputs.look.zoomSpeed = look.zoomSpeed;
    inputs.look.speed = look.speed;
    inputs.look.chaos = look.response;
    AudioFeatures audio;
    audio.trebleAttackTime = attack;
    inputs.audio = audio;
    inputs.playbackTime = t;
    return inputs;
}

// Frames 1/60 s apart over `seconds` of a song with a treble attack every `beat` seconds (none
// when `beat` is 0 or less): the depth of each and whether an attack begins on it.
struct Played {
    std::vector<float> depths;
    std::vector<bool> attacked;
};

Played play(const SongFrame& look, double seconds, double beat) {
    Played played;
    std::optional<double> latest;
    for (int i = 0; i <= static_cast<int>(seconds * 60.0); ++i) {
        const double t = i / 60.0;
        std::optional<double> attack;
        if (beat > 0.0 && t >= 0.1) {
            attack = 0.1 + beat * std::floor((t - 0.1) / beat);
        }
        const FrameInputs inputs = songInputs(look, t, attack);
        played.depths.push_back(forwardZoomDepth(look.zoomSpeed, inputs, animationTime(t, inputs)));
        played.attacked.push_back(attack != latest);
        latest = attack;
    }
    return played;
}

TEST(RenderMath, WithASongTheZoomMovesInAndStepsBackOnlyOnAnAttack) {
    struct Case {
        SongFrame look;
        double beat;  // seconds between treble attacks; 0: none at all
    };
    const Case cases[] = {{{0.4F, 1.0F, 0.6F}, 0.5},   {{1.3F, 1.0F, 0.6F}, 0.5},
                          {{3.0F, 1.0F, 0.6F}, 0.125}, {{3.0F, 2.1F, 1.0F}, 0.125},
                          {{5.0F, 2.1F, 1.0F}, 0.125}, {{1.5F, 1.0F, 0.6F}, 7.3},
                          {{1.5F, 1.0F, 0.6F}, 0.0}};
    constexpr double kSeconds = 60.0;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "zoom speed " << c.look.zoomSpeed << ", speed "
                                          << c.look.speed << ", beat " << c.beat);
        const Played played = play(c.look, kSeconds, c.beat);
        int returns = 0;
        int openReturns = 0;
        float deepest = 0.0F;
        for (std::size_t i = 1; i < played.depths.size(); ++i) {
            const float step = played.depths[i] - played.depths[i - 1];
            deepest = std::max(deepest, played.depths[i]);
            EXPECT_GE(played.depths[i], 0.0F);
            if (step < 0.0F) {
                ++(played.attacked[i] ? returns : openReturns);
            }
        }
        EXPECT_EQ(openReturns, 0) << "the picture steps back where no attack begins";
        // Never deeper than a cycle and the little it drifts while it waits for an attack.
        EXPECT_LE(deepest, 0.361F);
        EXPECT_GT(deepest, 0.05F) << "the picture hardly moves in";
        // Not a throb: at the fastest look a return comes no more often than every 3.5 s.
        EXPECT_LE(returns, kSeconds / 3.5);
        if (c.beat <= 0.0) {
            EXPECT_EQ(returns, 0);
        }
    }
}

TEST(RenderMath, WithoutASongClockOrMusicResponseTheZoomBreathesByThePhase) {
    FrameInputs silent;
    silent.look.zoomSpeed = 2.0F;
    // Phase 0, a quarter, half and a whole cycle of 24 units: 2 × t × 0.16 = phase.
    const struct {
        float time;
        float depth;
    } moments[] = {{0.0F, 0.0F}, {18.75F, 0.11F}, {37.5F, 0.22F}, {75.0F, 0.0F}};
    for (const auto& m : moments) {
        EXPECT_NEAR(forwardZoomDepth(2.0F, silent, m.time), m.depth, 1e-5F) << m.time;
    }
    // At music response 0 a song's attacks do nothing: the depth follows the phase alone.
    FrameInputs deaf = songInputs({2.0F, 1.0F, 0.0F}, 30.0, 29.9);
    EXPECT_EQ(forwardZoomDepth(2.0F, deaf, 37.5F), forwardZoomDepth(2.0F, silent, 37.5F));
    // A song time that is not a time is no song clock either.
    FrameInputs broken = songInputs({2.0F, 1.0F, 0.6F}, std::nan(""), 1.0);
    EXPECT_EQ(forwardZoomDepth(2.0F, broken, 18.75F), forwardZoomDepth(2.0F, silent, 18.75F));
}

TEST(RenderMath, BlurThresholdAndRadius) {
    EXPECT_FALSE(blurRuns(0.001F));
    EXPECT_TRUE(blurRuns(0.0011F));
    EXPECT_FALSE(blurRuns(kNaN));
    struct Case {
        float blur;
        int w;
        int h;
        float radius;
    };
    const Case cases[] = {{1.0F, 1920, 1080, 3.24F},
                          {2.0F, 1920, 1080, 3.24F},
                          {0.5F, 1080, 1920, 1.62F},
                          {kNaN, 1920, 1080, 0.0F}};
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(blurRadius(c.blur, c.w, c.h), c.radius) << c.blur;
    }
}

TEST(RenderMath, FlashAmount) {
    struct Case {
        float flash;
        float strength;
        float amount;
    };
    const Case cases[] = {{1.0F, 0.5F, 0.5F},
                          {1.0F, 3.0F, 1.0F},
                          {0.0F, 1.0F, 0.0F},
                          {1.0F, -1.0F, 0.0F},
                          {1.0F, kNaN, 0.0F}};
    for (const auto& c : cases) {
        EXPECT_EQ(flashAmount(c.flash, c.strength), c.amount) << c.strength;
    }
}

}  // namespace
}  // namespace tess
