#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace tess {

// The geometry of the visualizer strip's row of pills, measured once per list: where each pill
// starts, how wide it is, how wide the canvas must be and which pills a viewport shows.
struct PresetStripLayout {
    static constexpr double kPillPadding = 72.0;  // margins, icon slot and gap around a title
    static constexpr double kGap = 6.0;
    static constexpr double kPillHeight = 62.0;
    static constexpr double kVisibleMargin = 100.0;

    std::vector<double> starts;
    std::vector<double> widths;
    double rowWidth = 0.0;

    // From the text widths of the titles, in row order.
    static PresetStripLayout measure(const std::vector<double>& textWidths);

    bool empty() const { return widths.empty(); }

    // The canvas is at least the viewport and leaves room to scroll the last pill to the
    // leading edge.
    double canvasWidth(double viewportWidth) const;

    // Positions [first, last) of the pills that reach into [minX, maxX).
    std::pair<std::size_t, std::size_t> visible(double minX, double maxX) const;

    // The horizontal scroll offset that brings `position` to the leading edge, clamped to the
    // largest offset.
    double revealOffset(std::size_t position, double canvasWidth, double viewportWidth) const;

    // The scroll offset nearest to `offset` that shows the whole of `position` (with a gap's room
    // on either side), clamped to the largest offset: `offset` itself while the pill is in view.
    double followOffset(std::size_t position, double offset, double canvasWidth,
                        double viewportWidth) const;
};

}  // namespace tess
