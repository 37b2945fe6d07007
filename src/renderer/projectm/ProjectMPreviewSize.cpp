#include "renderer/projectm/ProjectMPreviewSize.h"

#include <algorithm>
#include <cmath>

namespace tess {

std::pair<int, int> ProjectMPreviewSize::dimensions(int width, int height) {
    const double longest = std::max(width, height);
    // A non-positive longest side would divide by zero; nothing needs scaling then.
    const double scale = longest > 0 ? std::min(kLongestSide / longest, 1.0) : 1.0;
    const auto side = [scale](int value) {
        return std::max(1, static_cast<int>(std::round(scale * value)));
    };
    return {side(width), side(height)};
}

}  // namespace tess
