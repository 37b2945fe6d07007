#pragma once

#include <array>
#include <span>

namespace tess {

// The spectrum meter's bars: the lowest sixteen bands, each as tall as the meter times its level,
// and never shorter than 2 px so that silence still shows a row of dots. A band that is missing
// or not a number counts as silence; levels are limited to 0…1.
struct MeterBars {
    static constexpr int kCount = 16;
    static constexpr double kBarWidth = 3;
    static constexpr double kGap = 2;
    static constexpr double kMinimumHeight = 2;

    // The level shown for band `index`.
    static float level(std::span<const float> bands, int index);
    // The heights of all bars in a meter `frameHeight` px high. Allocates nothing.
    static std::array<double, kCount> heights(std::span<const float> bands, double frameHeight);
};

}  // namespace tess
