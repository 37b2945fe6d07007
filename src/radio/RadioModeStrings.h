/*
 * Holds the texts Radio mode shows. Several are pieces joined with song titles at run time: a
 * prefix, the title, then a suffix or separator. The Unicode escapes are typographic quotation
 * marks around a title.
 */
#pragma once

// Every user-facing text of Radio mode.
namespace tess::radio_mode_strings {

inline constexpr const char* kChooseLibrary = "Choose a radio library to begin";
inline constexpr const char* kAllMusicTitle = "All Music";
inline constexpr const char* kAllMusicDescription = "Every genre, one station";
inline constexpr const char* kMyMusicFolder = "My music folder";

// Playback.
inline constexpr const char* kPreparingPrefix = "Preparing ";
// One ellipsis character, appended after "Preparing " and the song title.
inline constexpr const char* kEllipsis = "…";
// Joins a song's title and genre in the status once it is installed.
inline constexpr const char* kSeparator = " · ";
inline constexpr const char* kSkippingPrefix = "Skipping ";
// After every song failed, the last one's title and why: "… try again. Last tried “Song”: why".
inline constexpr const char* kLastTriedPrefix = " Last tried \u201C";
inline constexpr const char* kLastTriedSeparator = "\u201D: ";
inline constexpr const char* kPreparingNext = "Preparing next song…";
inline constexpr const char* kNextStartsPaused = "Next song will start paused";
inline constexpr const char* kRadioPaused = "Radio paused";
inline constexpr const char* kRadioStopped = "Radio stopped · Your soundtrack restored";
inline constexpr const char* kNothingLeft = "No songs left to play in this selection";

// Libraries and music sources.
inline constexpr const char* kLoadingLibrary = "Loading radio library…";
inline constexpr const char* kLoadingPrefix = "Loading ";
// A suffix, so the text it follows supplies the number of songs.
inline constexpr const char* kReadySuffix = " songs · Ready to play";
inline constexpr const char* kSkippedSuffix = " unsupported files skipped";
inline constexpr const char* kSkippedNoticeSuffix = " unsupported files were skipped.";
inline constexpr const char* kCopyingFolder = "Copying music folder…";
inline constexpr const char* kFavoriteGone =
    "This favorite is no longer available in its radio library.";

// The visualizer group.
inline constexpr const char* kNoFavoriteVisualizers =
    "No favorite visualizers in this pool. Add a heart or choose another group.";
inline constexpr const char* kNoVisualizersInGroup =
    "No visualizers in this group. Choose another group or change the visualizer pool.";

}  // namespace tess::radio_mode_strings
