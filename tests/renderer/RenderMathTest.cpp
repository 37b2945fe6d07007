#include <gtest/gtest.h>

#include <cmath>
#include <limits>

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
