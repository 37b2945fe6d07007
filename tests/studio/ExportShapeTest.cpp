/*
 * These tests pin down the five social aspect shapes. Each shape's display text has to survive a
 * round trip through socialAspectFromRaw exactly, and near-miss spellings must be refused. Each
 * ratio has to equal its shape's fraction. dimensions has to put the requested resolution on the
 * short edge, so landscape shapes grow in width and portrait shapes grow in height. Any resolution
 * other than 720, 1080 or 2160 falls back to the 1080 row.
 */
#include <gtest/gtest.h>

#include <string>

#include "studio/ExportShape.h"

namespace tess {
namespace {

TEST(SocialAspect, DisplayTextsNameTheShapesExactly) {
    ASSERT_EQ(allSocialAspects().size(), 5u);
    EXPECT_EQ(allSocialAspects().front(), SocialAspect::wide);
    EXPECT_EQ(allSocialAspects().back(), SocialAspect::square);
    // The texts are listed in allSocialAspects order, so expected[i] belongs to the i-th shape.
    const char* const expected[] = {"16:9 \xC2\xB7 Wide", "4:3 \xC2\xB7 Landscape",
                                    "3:4 \xC2\xB7 Portrait", "9:16 \xC2\xB7 Phone",
                                    "1:1 \xC2\xB7 Square"};
    for (std::size_t i = 0; i < 5; ++i) {
        const SocialAspect aspect = allSocialAspects()[i];
        EXPECT_EQ(rawValue(aspect), expected[i]);
        // Parsing each display text must give back the same shape, so the display text alone is
        // enough to store a shape.
        EXPECT_EQ(socialAspectFromRaw(rawValue(aspect)), aspect);
    }
    // Each rejected text differs from a valid one in a single way: a missing or different
    // separator, lower case, a leading, trailing or doubled space, the ratio alone, or nothing at
    // all. Parsing is therefore an exact match, with no trimming or case folding.
    for (const char* text : {"16:9 Wide", "16:9 - Wide", "16:9 \xC2\xB7 wide", "", "16:9",
                             " 16:9 \xC2\xB7 Wide", "16:9 \xC2\xB7 Wide ", "16:9 \xC2\xB7  Wide"}) {
        EXPECT_EQ(socialAspectFromRaw(text), std::nullopt) << text;
    }
}

TEST(SocialAspect, RatiosFollowTheShapes) {
    EXPECT_DOUBLE_EQ(aspectRatio(SocialAspect::wide), 16.0 / 9.0);
    EXPECT_DOUBLE_EQ(aspectRatio(SocialAspect::landscape), 4.0 / 3.0);
    // Plain equality is used for 0.75, 0.5625 and 1.0 because these are exactly representable as
    // doubles. 16/9 and 4/3 are not, so they are compared within a few units in the last place.
    EXPECT_EQ(aspectRatio(SocialAspect::portrait), 0.75);
    EXPECT_EQ(aspectRatio(SocialAspect::phone), 0.5625);
    EXPECT_EQ(aspectRatio(SocialAspect::square), 1.0);
}

// The resolution is the short edge. Wide at 720 gives 720 × 16/9 = 1280 by 720, and phone at 720
// gives 720 by 1280.
TEST(SocialAspect, DimensionsTakeTheResolutionAsTheShortEdge) {
    const struct {
        SocialAspect aspect;
        PixelSize at720, at1080, at2160;
    } rows[] = {
        {SocialAspect::wide, {1280, 720}, {1920, 1080}, {3840, 2160}},
        {SocialAspect::landscape, {960, 720}, {1440, 1080}, {2880, 2160}},
        {SocialAspect::portrait, {720, 960}, {1080, 1440}, {2160, 2880}},
        {SocialAspect::phone, {720, 1280}, {1080, 1920}, {2160, 3840}},
        {SocialAspect::square, {720, 720}, {1080, 1080}, {2160, 2160}},
    };
    for (const auto& row : rows) {
        const std::string name(rawValue(row.aspect));
        EXPECT_EQ(dimensions(row.aspect, 720), row.at720) << name;
        EXPECT_EQ(dimensions(row.aspect, 1080), row.at1080) << name;
        EXPECT_EQ(dimensions(row.aspect, 2160), row.at2160) << name;
        // Any other resolution is taken as 1080.
        for (const int other : {1440, 0, -5, 719, 2161, 480, 1 << 30}) {
            // The other values cover zero, a negative value, the neighbours 719 and 2161 of the
            // valid ends, and 1 << 30, a value far past any supported one.
            EXPECT_EQ(dimensions(row.aspect, other), row.at1080) << name << " at " << other;
        }
    }
}

}  // namespace
}  // namespace tess
