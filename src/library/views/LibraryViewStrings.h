/*
 * User-facing texts of the library views, kept as UTF-8 C strings; `qs` converts one to a QString
 * where it is used.
 */
#pragma once

#include <QString>

// User-facing texts of the visualizer library's views.
namespace tess::library_view_strings {

// One of these texts (UTF-8) as Qt text.
inline QString qs(const char* text) {
    // Several texts contain non-ASCII characters (curly apostrophes, a middle dot, an ellipsis),
    // so they must be decoded as UTF-8.
    return QString::fromUtf8(text);
}

inline constexpr const char* kLibrary = "Library";
// The singular and plural that follow the browser's effect count; the caller inserts the space
// between number and word.
inline constexpr const char* kEffect = "effect";
inline constexpr const char* kEffects = "effects";
inline constexpr const char* kSearchPlaceholder = "Search visualizers";
inline constexpr const char* kFavorites = "Favorites";
inline constexpr const char* kShowAllEffects = "Show all effects";
inline constexpr const char* kShowFavoriteEffects = "Show favorite effects";
inline constexpr const char* kCollection = "Collection";
inline constexpr const char* kCategory = "Category";
inline constexpr const char* kFolder = "Folder";
inline constexpr const char* kAllCollections = "All collections";
inline constexpr const char* kAllCategories = "All categories";
inline constexpr const char* kAllFolders = "All folders";
// Ends in a space; it is prefixed to a filter title lowercased, as in "Visualizer category".
inline constexpr const char* kVisualizerPrefix = "Visualizer ";
// The apostrophe is written as an escape, which the UTF-8 conversion turns into a curly quote.
inline constexpr const char* kEmptyFavorites = "Tap an effect\u2019s heart to add it to Favorites.";
inline constexpr const char* kEmptyPool =
    "No matches in your visualizer pool. Change the pool or turn its limit off.";
inline constexpr const char* kEmptyAll = "No matching visualizers";
inline constexpr const char* kSurpriseMe = "Surprise me";
inline constexpr const char* kSurpriseHelp =
    "Choose randomly from the current search, category, or favorites";
// Ends in a space, so the text that follows joins it directly.
inline constexpr const char* kUsePrefix = "Use ";
inline constexpr const char* kSelectVisualizer = "Select visualizer";
inline constexpr const char* kFavorite = "Favorite";
inline constexpr const char* kUnfavorite = "Unfavorite";
// Ends in a middle dot and a space, so it runs straight into the text that follows.
inline constexpr const char* kNativePrefix = "Native OpenGL \u00b7 ";

// Pool and randomizer controls.
inline constexpr const char* kPoolPrefix = "Pool · ";
inline constexpr const char* kVisualizerPool = "Visualizer pool";
inline constexpr const char* kPoolOff = "Off; all visualizers";
inline constexpr const char* kPoolHelp =
    "Choose categories or favorites for browsing, Studio and randomizers";
// Ends in a space for the name that follows.
inline constexpr const char* kRandomizePrefix = "Randomize ";
inline constexpr const char* kRandomizeAll = "Randomize all";
inline constexpr const char* kRandomizeFavorites = "Randomize favorites";
inline constexpr const char* kRandomizerName = "Randomize visualizer group";
inline constexpr const char* kRandomizerHelp =
    "Choose all visualizers, favorites, or a category for browsing, Studio and Radio. New choices "
    "get fresh looks; favorites restore their saved settings.";
inline constexpr const char* kCustomizePool = "Customize visualizer pool…";
inline constexpr const char* kPoolIntro = "Choose the visualizers available throughout the app.";
inline constexpr const char* kLimitVisualizers = "Limit visualizers";
inline constexpr const char* kFavoritesOnly = "Favorites only";
// Begins with a space, so it sits directly after a number.
inline constexpr const char* kMatchingSuffix = " matching visualizers";
inline constexpr const char* kEmptyPoolWarning =
    "Choose another category, add favorites, or turn the limit off. Randomizers stay idle when "
    "the pool is empty.";
inline constexpr const char* kPoolAppliesTo =
    "Applies to the visualizer strip, Library, Studio pickers and randomizers. Saved scenes keep "
    "their assignments until you replace or randomize them. Small pools repeat to fill a "
    "timeline.";
inline constexpr const char* kCancel = "Cancel";
inline constexpr const char* kUseThisPool = "Use this pool";
inline constexpr const char* kShowAllVisualizers = "Show all visualizers";

// Favorites backup menu.
inline constexpr const char* kBackUpFavorites = "Back up favorites";
inline constexpr const char* kBackupHelp =
    "Export or restore favorites across builds and computers. Imports keep your existing "
    "favorites.";
inline constexpr const char* kExportFavorites = "Export favorites…";
inline constexpr const char* kImportFavorites = "Import favorites…";
inline constexpr const char* kShowAutomaticBackups = "Show automatic backups";
// Neither a file manager nor the folder opened; %1 the folder of the automatic backups.
inline constexpr const char* kNothingShowsBackups =
    "No file manager or folder window opened. The automatic backups are in %1";
// The file name suggested in the save panel; its extension matches `kJsonFilter` and the panel's
// default suffix.
inline constexpr const char* kExportName = "Tessaluvine-Favorites.json";
inline constexpr const char* kExportMessage =
    "Save a portable backup to restore in another build or on another computer.";
inline constexpr const char* kRestoreFavorites = "Restore favorites";
inline constexpr const char* kImportMessage =
    "Import a Tessaluvine favorites backup. Your current favorites will be kept.";
inline constexpr const char* kBackupSaved = "Favorites backup saved.";
// Both failure prefixes end in ": " so a reason follows; the backup menu adds the closing period
// itself when the reason comes from a failed write.
inline constexpr const char* kCouldntSave = "Couldn't save favorites: ";
inline constexpr const char* kCouldntImport = "Couldn't import favorites: ";
// Ends in a space before the count.
inline constexpr const char* kAdded = "Added ";
// `counted` picks the suffixes ending in One only for exactly 1; every other count takes these
// plural forms.
inline constexpr const char* kAddedSuffix = " favorites.";
inline constexpr const char* kAddedSuffixOne = " favorite.";
// Begins with a space because it follows the preceding sentence, and ends in one before its count.
inline constexpr const char* kSkipped = " Skipped ";
inline constexpr const char* kSkippedSuffix = " effects that aren't in this edition’s gallery.";
inline constexpr const char* kSkippedSuffixOne = " effect that isn't in this edition’s gallery.";
// Appended after " Skipped " and a count, for favorites whose saved look was unreadable.
inline constexpr const char* kUnreadableLooksSuffix =
    " favorites whose looks couldn\u2019t be read.";
inline constexpr const char* kUnreadableLooksSuffixOne =
    " favorite whose look couldn\u2019t be read.";
// A whole sentence with its own period, appended after the save-failure prefix.
inline constexpr const char* kExportEncodingFailed =
    "The favorites couldn’t be written as a backup document.";
// A Qt name filter: a description followed by its patterns in parentheses.
inline constexpr const char* kJsonFilter = "JSON (*.json)";

}  // namespace tess::library_view_strings
