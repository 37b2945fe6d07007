/*
 * Places the canvas preview for an area size and export ratio. Openness rises linearly from 0 at
 * 280 px high to 1 at 440 px and scales the padding and the bands kept for the header and footer;
 * the picture is the largest rectangle of the ratio inside the free space, centred in it.
 */
#include "app/CanvasPreviewLayout.h"

#include <algorithm>
#include <cmath>

namespace tess {
namespace {

constexpr double kShortHeight = 280;
constexpr double kOpeningSpan = 160;
constexpr double kHeaderBand = 58;
constexpr double kChromeBands = 85;  // header band and a 27 px footer band

double nonNegative(double value) {
    return std::isnan(value) ? 0 : std::max(value, 0.0);
}

}  // namespace

CanvasPreviewLayout::CanvasPreviewLayout(double width, double height, double aspectRatio) {
    // Example: a 360 px high area gives (360 − 280) / 160 = 0.5, so padding 17 and a 29 px header
    // band.
    const double raw = (height - kShortHeight) / kOpeningSpan;
    // A NaN height gives openness 0.
    openness = std::isnan(raw) ? 0 : std::clamp(raw, 0.0, 1.0);
    overlaysChrome = openness < 1;
    padding = 12 + 10 * openness;
    free = {padding, padding + kHeaderBand * openness, nonNegative(width - 2 * padding),
            nonNegative(height - 2 * padding - kChromeBands * openness)};
    // A shape without a usable ratio has no picture.
    double fittedWidth = 0;
    if (std::isfinite(aspectRatio) && aspectRatio > 0) {
        // Fits by height, then caps by width: ratio 16/9 in 400 × 200 gives min(355.6, 400) =
        // 355.6 wide.
        fittedWidth = std::min(aspectRatio * free.height, free.width);
    }
    // Zero width, from a bad ratio or an empty free space, gives zero height without dividing by
    // that ratio.
    const double fittedHeight = fittedWidth > 0 ? fittedWidth / aspectRatio : 0;
    preview = {free.centerX() - fittedWidth / 2, free.centerY() - fittedHeight / 2, fittedWidth,
               fittedHeight};
}

}  // namespace tess
