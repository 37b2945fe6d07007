/*
 * Gathers per-second counts for the canvas. drawn() records each frame's time, unchanged() and
 * busy() count skips, and tick() turns what gathered since the last summary into one line and then
 * resets every count. The first tick only starts the clock.
 */
#include "renderer/FrameLog.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tess {

bool FrameLog::requested() {
    const char* value = std::getenv("TESSALUVINE_FRAME_LOG");
    return value != nullptr && std::strcmp(value, "1") == 0;
}

void FrameLog::drawn(double milliseconds) {
    frameTimes_.push_back(milliseconds);
}

std::optional<std::string> FrameLog::tick(double nowSeconds) {
    if (!since_) {
        since_ = nowSeconds;
        return std::nullopt;
    }
    if (nowSeconds - *since_ < 1.0) {
        return std::nullopt;
    }
    double median = 0.0;
    if (!frameTimes_.empty()) {
        const auto middle =
            frameTimes_.begin() + static_cast<std::ptrdiff_t>(frameTimes_.size() / 2);
        // Only partly reorders the times. With an even count it takes the upper middle: four times
        // give index 2, the third smallest.
        std::nth_element(frameTimes_.begin(), middle, frameTimes_.end());
        median = *middle;
    }
    char line[160];
    std::snprintf(line, sizeof line,
                  "canvas: %zu drawn, %d unchanged, %d busy, median frame %.2f ms",
                  frameTimes_.size(), unchanged_, busy_, median);
    since_ = nowSeconds;
    frameTimes_.clear();
    unchanged_ = 0;
    busy_ = 0;
    return std::string(line);
}

}  // namespace tess
