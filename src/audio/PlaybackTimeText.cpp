#include "audio/PlaybackTimeText.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace tess {

std::string playbackTimeText(double seconds) {
    // 2^63 itself is out of range of the count; every whole number below it converts exactly,
    // and longer times stop at the largest count.
    constexpr double kLimit = 9223372036854775807.0;
    std::int64_t total = 0;
    if (std::isfinite(seconds) && seconds > 0) {
        total = seconds >= kLimit ? INT64_MAX : static_cast<std::int64_t>(seconds);
    }
    char text[32];
    std::snprintf(text, sizeof text, "%lld:%02d", static_cast<long long>(total / 60),
                  static_cast<int>(total % 60));
    return text;
}

}  // namespace tess
