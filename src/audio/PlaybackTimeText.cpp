#include "audio/PlaybackTimeText.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace tess {

std::string playbackTimeText(double seconds) {
    // Beyond this the whole seconds no longer fit the integer they are counted in.
    constexpr double kLongest = 9.0e18;
    const double whole = std::isfinite(seconds) && seconds > 0 ? std::trunc(seconds) : 0.0;
    const auto total = static_cast<std::int64_t>(std::fmin(whole, kLongest));
    char text[32];
    std::snprintf(text, sizeof text, "%lld:%02d", static_cast<long long>(total / 60),
                  static_cast<int>(total % 60));
    return text;
}

}  // namespace tess
