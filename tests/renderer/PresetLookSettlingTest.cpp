#include "renderer/PresetLookSettling.h"

#include <gtest/gtest.h>

#include <vector>

namespace tess {
namespace {

using Values = PresetLookSettling::Values;

// Motion speed dragged from 1.0 to 0.5 in ten steps, one every 50 ms, as a song plays at 60 frames
// a second: the preset goes on with 1.0 through the drag and takes 0.5 once, a quarter second
// after the last step; chaos the same way. Each change of what the preset is given restarts it,
// so the drag restarts it once instead of ten times.
TEST(PresetLookSettling, AValueReachesThePresetOnceItHasSettled) {
    PresetLookSettling settling;
    std::vector<Values> given;
    double now = 0.0;
    const auto frame = [&](Values wanted) {
        const Values drawn = settling.settled(wanted, now);
        if (given.empty() || drawn != given.back()) {
            given.push_back(drawn);
        }
        now += 1.0 / 60.0;
    };
    for (int i = 0; i < 30; ++i) {
        frame({1.0F, 0.5F});
    }
    for (int step = 1; step <= 10; ++step) {
        const Values wanted{1.0F - 0.05F * static_cast<float>(step), 0.5F};
        for (int i = 0; i < 3; ++i) {
            frame(wanted);
        }
    }
    const double lastStep = now - 3.0 / 60.0;
    while (now < lastStep + PresetLookSettling::kSettleSeconds - 1.0 / 60.0) {
        frame({0.5F, 0.5F});
        EXPECT_EQ(given.back(), (Values{1.0F, 0.5F})) << now;
    }
    for (int i = 0; i < 3; ++i) {
        frame({0.5F, 0.5F});
    }
    EXPECT_EQ(given, (std::vector<Values>{{1.0F, 0.5F}, {0.5F, 0.5F}}));

    // A value dragged back to where the preset is cancels the change without a restart.
    frame({0.5F, 0.9F});
    frame({0.5F, 0.5F});
    now += 1.0;
    frame({0.5F, 0.5F});
    EXPECT_EQ(given.size(), 2U);

    // After another kind of scene the next preset starts with the values as they are.
    settling.reset();
    EXPECT_EQ(settling.settled({2.0F, 0.1F}, now), (Values{2.0F, 0.1F}));
}

}  // namespace
}  // namespace tess
