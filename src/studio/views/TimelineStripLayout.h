#pragma once

#include <utility>

namespace tess {

// The geometry of the timeline strip: cards of one fixed width in a row, so a card's place
// follows from its index alone and a viewport shows a range of indices. Pure arithmetic, for the
// strip and its tests.
struct TimelineStripLayout {
    static constexpr double kCardWidth = 364.0;
    static constexpr double kGap = 8.0;

    int count = 0;

    // The width of the whole row: every card and the gaps between them.
    double rowWidth() const;
    // Where card `index` starts in the row.
    static double cardStart(int index);

    // Indices [first, last) of the cards that reach into [minX, maxX); empty when none do.
    std::pair<int, int> visible(double minX, double maxX) const;

    // The largest scroll offset for a viewport `viewportWidth` wide.
    double maxOffset(double viewportWidth) const;
    // The scroll offset that puts the middle of card `index` in the middle of the viewport,
    // limited to what the row can scroll; 0 for an index outside the row.
    double centredOffset(int index, double viewportWidth) const;
};

}  // namespace tess
