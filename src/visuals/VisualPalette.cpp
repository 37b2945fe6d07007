/*
 * Keeps each palette's five gradient stops as packed 0xRRGGBB values, converts them at compile
 * time into 0...1 float colours, and answers title, stops and raw stops by indexing those tables
 * with the case's raw value. color samples a gradient by folding the position into a
 * back-and-forth run across the stops.
 */
#include "visuals/VisualPalette.h"

#include "visuals/VisualsStrings.h"

#include <algorithm>
#include <cmath>

namespace tess {
namespace {

namespace strings = visuals_strings;

// Rows follow the Case order and are indexed by the raw value, so a new case needs its row here,
// an entry in kAllCases and a branch in title.
constexpr std::array<std::array<std::uint32_t, VisualPalette::stopCount>, VisualPalette::caseCount>
    kStopValues{{
        {0x44209D, 0xB34FF0, 0xFF9B78, 0x45E1CA, 0x9956EB},
        {0x05F5E5, 0x51FF95, 0xE6FF38, 0xFF3FBA, 0x9B49FF},
        {0xA51E32, 0xF5682D, 0xFFD267, 0xD966AC, 0x52CFC8},
        {0x142E91, 0x3376EF, 0x55D9DF, 0xFFB66D, 0x678DF6},
        {0x165A43, 0x38B771, 0xBCE76B, 0xFFBB82, 0x9D83EB},
    }};

constexpr RgbColor toColor(std::uint32_t value) {
    return {static_cast<float>((value >> 16) & 0xFF) / 255.0f,
            static_cast<float>((value >> 8) & 0xFF) / 255.0f,
            static_cast<float>(value & 0xFF) / 255.0f};
}

constexpr auto makeStops() {
    std::array<std::array<RgbColor, VisualPalette::stopCount>, VisualPalette::caseCount> result{};
    for (std::size_t p = 0; p < result.size(); ++p) {
        for (std::size_t s = 0; s < result[p].size(); ++s) {
            result[p][s] = toColor(kStopValues[p][s]);
        }
    }
    return result;
}

// Built entirely at compile time; each channel is its byte divided by 255, so a byte of 0xFF gives
// exactly 1.
constexpr auto kStops = makeStops();

constexpr std::array<VisualPalette, VisualPalette::caseCount> kAllCases{
    VisualPalette::ultraviolet, VisualPalette::electricCandy, VisualPalette::emberlight,
    VisualPalette::blueHour, VisualPalette::fernlight};

}  // namespace

std::optional<VisualPalette> VisualPalette::fromRawValue(int rawValue) {
    if (rawValue < 0 || rawValue >= caseCount) {
        return std::nullopt;
    }
    return VisualPalette(static_cast<Case>(rawValue));
}

std::span<const VisualPalette, VisualPalette::caseCount> VisualPalette::allCases() {
    return kAllCases;
}

std::string_view VisualPalette::title() const {
    switch (value_) {
        case ultraviolet:
            return strings::paletteUltraviolet;
        case electricCandy:
            return strings::paletteElectricCandy;
        case emberlight:
            return strings::paletteEmberlight;
        case blueHour:
            return strings::paletteBlueHour;
        case fernlight:
            return strings::paletteFernlight;
    }
    // Reached only for a value outside the enumerators.
    return strings::paletteUltraviolet;
}

std::span<const RgbColor, VisualPalette::stopCount> VisualPalette::stops() const {
    return kStops[static_cast<std::size_t>(value_)];
}

std::span<const std::uint32_t, VisualPalette::stopCount> VisualPalette::stopValues() const {
    return kStopValues[static_cast<std::size_t>(value_)];
}

RgbaColor VisualPalette::color(float position, int palette) {
    const auto& stops =
        kStops[palette >= 1 && palette <= 4 ? static_cast<std::size_t>(palette) : 0];
    float x = std::isfinite(position) ? position : 0.0f;
    // Maps any position into 0...2 with period 2, negatives included: -0.5 gives 1.5 and 2.5 gives
    // 0.5; a NaN or infinity was already replaced by 0.
    x = x - std::floor(x / 2.0f) * 2.0f;
    const float t = x <= 1.0f ? x : 2.0f - x;
    constexpr int last = stopCount - 1;
    // Worked case: position 1.3 folds to t = 0.7 and u = 2.8, so i = 2, j = 3 and f = 0.8, mostly
    // the fourth stop; t = 1 gives i = j = 4, the last stop exactly.
    const float u = t * static_cast<float>(last);
    // The fold can land a hair outside 0...1 through rounding; keep the stop index in range.
    const int i = std::clamp(static_cast<int>(u), 0, last);
    const int j = std::min(i + 1, last);
    const float f = u - static_cast<float>(i);
    const RgbColor& a = stops[static_cast<std::size_t>(i)];
    const RgbColor& b = stops[static_cast<std::size_t>(j)];
    return {a.red + (b.red - a.red) * f, a.green + (b.green - a.green) * f,
            a.blue + (b.blue - a.blue) * f, 1.0f};
}

}  // namespace tess
