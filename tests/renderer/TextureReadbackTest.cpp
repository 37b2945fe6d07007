/*
 * Checks that brightestChannel returns the largest red, green or blue byte over whole RGBA pixels,
 * ignoring alpha, returning 0 for no pixels and skipping a trailing partial pixel.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "renderer/TextureReadback.h"

namespace tess {
namespace {

TEST(BrightestChannel, TakesTheLargestColourChannelAndIgnoresAlpha) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> rgba;
        int brightest;
    };
    // In "red and blue" the 121 comes from blue while both alphas are ignored; in the last case
    // the trailing 250s belong to no full pixel, so the answer is 5.
    const Case cases[] = {
        {"no pixels", {}, 0},
        {"opaque black", {0, 0, 0, 255, 0, 0, 0, 255}, 0},
        {"green of the second pixel", {3, 1, 2, 255, 9, 200, 7, 0}, 200},
        {"red and blue", {120, 0, 0, 0, 0, 0, 121, 255}, 121},
        {"a partial pixel at the end", {5, 5, 5, 255, 250, 250}, 5},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(brightestChannel(c.rgba), c.brightest) << c.name;
    }
}

}  // namespace
}  // namespace tess
