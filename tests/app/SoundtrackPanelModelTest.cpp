#include "app/MeterBars.h"
#include "platform/UpdateThrottle.h"

#include "platform/MainLoop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <vector>

namespace tess {
namespace {

using namespace std::chrono_literals;

TEST(MeterBars, LevelsAreLimitedAndMissingOrBrokenBandsAreSilent) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<float> bands = {0.5f, 0.0f, -0.3f, nan, 1.7f, inf, 1.0f, 0.25f};
    // Heights in a 28 px meter: level × 28, at least 2.
    const std::vector<double> expected = {14, 2, 2, 2, 28, 2, 28, 7, 2, 2, 2, 2, 2, 2, 2, 2};
    const auto heights = MeterBars::heights(bands, 28);
    for (int i = 0; i < MeterBars::kCount; ++i) {
        EXPECT_DOUBLE_EQ(heights[static_cast<std::size_t>(i)],
                         expected[static_cast<std::size_t>(i)])
            << "bar " << i;
    }
    // The upper half of a full spectrum is not shown.
    std::vector<float> full(32, 0.0f);
    full[16] = 1.0f;
    EXPECT_DOUBLE_EQ(MeterBars::heights(full, 28)[15], 2);
}

class UpdateThrottleTest : public ::testing::Test {
protected:
    UpdateThrottleTest() : throttle_(loop_, 33ms, [this] { ++delivered_; }) {}

    ManualMainLoop loop_;
    int delivered_ = 0;
    UpdateThrottle throttle_;
};

TEST_F(UpdateThrottleTest, TheFirstGoesAtOnceTheLatestOfEachIntervalAtItsEnd) {
    throttle_.trigger();
    EXPECT_EQ(delivered_, 1);
    // Two more within the interval: one delivery when it ends.
    loop_.advance(16ms);
    throttle_.trigger();
    loop_.advance(1ms);
    throttle_.trigger();
    EXPECT_EQ(delivered_, 1);
    loop_.advance(16ms);
    EXPECT_EQ(delivered_, 2);
    // Sixty triggers a second give about thirty deliveries.
    for (int i = 0; i < 60; ++i) {
        throttle_.trigger();
        loop_.advance(std::chrono::microseconds(16'667));
    }
    EXPECT_GE(delivered_, 2 + 29);
    EXPECT_LE(delivered_, 2 + 31);
}

TEST_F(UpdateThrottleTest, AQuietIntervalEndsTheRhythmAndTheNextGoesAtOnce) {
    throttle_.trigger();
    loop_.advance(33ms);
    loop_.advance(33ms);
    EXPECT_EQ(delivered_, 1);  // nothing pending: nothing more
    loop_.advance(100ms);
    throttle_.trigger();
    EXPECT_EQ(delivered_, 2);
}

}  // namespace
}  // namespace tess
