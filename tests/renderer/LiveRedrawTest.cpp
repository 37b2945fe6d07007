/*
 * Checks that LiveRedraw asks for a frame only when the key differs from the one last passed to
 * drawn, or when a motion flag says the picture moves by itself. It also checks that FrameLog
 * turns its per-frame counts into one summary a second. A LiveRedraw is used as drawn, then
 * needsFrame, and invalidate makes the next needsFrame true whatever the key.
 */
#include <gtest/gtest.h>

#include <functional>

#include "renderer/FrameLog.h"
#include "renderer/LiveRedraw.h"

namespace tess {
namespace {

// Every case starts from this key: a paused scene with a silent audio record at 12 s on 640×360,
// so each case differs from it in one field only.
LiveRedraw::Key pausedSong() {
    FrameInputs inputs;
    inputs.scene = 101;
    inputs.paused = true;
    inputs.audio = AudioFeatures::silence();
    inputs.playbackTime = 12.0;
    return LiveRedraw::Key::of(inputs, 640, 360);
}

TEST(LiveRedraw, DrawsOnlyWhenSomethingTheFrameDependsOnChanged) {
    struct Case {
        const char* change;
        std::function<void(LiveRedraw::Key&)> apply;
        LiveRedraw::Motion motion;
        bool draws;
    };
    const auto none = [](LiveRedraw::Key&) {};
    const Case cases[] = {
        {"nothing", none, {}, false},
        {"scene", [](LiveRedraw::Key& k) { k.scene = 102; }, {}, true},
        {"look slider", [](LiveRedraw::Key& k) { k.look.brightness += 0.01F; }, {}, true},
        {"audio record", [](LiveRedraw::Key& k) { k.audio->pulse = 0.5F; }, {}, true},
        {"soundtrack removed", [](LiveRedraw::Key& k) { k.audio.reset(); }, {}, true},
        {"seek", [](LiveRedraw::Key& k) { k.playbackTime = 30.0; }, {}, true},
        {"play", [](LiveRedraw::Key& k) { k.paused = false; }, {}, true},
        {"canvas size", [](LiveRedraw::Key& k) { k.width = 641; }, {}, true},
        {"own clock runs", none, {.ownClockRuns = true}, true},
        {"picture settling", none, {.settling = true}, true},
        {"error to clear", none, {.errorShown = true}, true},
    };
    // Each case gets a fresh LiveRedraw that has already drawn the base key, so only that case's
    // change or motion flag decides; the last three cases keep the key and still draw.
    for (const Case& c : cases) {
        LiveRedraw redraw;
        redraw.drawn(pausedSong());
        LiveRedraw::Key next = pausedSong();
        c.apply(next);
        EXPECT_EQ(redraw.needsFrame(next, c.motion), c.draws) << c.change;
    }
}

TEST(LiveRedraw, FirstFrameAndAfterInvalidateAlwaysDraw) {
    LiveRedraw redraw;
    EXPECT_TRUE(redraw.needsFrame(pausedSong(), {}));
    redraw.drawn(pausedSong());
    EXPECT_FALSE(redraw.needsFrame(pausedSong(), {}));
    redraw.invalidate();
    EXPECT_TRUE(redraw.needsFrame(pausedSong(), {}));
}

// The first tick starts the window, and tick(11.0) reports exactly one second later with median
// 4.00 of 1, 4, 9. The window then restarts at 11.0, not 11.2, since 12.1 is 1.1 s after 11.0 but
// only 0.9 s after 11.2. An empty window reports a median of 0.00.
TEST(FrameLog, SumsUpOnceASecondAndStartsAgain) {
    FrameLog log;
    EXPECT_EQ(log.tick(10.0), std::nullopt);
    for (const double ms : {4.0, 1.0, 9.0}) {
        log.drawn(ms);
    }
    log.unchanged();
    log.unchanged();
    log.busy();
    EXPECT_EQ(log.tick(10.5), std::nullopt);
    EXPECT_EQ(log.tick(11.0), "canvas: 3 drawn, 2 unchanged, 1 busy, median frame 4.00 ms");
    EXPECT_EQ(log.tick(11.2), std::nullopt);
    EXPECT_EQ(log.tick(12.1), "canvas: 0 drawn, 0 unchanged, 0 busy, median frame 0.00 ms");
}

}  // namespace
}  // namespace tess
