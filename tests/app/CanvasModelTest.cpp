/*
 * Checks two pure helpers against tables of cases: the layout that fits a picture of a given
 * width-to-height ratio into a canvas and leaves room for the chrome, and the text a playback time
 * in seconds is shown as. Each case goes through the helper, and every field or the whole string
 * is compared, with the input streamed so a failure names its case.
 */
#include "app/CanvasPreviewLayout.h"
#include "audio/PlaybackTimeText.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace tess {
namespace {

// Not-a-number and infinity are fed to both helpers to show that non-finite input gives an empty
// picture or "0:00".
constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(CanvasPreviewLayout, FitsThePictureAndMakesRoomForTheChrome) {
    struct Case {
        double width, height, ratio;
        double openness, padding;
        bool overlays;
        CanvasPreviewLayout::Rect free, preview;
    };
    const double wide = 16.0 / 9.0;
    // Worked case: at 1000 x 800 the free space is 956 x 671, and a 16:9 picture 956 wide is
    // 537.75 high, so it spans the width and is centred vertically at y = 80 + (671 - 537.75) / 2
    // = 146.625. In the short 400 x 280 case the free space is 376 x 256, so a square picture is
    // 256 x 256 at x = 12 + (376 - 256) / 2 = 72.
    const std::vector<Case> cases = {
        // Tall: bands of their own, 22 px at the sides, 80 above and 49 below the free space.
        {1000,
         800,
         wide,
         1,
         22,
         false,
         {22, 80, 956, 671},
         {22, 80 + (671 - 537.75) / 2, 956, 537.75}},
        {1000,
         800,
         0.5625,
         1,
         22,
         false,
         {22, 80, 956, 671},
         {22 + (956 - 377.4375) / 2, 80, 377.4375, 671}},
        {1000, 600, 1, 1, 22, false, {22, 80, 956, 471}, {22 + (956 - 471) / 2.0, 80, 471, 471}},
        // Halfway: the chrome shrinks and lies over the picture.
        {1000,
         360,
         1,
         0.5,
         17,
         true,
         {17, 46, 966, 283.5},
         {17 + (966 - 283.5) / 2, 46, 283.5, 283.5}},
        // Short: 12 px on every side.
        {400, 280, 1, 0, 12, true, {12, 12, 376, 256}, {72, 12, 256, 256}},
        {400,
         100,
         wide,
         0,
         12,
         true,
         {12, 12, 376, 76},
         {12 + (376 - 76 * wide) / 2, 12, 76 * wide, 76}},
        // Narrower than the padding on both sides: nothing to draw in.
        {20, 800, wide, 1, 22, false, {22, 80, 0, 671}, {22, 80 + 671 / 2.0, 0, 0}},
        // A height that is not a number counts as short, and gives no picture.
        {400, kNan, 1, 0, 12, true, {12, 12, 376, 0}, {200, 12, 0, 0}},
    };
    // The layout is built from width, height and ratio alone; openness, padding and overlaysChrome
    // are outputs to check, not inputs.
    for (const Case& c : cases) {
        const CanvasPreviewLayout layout(c.width, c.height, c.ratio);
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " ratio " << c.ratio);
        EXPECT_DOUBLE_EQ(layout.openness, c.openness);
        EXPECT_DOUBLE_EQ(layout.padding, c.padding);
        EXPECT_EQ(layout.overlaysChrome, c.overlays);
        // Both rectangles are compared field by field, and EXPECT_DOUBLE_EQ allows a few units of
        // rounding in the last place.
        for (const auto& [got, want] :
             {std::pair{layout.free, c.free}, {layout.preview, c.preview}}) {
            EXPECT_DOUBLE_EQ(got.x, want.x);
            EXPECT_DOUBLE_EQ(got.y, want.y);
            EXPECT_DOUBLE_EQ(got.width, want.width);
            EXPECT_DOUBLE_EQ(got.height, want.height);
        }
    }
}

// A zero, negative, not-a-number or infinite ratio gives a zero-sized preview even in a roomy 1000
// x 800 canvas.
TEST(CanvasPreviewLayout, ARatioThatIsNoShapeGivesNoPicture) {
    for (const double ratio : {0.0, -1.0, kNan, kInf}) {
        const CanvasPreviewLayout layout(1000, 800, ratio);
        EXPECT_EQ(layout.preview.width, 0) << ratio;
        EXPECT_EQ(layout.preview.height, 0) << ratio;
    }
}

// Seconds are cut to whole seconds, and minutes never roll over into hours: 3725 s is 62 minutes
// and 5 seconds, so "62:05". Negative and non-finite times all give "0:00".
TEST(PlaybackTimeText, MinutesAndTwoDigitSecondsTruncatedTowardZero) {
    const std::vector<std::pair<double, const char*>> cases = {
        {0, "0:00"},    {0.999, "0:00"},    {59.999, "0:59"}, {60, "1:00"},    {65.9, "1:05"},
        {75.4, "1:15"}, {3599.99, "59:59"}, {3600, "60:00"},  {3725, "62:05"}, {360000, "6000:00"},
        {-3, "0:00"},   {-0.5, "0:00"},     {kNan, "0:00"},   {kInf, "0:00"},  {-kInf, "0:00"},
    };
    for (const auto& [seconds, text] : cases) {
        EXPECT_EQ(playbackTimeText(seconds), text) << seconds;
    }
}

// Only the shape of the text is required for 1e300: a colon followed by exactly two characters,
// and no leading minus sign.
TEST(PlaybackTimeText, HugeTimesStayWellFormed) {
    const std::string text = playbackTimeText(1e300);
    ASSERT_NE(text.find(':'), std::string::npos);
    EXPECT_EQ(text.size() - text.find(':'), 3u) << text;
    EXPECT_NE(text.front(), '-') << text;
}

}  // namespace
}  // namespace tess
