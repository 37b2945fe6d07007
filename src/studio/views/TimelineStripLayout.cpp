#include "studio/views/TimelineStripLayout.h"

#include <algorithm>
#include <cmath>

namespace tess {

double TimelineStripLayout::rowWidth() const {
    if (count <= 0) {
        return 0.0;
    }
    return count * kCardWidth + (count - 1) * kGap;
}

double TimelineStripLayout::cardStart(int index) {
    return index * (kCardWidth + kGap);
}

std::pair<int, int> TimelineStripLayout::visible(double minX, double maxX) const {
    if (count <= 0 || !(maxX > minX) || maxX <= 0.0 || minX >= rowWidth()) {
        return {0, 0};
    }
    const double pitch = kCardWidth + kGap;
    // A card reaches into the range when its end lies past minX and its start before maxX; a
    // gap holds no card.
    const int first = std::clamp(static_cast<int>(std::floor((minX + kGap) / pitch)), 0, count);
    const int last = std::clamp(static_cast<int>(std::ceil(maxX / pitch)), first, count);
    return {first, last};
}

double TimelineStripLayout::maxOffset(double viewportWidth) const {
    return std::max(0.0, rowWidth() - viewportWidth);
}

double TimelineStripLayout::centredOffset(int index, double viewportWidth) const {
    if (index < 0 || index >= count) {
        return 0.0;
    }
    const double middle = cardStart(index) + kCardWidth / 2.0;
    return std::clamp(middle - viewportWidth / 2.0, 0.0, maxOffset(viewportWidth));
}

}  // namespace tess
