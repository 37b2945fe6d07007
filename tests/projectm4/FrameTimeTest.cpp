/*
 * Checks frameTimeMicroseconds, which turns a frame time in seconds into whole clock microseconds.
 * It rounds to the nearest microsecond, so 1/60 s, which is 16666.67, gives 16667. Negative zero,
 * negative values, NaN and minus infinity give 0, and infinity or 10^12 seconds give 10^18
 * microseconds.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "projectm4/Instance.h"

namespace tess::projectm4 {
namespace {

TEST(FrameTime, SecondsBecomeClockMicroseconds) {
    struct Case {
        double seconds;
        std::int64_t micros;
    };
    const Case cases[] = {
        {0.0, 0},
        {-0.0, 0},
        {1.0 / 60.0, 16667},
        {12.5, 12'500'000},
        {-3.0, 0},
        {std::numeric_limits<double>::quiet_NaN(), 0},
        {-std::numeric_limits<double>::infinity(), 0},
        {std::numeric_limits<double>::infinity(), 1'000'000'000'000'000},
        {1.0e12, 1'000'000'000'000'000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(frameTimeMicroseconds(c.seconds), c.micros);
    }
}

}  // namespace
}  // namespace tess::projectm4
