/*
 * Holds every text the radio screens show as a UTF-8 C string, grouped by the screen that shows
 * it, with qs to turn one into a QString. Texts with %1 or %2 are Qt argument patterns for
 * QString::arg, which fills the lowest-numbered marker first.
 */
#pragma once

#include <QString>

// Every text the radio screens show, in one place.
namespace tess::radio_view_strings {

// One of these texts (UTF-8) as Qt text.
inline QString qs(const char* text) {
    // fromUtf8 keeps multibyte characters whole: the ellipsis, the curly apostrophe and the arrow
    // below each span several bytes, and a Latin-1 reading would turn each into several wrong
    // characters.
    return QString::fromUtf8(text);
}

// The radio sheet.
inline constexpr const char* kSheetTitle = "Tessaluvine Radio";
inline constexpr const char* kDone = "Done";
inline constexpr const char* kSheetIntro =
    "Music and visuals on shuffle. Choose all, favorites, or a station.";
inline constexpr const char* kLibrarySource = "Library source";
// HTTPS here is wording only; nothing in this file checks the scheme of an address.
inline constexpr const char* kCataloguePlaceholder = "HTTPS catalog URL";
inline constexpr const char* kCatalogueFieldAccessible = "Radio catalog URL";
inline constexpr const char* kLoadLibrary = "Load library";
// The trailing ellipsis is one character, not three dots, so it depends on qs reading UTF-8.
inline constexpr const char* kOpenLocalLibrary = "Open local library…";
inline constexpr const char* kOpenLocalLibraryHint =
    "Choose a folder containing catalog.json and its audio files.";
// A short window-bar title and a longer line saying what to choose, the same two parts that
// RadioViewServices::FolderRequest carries.
inline constexpr const char* kOpenLocalLibraryTitle = "Open local library";
inline constexpr const char* kOpenLocalLibraryPanel =
    "Choose the radio library folder containing catalog.json and the audio folder";
inline constexpr const char* kLoadingTitle = "Loading Radio…";
inline constexpr const char* kLoadingDetail = "Getting stations and songs ready.";
inline constexpr const char* kFavoriteSongs = "Favorite songs";
inline constexpr const char* kNextSong = "Next song";
inline constexpr const char* kPlayRadio = "Play radio";
inline constexpr const char* kNoLibraryTitle = "Choose a radio library";
inline constexpr const char* kNoLibraryDetail =
    "Your radio library will appear here when it finishes loading.";
// The empty state once the library could not be loaded; the reason follows the title.
inline constexpr const char* kLoadFailedTitle = "Radio library unavailable";
inline constexpr const char* kTryAgain = "Try again";
// %1 takes the song's name; the favorite and unfavorite texts form a pair with the same marker.
inline constexpr const char* kFavoriteSongNamed = "Favorite song %1";
inline constexpr const char* kUnfavoriteSongNamed = "Unfavorite song %1";
inline constexpr const char* kLeaveRadio = "Leave radio";
inline constexpr const char* kPersonalCaption =
    "Folder songs are copied to this computer and loop continuously in Radio. They stay out of "
    "Studio.";
inline constexpr const char* kDownloadCaption =
    "Radio downloads music to this computer for playback and analysis. Your own soundtracks stay "
    "on your computer.";

// The music source menu.
inline constexpr const char* kMusicSourceAccessible = "Radio music source";
inline constexpr const char* kAllMusic = "All music";
inline constexpr const char* kMyMusicFolder = "My music folder";
inline constexpr const char* kChooseMusicFolder = "Choose music folder…";
// Another title and panel line pair; the 500 in the panel line is text only, and nothing in this
// file enforces it.
inline constexpr const char* kChooseMusicFolderTitle = "Choose music folder";
inline constexpr const char* kChooseMusicFolderPanel =
    "Copy an album or music folder for continuous Radio playback. Up to 500 songs; subfolders are "
    "included. These songs stay out of Studio.";
inline constexpr const char* kShuffleSongs = "Shuffle songs";

// The favorite songs list.
inline constexpr const char* kSongCountOne = "%1 song";
// Singular and plural forms of one count, with %1 as the number; which form shows is left to
// whoever calls qs, as with the bar texts below.
inline constexpr const char* kSongCountMany = "%1 songs";
inline constexpr const char* kPlayFavoriteSongs = "Play favorite songs";
inline constexpr const char* kFavoritesHint = "Choose a song to open Radio and start listening.";
inline constexpr const char* kNoFavoritesTitle = "No favorite songs yet";
// The apostrophe is the typographic one, a multibyte character in UTF-8.
inline constexpr const char* kNoFavoritesDetail = "Tap a song’s heart in Radio to save it here.";
inline constexpr const char* kPlayInRadio = "Play %1 in Radio";

// The library sheet of the editor.
inline constexpr const char* kVisualizersTab = "Visualizers";
inline constexpr const char* kVisualizersHeading = "Visualizers";

// The Radio screen.
inline constexpr const char* kRadio = "Radio";
inline constexpr const char* kVisualizer = "Visualizer";
inline constexpr const char* kFavoriteVisualizer = "Favorite visualizer";
inline constexpr const char* kUnfavoriteVisualizer = "Unfavorite visualizer";
inline constexpr const char* kAddToFavorites = "Add %1 to Favorites";
inline constexpr const char* kRemoveFromFavorites = "Remove %1 from Favorites";
inline constexpr const char* kRandomize = "Randomize";
inline constexpr const char* kRandomizeHelp =
    "Choose another visualizer from the selected group without restarting the song";
inline constexpr const char* kBarsTitle = "Bars per visualizer";
inline constexpr const char* kBarsHelp = "How many bars each Radio visualizer plays";
// Singular and plural forms for the bar count, like the song counts.
inline constexpr const char* kOneBar = "%1 bar";
inline constexpr const char* kManyBars = "%1 bars";
inline constexpr const char* kPresent = "Present";
inline constexpr const char* kExitFullScreen = "Exit full screen";
inline constexpr const char* kBackToEditor = "Back to editor";
inline constexpr const char* kFavoriteSong = "Favorite song";
inline constexpr const char* kUnfavoriteSong = "Unfavorite song";
// The arrow is a single non-ASCII character, which qs reads whole.
inline constexpr const char* kFavoriteSongHelp =
    "Save or remove this song in Library → Favorite songs";
inline constexpr const char* kPreparingNextSong = "Preparing next song…";
inline constexpr const char* kLibrary = "Library";
inline constexpr const char* kPlay = "Play";
inline constexpr const char* kPause = "Pause";
inline constexpr const char* kSkip = "Skip";
inline constexpr const char* kPositionAccessible = "Radio song position";
inline constexpr const char* kVolumeAccessible = "Radio volume";
// Two markers: QString::arg fills %1 before %2, so the first argument lands left of the slash.
inline constexpr const char* kTimeReadout = "%1 / %2";

}  // namespace tess::radio_view_strings
