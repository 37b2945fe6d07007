#pragma once

#include <utility>

namespace tess {

// The size cap of projectM frames drawn for the live canvas: the longer side at most 1280 pixels.
class ProjectMPreviewSize {
public:
    static constexpr double kLongestSide = 1280.0;

    // Scales (width, height) so the longer side is at most 1280, keeping the proportion; each
    // side rounded half away from zero and at least 1.
    static std::pair<int, int> dimensions(int width, int height);
};

}  // namespace tess
