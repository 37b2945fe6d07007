/*
 * Checks NativeMotion::advance, which turns each frame's source time, speed, zoom speed, music
 * response (chaos) and beat time into phase, travel and beat clock. It carries a timeOffset from
 * frame to frame so that changing a rate does not make the picture jump. Jumps in time, scene
 * changes and offscreen frames drop that offset, so an offscreen frame depends on its own values
 * alone.
 */
#include <gtest/gtest.h>

#include "renderer/NativeMotion.h"

namespace tess {
namespace {

NativeMotion::Frame frameAt(double s) {
    NativeMotion::Frame f;
    f.scene = 101;
    f.sourceTime = s;
    f.speed = 1.0F;
    f.zoomSpeed = 1.0F;
    f.chaos = 0.5F;
    f.beatMotionTime = 4.0;
    return f;
}

TEST(NativeMotion, SpeedChangeKeepsPhaseContinuous) {
    NativeMotion motion;
    motion.advance(frameAt(10.0));
    auto faster = frameAt(10.0);
    faster.speed = 2.0F;
    // Phase is speed × source time + timeOffset. At 10 s and speed 1 the phase is 10, so at speed
    // 2 the offset becomes 10 − 2 × 10 = −10, and 10.25 s then gives 2 × 10.25 − 10 = 10.5.
    const auto times = motion.advance(faster);
    EXPECT_DOUBLE_EQ(motion.timeOffset, -10.0);
    EXPECT_FLOAT_EQ(times.phase, 10.0F);
    // Later frames run at the new speed from there on.
    auto later = faster;
    later.sourceTime = 10.25;
    EXPECT_FLOAT_EQ(motion.advance(later).phase, 10.5F);
}

// Both the first-generation and the expansion travel formula are checked, each with a fresh
// instance.
TEST(NativeMotion, ZoomSpeedAndResponseChangesKeepTravelAndClockContinuous) {
    for (bool expansion : {false, true}) {
        NativeMotion motion;
        auto first = frameAt(3.0);
        first.expansion = expansion;
        const auto before = motion.advance(first);
        auto changed = first;
        changed.zoomSpeed = 2.5F;
        changed.chaos = 1.0F;
        const auto after = motion.advance(changed);
        EXPECT_NEAR(after.travel, before.travel, 1e-4) << expansion;
        EXPECT_NEAR(after.beatClock, before.beatClock, 1e-4) << expansion;
    }
}

TEST(NativeMotion, JumpsAndSceneChangesResetOffsets) {
    struct Case {
        const char* name;
        double nextSource;
        int nextScene;
        bool offscreen;
        bool keeps;
    };
    // The offset is kept only for a frame at the same time or less than half a second later, in
    // the same scene and on screen; every other case sets it back to zero.
    const Case cases[] = {
        {"paused", 10.0, 101, false, true},         {"small step", 10.49, 101, false, true},
        {"half second", 10.5, 101, false, false},   {"backwards", 9.99, 101, false, false},
        {"scene change", 10.01, 102, false, false}, {"offline", 10.01, 101, true, false},
    };
    for (const auto& c : cases) {
        NativeMotion motion;
        motion.advance(frameAt(10.0));
        auto faster = frameAt(10.0);
        faster.speed = 2.0F;
        motion.advance(faster);
        ASSERT_NE(motion.timeOffset, 0.0);
        auto next = faster;
        next.sourceTime = c.nextSource;
        next.scene = c.nextScene;
        next.offscreen = c.offscreen;
        motion.advance(next);
        EXPECT_EQ(motion.timeOffset != 0.0, c.keeps) << c.name;
    }
}

TEST(NativeMotion, NoResponseMeansNoBeatClock) {
    NativeMotion motion;
    auto f = frameAt(1.0);
    f.chaos = 0.0F;
    f.beatMotionTime = 123.0;
    f.expansion = true;
    const auto times = motion.advance(f);
    EXPECT_EQ(times.beatClock, 0.0F);
    EXPECT_FLOAT_EQ(times.travel, 1.0F);  // phase × z only, no music surge
}

TEST(NativeMotion, ExpansionTravelSurgesWithTheBeatClock) {
    NativeMotion plain;
    NativeMotion expansion;
    auto f = frameAt(2.0);
    const auto a = plain.advance(f);
    f.expansion = true;
    const auto b = expansion.advance(f);
    // b × z × k × 1.6 = 4 × 1 × 0.5 × 1.6
    EXPECT_FLOAT_EQ(b.travel - a.travel, 3.2F);
}

// A hundred and one offscreen frames, with the speed changed halfway, end in exactly the same
// values as a fresh instance given only the last frame, so no state from earlier frames reaches an
// offscreen one.
TEST(NativeMotion, OfflineFrameIsAFunctionOfItsTime) {
    NativeMotion sequence;
    NativeMotion::Frame last;
    for (int frame = 0; frame <= 100; ++frame) {
        last = frameAt(frame / 30.0);
        last.offscreen = true;
        last.speed = frame < 50 ? 1.0F : 1.7F;
        sequence.advance(last);
    }
    NativeMotion alone;
    const auto a = alone.advance(last);
    // This copy keeps the run's carried state, so advance starts from the end of the sequence.
    NativeMotion again = sequence;
    const auto b = again.advance(last);
    EXPECT_EQ(a.phase, b.phase);
    EXPECT_EQ(a.travel, b.travel);
    EXPECT_EQ(a.beatClock, b.beatClock);
}

}  // namespace
}  // namespace tess
