#pragma once

namespace tess {

// How the editor fits the space its window gives it. Short windows tighten the vertical insets of
// the toolbar, the visualizer row and the soundtrack row by the compactness factor; narrow windows
// give the toolbar's ordinary buttons their compact size. Sizes are logical pixels.
struct EditorMetrics {
    // The window heights between which the editor goes from roomy (0) to tight (1); the lower one
    // is the main window's minimum height.
    static constexpr double kRoomyHeight = 860.0;
    static constexpr double kTightHeight = 740.0;
    // Below this width the toolbar's ordinary buttons are compact.
    static constexpr double kNarrowWidth = 1250.0;

    double compactness = 0.0;  // 0…1
    bool narrow = false;

    // The metrics for a content area of `width` × `height`. A height that is not a number gives a
    // compactness of 0.
    static EditorMetrics forSize(double width, double height);

    // Vertical insets (above and below) of the rows that tighten with the compactness.
    double toolbarVerticalInset() const { return 14.0 - 8.0 * compactness; }
    double visualizerRowVerticalInset() const { return 8.0 - 4.0 * compactness; }
    double soundtrackRowVerticalInset() const { return 20.0 - 10.0 * compactness; }

    bool operator==(const EditorMetrics&) const = default;
};

}  // namespace tess
