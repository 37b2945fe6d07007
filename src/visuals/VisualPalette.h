#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace tess {

struct RgbColor {
    float red = 0;
    float green = 0;
    float blue = 0;

    constexpr bool operator==(const RgbColor&) const = default;
};

struct RgbaColor {
    float red = 0;
    float green = 0;
    float blue = 0;
    float alpha = 1;

    constexpr bool operator==(const RgbaColor&) const = default;
};

// One of the five colour gradients a look selects by index.
class VisualPalette {
public:
    enum Case : int {
        ultraviolet = 0,
        electricCandy = 1,
        emberlight = 2,
        blueHour = 3,
        fernlight = 4
    };
    static constexpr int caseCount = 5;
    static constexpr int stopCount = 5;

    constexpr VisualPalette(Case value) : value_(value) {}  // NOLINT: implicit like an enum

    // None for any integer outside 0...4.
    static std::optional<VisualPalette> fromRawValue(int rawValue);
    static std::span<const VisualPalette, caseCount> allCases();

    constexpr int rawValue() const { return value_; }
    constexpr Case value() const { return value_; }
    std::string_view title() const;
    // The five stops in gradient order, each channel 0...1.
    std::span<const RgbColor, stopCount> stops() const;
    // The stops as stored, 0xRRGGBB.
    std::span<const std::uint32_t, stopCount> stopValues() const;

    // A smooth colour along palette `palette` (any index outside 1...4 uses ultraviolet): the
    // position runs up the stops from 0 to 1 and back down to 2, repeating; alpha is always 1.
    static RgbaColor color(float position, int palette);

    constexpr bool operator==(const VisualPalette&) const = default;

private:
    Case value_;
};

}  // namespace tess
