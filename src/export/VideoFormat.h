#pragma once

#include <array>
#include <cstdint>

namespace tess {

// The frame rates and resolutions (short edge in pixels) an export accepts, in the order the
// project settings offer them.
inline constexpr std::array<std::int64_t, 4> kSupportedFrameRates{24, 30, 60, 120};
inline constexpr std::array<std::int64_t, 3> kSupportedResolutions{720, 1080, 2160};

bool isSupportedFrameRate(std::int64_t fps);
bool isSupportedResolution(std::int64_t resolution);

// The picture of an exported video: its size, frame rate and length, and the encoding rules
// that follow from them.
struct VideoFormat {
    int width = 0;
    int height = 0;
    int fps = 30;

    // The average bit rate: 4 Mbit/s below 28 million pixels a second, else one seventh of the
    // pixel rate, capped at 24 Mbit/s.
    std::int64_t bitRate() const;
    // At least one key frame every two seconds.
    int keyframeInterval() const { return 2 * fps; }

    // The frames that cover `duration` seconds: the ceiling of duration × fps, where a product
    // that exceeds a whole number only by rounding noise (below 1e-8) counts as that number.
    static std::int64_t totalFrames(double duration, std::int64_t fps);

    bool operator==(const VideoFormat&) const = default;
};

}  // namespace tess
