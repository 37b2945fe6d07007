/*
 * Maps the written sample time linearly onto the progress span. For a 10 s duration, a sample at 5
 * s gives 0.85 + 0.14·0.5 = 0.92.
 */
#include "export/MuxProgress.h"

#include <algorithm>
#include <cmath>

namespace tess {

std::optional<double> MuxProgress::sampleWritten(double sampleSeconds, double nowSeconds) {
    if (!std::isfinite(sampleSeconds) || nowSeconds - lastRaise_ < kInterval) {
        return std::nullopt;
    }
    lastRaise_ = nowSeconds;
    const double fraction = duration_ > 0.0 ? sampleSeconds / duration_ : 0.0;
    value_ = std::max(value_, std::min(kStart + kSpan * fraction, kCeiling));
    return value_;
}

}  // namespace tess
