/*
 * Turns spectrum bands into bar heights: heights scales each of the first kCount levels, read
 * through level, by the frame height.
 */
#include "app/MeterBars.h"

#include <algorithm>
#include <cmath>

namespace tess {

float MeterBars::level(std::span<const float> bands, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= bands.size()) {
        return 0;
    }
    const float value = bands[static_cast<std::size_t>(index)];
    // A NaN or infinite band counts as silence; a level of 1.4 shows as 1.
    return std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 0.0f;
}

std::array<double, MeterBars::kCount> MeterBars::heights(std::span<const float> bands,
                                                         double frameHeight) {
    std::array<double, kCount> result{};
    for (int i = 0; i < kCount; ++i) {
        // For example, a 20 px frame at level 0.05 gives 1 px, which is raised to the 2 px floor.
        result[static_cast<std::size_t>(i)] =
            std::max(frameHeight * static_cast<double>(level(bands, i)), kMinimumHeight);
    }
    return result;
}

}  // namespace tess
