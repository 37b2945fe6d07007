/*
 * Lays out a horizontal strip of pills from their text widths and answers scroll questions about
 * it. `visible` finds the pills in view by binary search, and `revealOffset` and `followOffset`
 * compute scroll offsets clamped to the canvas's scroll range. `measure` must build the layout
 * first; the other methods only read `starts`, `widths` and `rowWidth`.
 */
#include "library/views/PresetStripLayout.h"

#include <algorithm>
#include <cmath>

namespace tess {

PresetStripLayout PresetStripLayout::measure(const std::vector<double>& textWidths) {
    PresetStripLayout layout;
    layout.starts.reserve(textWidths.size());
    layout.widths.reserve(textWidths.size());
    double next = 0.0;
    for (const double text : textWidths) {
        // Example: text 40.3 rounds up to 41, plus 72 of padding, giving 113. Negative widths
        // count as 0, so a pill is never narrower than the padding.
        const double width = std::ceil(std::max(0.0, text)) + kPillPadding;
        layout.starts.push_back(next);
        layout.widths.push_back(width);
        next += width + kGap;
    }
    if (!textWidths.empty()) {
        // Drops the gap after the last pill: two pills of 113 give 113 + 6 + 113 = 232. An empty
        // list keeps 0.
        layout.rowWidth = next - kGap;
    }
    return layout;
}

double PresetStripLayout::canvasWidth(double viewportWidth) const {
    const double last = widths.empty() ? 0.0 : widths.back();
    const double trailing = std::max(0.0, viewportWidth - last);
    // Example: viewport 500, row 1200, last pill 113. Trailing room is 387 and the canvas is 1587,
    // so the largest offset, 1087, equals the last pill's start.
    return std::max(viewportWidth, rowWidth + trailing);
}

std::pair<std::size_t, std::size_t> PresetStripLayout::visible(double minX, double maxX) const {
    std::size_t low = 0;
    std::size_t high = widths.size();
    // Binary search for the first pill whose right edge reaches `minX`; this relies on `starts`
    // increasing. A pill ending exactly at `minX` still counts as visible.
    while (low < high) {
        const std::size_t middle = (low + high) / 2;
        if (starts[middle] + widths[middle] < minX) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    std::size_t last = low;
    // From there, pills are counted linearly while they start before `maxX`.
    while (last < widths.size() && starts[last] < maxX) {
        ++last;
    }
    return {low, last};
}

double PresetStripLayout::revealOffset(std::size_t position, double canvasWidth,
                                       double viewportWidth) const {
    if (position >= starts.size()) {
        return 0.0;
    }
    const double largest = std::max(0.0, canvasWidth - viewportWidth);
    return std::min(starts[position], largest);
}

double PresetStripLayout::followOffset(std::size_t position, double offset, double canvasWidth,
                                       double viewportWidth) const {
    if (position >= starts.size()) {
        return offset;
    }
    const double start = starts[position] - kGap;
    const double end = starts[position] + widths[position] + kGap;
    double next = offset;
    // Example: pill at 300, width 113, offset 0, viewport 400. The end, 419, passes 400, so next
    // becomes 19; the start, 294, is not below 19, so the result is 19.
    if (end > offset + viewportWidth) {
        next = end - viewportWidth;
    }
    // This test comes after the end test, so a pill wider than the viewport is aligned by its
    // leading edge.
    if (start < next) {
        next = start;
    }
    const double largest = std::max(0.0, canvasWidth - viewportWidth);
    return std::clamp(next, 0.0, largest);
}

}  // namespace tess
