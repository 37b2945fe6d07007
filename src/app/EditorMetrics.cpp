/*
 * Compactness falls linearly with height: 860 px or more gives 0, 740 px or less gives 1, 800 px
 * gives 0.5.
 */
#include "app/EditorMetrics.h"

#include <algorithm>
#include <cmath>

namespace tess {

EditorMetrics EditorMetrics::forSize(double width, double height) {
    const double span = kRoomyHeight - kTightHeight;
    const double raw = (kRoomyHeight - height) / span;
    const double compactness = std::isnan(raw) ? 0.0 : std::clamp(raw, 0.0, 1.0);
    return {compactness, width < kNarrowWidth};
}

}  // namespace tess
