#pragma once

#include <QString>

// User-facing texts of the Studio's editor views: the timeline, its cards and pickers.
namespace tess::studio_view_strings {

// One of these texts (UTF-8) as Qt text.
inline QString qs(const char* text) {
    return QString::fromUtf8(text);
}

// The header.
inline constexpr const char* kSectionsSuffix = " sections";
inline constexpr const char* kBPMSuffix = " BPM";
inline constexpr const char* kEmptyTimeline =
    "Add a soundtrack to create a sequence of visualizers.";
inline constexpr const char* kRandomizeTimeline = "Randomize timeline";
inline constexpr const char* kRandomizeTimelineHelp =
    "Choose whether to randomize visualizers, bar lengths, or both";
inline constexpr const char* kApplyToAll = "Apply to all";
inline constexpr const char* kApplyToAllHelp =
    "Choose common settings for every visualizer and Studio section";
inline constexpr const char* kPresent = "Present";
inline constexpr const char* kPresentHelp =
    "Play the Studio timeline full screen from the current position. Escape returns to the "
    "editor.";
inline constexpr const char* kPresentAccessible = "Present Studio full screen";

// A section card. "%1" is the section's number from 1.
inline constexpr const char* kCardAccessible = "Section %1 visualizer, %2, %3 to %4";
inline constexpr const char* kCardHelp =
    "Select this section; keep playing if playback is running, or preview while paused";
inline constexpr const char* kCardTimeRange = "%1 \u2013 %2";
inline constexpr const char* kPauseSection = "Pause section %1";
inline constexpr const char* kPlaySection = "Play section %1";
inline constexpr const char* kLoopHelp =
    "Loop this section of the soundtrack and visualizer; click again to pause";
inline constexpr const char* kChooseVisualizer = "Choose visualizer for section %1";
inline constexpr const char* kChooseVisualizerHelp = "Change this section\u2019s visualizer";
inline constexpr const char* kRandomVisualizer = "Random visualizer for section %1";
inline constexpr const char* kRandomVisualizerHelp =
    "Choose a different visualizer and replay this section";
inline constexpr const char* kRandomStyle = "Randomize visual style for section %1";
inline constexpr const char* kRandomStyleHelp =
    "Roll shared style settings and replay this section; all sections using this visualizer "
    "update";
inline constexpr const char* kChooseFavorite = "Choose favorite visualizer for section %1";
inline constexpr const char* kChooseFavoriteHelp = "Choose one of your favorites for this section";

// The bar stepper.
inline constexpr const char* kBarsTitle = "Bars";
inline constexpr const char* kBarsCaption = "bars";
inline constexpr const char* kFewer = "Fewer ";
inline constexpr const char* kMore = "More ";
inline constexpr const char* kCardBarsLabel = "Bars for section %1";
inline constexpr const char* kCardBarsHelp =
    "Set this card\u2019s length in bars. Later cards shift; the last ends with the soundtrack.";

// Bar changes that could not be made.
inline constexpr const char* kBarsNeedBeatGrid =
    "Bar lengths can\u2019t change: the soundtrack has no beat grid.";
inline constexpr const char* kBarsUnchanged =
    "Bar lengths stayed as they were: the new lengths don\u2019t fit the soundtrack.";

// The scene picker.
inline constexpr const char* kChooseVisualizerHeading = "Choose visualizer \u00B7 Section %1";
inline constexpr const char* kCancel = "Cancel";

// The favorites popover.
inline constexpr const char* kFavorites = "Favorites";
inline constexpr const char* kNoFavorites =
    "Tap a visualizer\u2019s heart in the Library to add it here.";
inline constexpr const char* kUseFavorite = "Use favorite %1";

}  // namespace tess::studio_view_strings
