/*
 * UTF-8 text constants for the Studio editor views, grouped by the view or sheet that shows them,
 * plus qs to turn one into a QString. Texts with %1, %2 and so on take numbered placeholders, and
 * the notes above some of them say what fills each one.
 */
#pragma once

#include <QString>

// User-facing texts of the Studio's editor views: the timeline, its cards and pickers, and its
// sheets: the timeline randomization sheet and its alert, the apply-to-all settings sheet and the
// music picker.
namespace tess::studio_view_strings {

// One of these texts (UTF-8) as Qt text.
inline QString qs(const char* text) {
    return QString::fromUtf8(text);
}

// A general cancel label, not tied to one section of the list below.
inline constexpr const char* kCancel = "Cancel";

// The header.
inline constexpr const char* kSectionsSuffix = " sections";
// Appended after a number with its leading space included, like kSectionsSuffix; the timeline view
// puts the rounded tempo before it.
inline constexpr const char* kBPMSuffix = " BPM";
// The timeline view shows this in place of the strip while there are no sections.
inline constexpr const char* kEmptyTimeline =
    "Add a soundtrack to create a sequence of visualizers.";
inline constexpr const char* kRandomizeTimeline = "Randomize timeline";
// The timeline view sets this, kApplyToAllHelp and kPresentHelp as the tooltips of the three
// header buttons.
inline constexpr const char* kRandomizeTimelineHelp =
    "Choose whether to randomize visualizers, bar lengths, or both";
inline constexpr const char* kApplyToAll = "Apply to all";
inline constexpr const char* kApplyToAllHelp =
    "Choose common settings for every visualizer and Studio section";
// The Present button's visible title; kPresentAccessible below becomes its accessible name and
// adds the full-screen part.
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
// The loop button's two labels, each with the section number; kLoopHelp tells the user that a
// second click pauses.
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
// Split over two literals that the compiler joins; the space ending the first keeps the words
// apart.
inline constexpr const char* kRandomStyleHelp =
    "Roll shared style settings and replay this section; all sections using this visualizer "
    "update";
inline constexpr const char* kChooseFavorite = "Choose favorite visualizer for section %1";
inline constexpr const char* kChooseFavoriteHelp = "Choose one of your favorites for this section";

// The bar stepper.
inline constexpr const char* kBarsTitle = "Bars";
inline constexpr const char* kBarsCaption = "bars";
// The trailing spaces mean more text is joined after "Fewer" and "More".
inline constexpr const char* kFewer = "Fewer ";
inline constexpr const char* kMore = "More ";
inline constexpr const char* kCardBarsLabel = "Bars for section %1";
inline constexpr const char* kCardBarsHelp =
    "Set this card\u2019s length in bars. Later cards shift; the last ends with the soundtrack.";

// Bar changes that could not be made.
inline constexpr const char* kBarsNeedBeatGrid =
    "Bar lengths can\u2019t change: the soundtrack has no beat grid.";
// changeBars emits kBarsNeedBeatGrid when the audio has no segment plan, and this one when setBars
// reports no change for a section still in range or for the whole timeline.
inline constexpr const char* kBarsUnchanged =
    "Bar lengths stayed as they were: the new lengths don\u2019t fit the soundtrack.";

// The scene picker.
inline constexpr const char* kChooseVisualizerHeading = "Choose visualizer \u00B7 Section %1";

// The favorites popover.
inline constexpr const char* kFavorites = "Favorites";
// The favorites popover's text when there is nothing to list.
inline constexpr const char* kNoFavorites =
    "Tap a visualizer\u2019s heart in the Library to add it here.";
inline constexpr const char* kUseFavorite = "Use favorite %1";

// The timeline randomization sheet. Its button reads as the header's "Randomize timeline".
inline constexpr const char* kRandomizeTitle = "A fresh take on your Studio";
// The randomization sheet's heading pair; the option titles, their accessible names and their help
// follow.
inline constexpr const char* kRandomizeSubtitle = "Choose what to randomize across your Studio.";
inline constexpr const char* kEntireTimeline = "Entire timeline";
// Never made singular: "1 sections".
inline constexpr const char* kSectionCount = "%1 sections";
inline constexpr const char* kVisualizersOption = "Visualizers";
inline constexpr const char* kVisualizersAccessible = "Randomize timeline visualizers";
// Two alternative help texts for the Visualizers option: one draws only from the pool, the other
// from favorites and then the library.
inline constexpr const char* kVisualizersPoolHelp =
    "Use only your visualizer pool. Small pools repeat to fill the timeline.";
inline constexpr const char* kVisualizersLibraryHelp =
    "Use favorites first, then unused library visuals. Each visualizer appears once.";
inline constexpr const char* kBarLengthsOption = "Bar lengths";
inline constexpr const char* kBarLengthsAccessible = "Randomize timeline bars";
inline constexpr const char* kBarLengthsHelp =
    "Choose lengths from 1\u20138 bars on the song\u2019s beat grid.";
// The kChange texts say what a chosen randomization replaces, and the kKeep texts say what it
// leaves alone.
inline constexpr const char* kChangeTrimmed =
    "Tail sections may be trimmed or repeated to fit the song.";
inline constexpr const char* kChangeVisualizers =
    "Your current visualizer choices will be replaced.";
// The text for when neither option is selected.
inline constexpr const char* kChangeNothing = "Select at least one option to continue.";
inline constexpr const char* kKeepSoundtrack =
    "Fresh looks replace visual settings. Your soundtrack stays.";
inline constexpr const char* kKeepOrder = "Visualizer order, soundtrack, and saved settings stay.";
inline constexpr const char* kKeepTiming =
    "Fresh looks replace visual settings. Timing and soundtrack stay.";

// The alert after a visualizer draw that could not fill the timeline.
inline constexpr const char* kCapacityTitle = "Not enough unique visualizers";
// The section count, then the number of visualizers in the pool.
inline constexpr const char* kCapacityMessage =
    "This timeline has %1 sections and %2 available visualizers. Use longer sections or add "
    "visualizers to randomize without repeats.";
// The capacity alert's only button label.
inline constexpr const char* kOK = "OK";

// The apply-to-all settings sheet.
inline constexpr const char* kCommonTitle = "Apply settings to all";
// The number of visualizers.
inline constexpr const char* kCommonIntro =
    "Choose what to share across all %1 visualizers and every Studio section. Unselected "
    "settings keep their individual values.";
// The bars row of the apply-to-all sheet; its accessible name, control label and help follow.
inline constexpr const char* kBarsPerSection = "Bars per section";
inline constexpr const char* kBarsPerSectionAccessible = "Apply bars to all Studio sections";
inline constexpr const char* kBarsForAll = "Bars for all Studio sections";
inline constexpr const char* kBarsForAllHelp =
    "Set every card to this length. Later cards shift to the beat grid; the last ends with the "
    "soundtrack.";
inline constexpr const char* kChaos = "Chaos";
// Each slider title is followed by its help text; the Chaos, Zoom speed and Motion speed help all
// describe what a zero value does or what the setting drives.
inline constexpr const char* kChaosHelp =
    "How strongly shapes react to music. Zero keeps procedural motion.";
inline constexpr const char* kZoomSpeed = "Zoom speed";
inline constexpr const char* kZoomSpeedHelp = "Forward travel speed. Zero keeps the framing flat.";
inline constexpr const char* kMotionSpeed = "Motion speed";
inline constexpr const char* kMotionSpeedHelp = "Base animation speed before the music response.";
// The setting's title.
inline constexpr const char* kApplySetting = "Apply %1 to all visualizers";
inline constexpr const char* kSettingForAll = "%1 for all visualizers";
inline constexpr const char* kStrobeTitle = "Hi-hat strobe";
// The strobe choice's text.
inline constexpr const char* kStrobeChoice = "%1 hi-hat strobe";
// Two help texts for the strobe choice: one for turning the strobe off everywhere, one for
// applying it everywhere.
inline constexpr const char* kStrobeRemoveHelp =
    "Turn strobe off everywhere and retain individual flash settings.";
inline constexpr const char* kStrobeApplyHelp =
    "Apply all enables strobe everywhere with the settings below.";
inline constexpr const char* kStrobeSensitivity = "Strobe sensitivity";
inline constexpr const char* kStrobeSensitivityAccessible =
    "Strobe sensitivity for all visualizers";
inline constexpr const char* kStrobeSensitivityHelp =
    "Higher sensitivity includes softer hi-hat hits.";
inline constexpr const char* kFlashStrength = "Flash strength";
inline constexpr const char* kFlashStrengthAccessible = "Flash strength for all visualizers";
// The footnote under the strobe settings, tying flashes to Chaos.
inline constexpr const char* kStrobeFootnote =
    "Flashes follow hi-hat attacks. Zero Chaos keeps flashes off.";
inline constexpr const char* kApplySelected = "Apply selected settings";

// The music picker.
inline constexpr const char* kChooseMusic = "Choose music";
// The music picker's intro; texts for the filters, search, loading, failure, empty results and
// preparing states follow.
inline constexpr const char* kMusicIntro =
    "Add a song as your Studio soundtrack, then create and export your video.";
inline constexpr const char* kSongsFilter = "Songs";
inline constexpr const char* kAllSongs = "All songs";
inline constexpr const char* kFavoriteSongs = "Favorites";
inline constexpr const char* kSearchSongs = "Search songs or genres";
inline constexpr const char* kClearSearch = "Clear song search";
inline constexpr const char* kLoadingMusic = "Loading music\u2026";
inline constexpr const char* kMusicFailed = "Music couldn\u2019t load";
inline constexpr const char* kTryAgain = "Try again";
inline constexpr const char* kNoFavoriteSongs = "No matching favorite songs";
inline constexpr const char* kNoFavoriteSongsHelp =
    "Save songs with the heart in Radio, or choose All songs.";
// The empty-result pair for a search over all songs; the favorites filter has its own pair above.
inline constexpr const char* kNoSongs = "No matching songs";
inline constexpr const char* kNoSongsHelp = "Try another search.";
inline constexpr const char* kPreparingSong = "Downloading and preparing your soundtrack\u2026";
// The song's title.
inline constexpr const char* kUseSong = "Use %1 in Studio";
// The genre, then the duration as minutes and seconds.
inline constexpr const char* kSongDetails = "%1 \u00B7 %2";

}  // namespace tess::studio_view_strings
