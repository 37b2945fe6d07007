/*
 * All facts about the five shapes live in one constexpr table indexed by the enumeration's value,
 * and a compile-time check holds that order. Lookups by shape are a single array index, while text
 * maps back to a shape by a linear search. dimensions takes the short edge from the resolution and
 * derives the long edge from the ratio, rounding it to an even count.
 */
#include "studio/ExportShape.h"

#include "studio/StudioStrings.h"

#include <array>
#include <cmath>

namespace tess {
namespace {

namespace text = strings::studio;

struct AspectFacts {
    SocialAspect aspect;
    std::string_view raw;
    double ratio;
    bool portrait;  // the short edge is the width
};

// Rows must follow the enumeration's order; the static_assert below stops the build otherwise.
constexpr std::array<AspectFacts, 5> kFacts = {{
    {SocialAspect::wide, text::kAspectWide, 16.0 / 9.0, false},
    {SocialAspect::landscape, text::kAspectLandscape, 4.0 / 3.0, false},
    {SocialAspect::portrait, text::kAspectPortrait, 0.75, true},
    {SocialAspect::phone, text::kAspectPhone, 0.5625, true},
    {SocialAspect::square, text::kAspectSquare, 1.0, false},
}};

constexpr std::array<SocialAspect, 5> kAll = {SocialAspect::wide, SocialAspect::landscape,
                                              SocialAspect::portrait, SocialAspect::phone,
                                              SocialAspect::square};

// The table is indexed by the enumeration's value.
constexpr bool tableFollowsEnumeration() {
    for (std::size_t i = 0; i < kFacts.size(); ++i) {
        // kAll must list the shapes in the same order as the table rows.
        if (static_cast<std::size_t>(kFacts[i].aspect) != i || kAll[i] != kFacts[i].aspect) {
            return false;
        }
    }
    return true;
}
static_assert(tableFollowsEnumeration());

const AspectFacts& facts(SocialAspect aspect) {
    return kFacts[static_cast<std::size_t>(aspect)];
}

// Twice the half rounded away from zero: the nearest even number of pixels.
int evenEdge(double length) {
    // E.g. 720 * 16/9 = 1280, half 640, result 1280.
    return 2 * static_cast<int>(std::round(length * 0.5));
}

}  // namespace

std::span<const SocialAspect, 5> allSocialAspects() {
    return kAll;
}

std::string_view rawValue(SocialAspect aspect) {
    return facts(aspect).raw;
}

std::optional<SocialAspect> socialAspectFromRaw(std::string_view text) {
    for (const AspectFacts& row : kFacts) {
        if (row.raw == text) {
            return row.aspect;
        }
    }
    return std::nullopt;
}

double aspectRatio(SocialAspect aspect) {
    return facts(aspect).ratio;
}

PixelSize dimensions(SocialAspect aspect, int resolution) {
    // Any other value, including zero or a negative one, falls back to 1080.
    const int shortEdge = resolution == 720 || resolution == 2160 ? resolution : 1080;
    const AspectFacts& row = facts(aspect);
    if (row.portrait) {
        // Phone at 1080: 1080 / 0.5625 = 1920, so the frame is 1080 wide by 1920 high.
        return {shortEdge, evenEdge(shortEdge / row.ratio)};
    }
    // Wide at 720 gives 1280 by 720; square keeps 1080 by 1080.
    return {evenEdge(row.ratio * shortEdge), shortEdge};
}

}  // namespace tess
