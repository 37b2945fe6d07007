/*
 * Implements the supported-value checks as lookups in the header's tables, the bit rate derived
 * from the pixel rate, and the frame count for a duration.
 */
#include "export/VideoFormat.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tess {

namespace {

constexpr std::int64_t kMinimumBitRate = 4'000'000;
constexpr std::int64_t kMaximumBitRate = 24'000'000;
constexpr std::int64_t kPixelRateThreshold = 28'000'000;
constexpr std::int64_t kPixelsPerBit = 7;
constexpr double kFrameCountSlack = 0.00000001;

}  // namespace

bool isSupportedFrameRate(std::int64_t fps) {
    return std::ranges::find(kSupportedFrameRates, fps) != kSupportedFrameRates.end();
}

bool isSupportedResolution(std::int64_t resolution) {
    return std::ranges::find(kSupportedResolutions, resolution) != kSupportedResolutions.end();
}

std::int64_t VideoFormat::bitRate() const {
    // Widened to 64 bits before multiplying.
    const std::int64_t pixels = std::int64_t{width} * height * fps;
    // Example: 1280×720 at 24 fps is 22,118,400 pixels a second, below the threshold, so
    // 4,000,000.
    if (pixels < kPixelRateThreshold) {
        return kMinimumBitRate;
    }
    // Example: 1920×1080 at 30 gives 62,208,000 / 7 = 8,886,857; 3840×2160 at 60 gives 71,094,857,
    // capped to 24,000,000.
    return std::min(pixels / kPixelsPerBit, kMaximumBitRate);
}

std::int64_t VideoFormat::totalFrames(double duration, std::int64_t fps) {
    // Example: a product of 63.0000000001 drops below 63 after the slack and ceils to 63; 63.5
    // gives 64.
    const double frames = std::ceil(duration * static_cast<double>(fps) - kFrameCountSlack);
    // Durations are checked before (finite, at most a day); keep the cast defined regardless.
    if (!(frames > 0.0)) {
        return 0;
    }
    if (frames >= static_cast<double>(std::numeric_limits<std::int64_t>::max())) {
        return std::numeric_limits<std::int64_t>::max();
    }
    return static_cast<std::int64_t>(frames);
}

}  // namespace tess
