/*
 * Collects the library's user-facing messages and fixed names as constants. Callers join them with
 * identities, file names, numbers and error text to build whole sentences.
 */
#pragma once

// The visualizer library's user-facing texts and fixed names, in one place.
namespace tess::strings::library {

// Collections.
inline constexpr const char* kCollectionNative = "Native OpenGL";
// The three collection names sit in this order in collectionName's table, which CollectionIndex
// indexes as 0, 1 and 2.
inline constexpr const char* kCollectionClassics = "MilkDrop Classics";
inline constexpr const char* kCollectionImported = "Imported";

// Categories given when a preset's category text names none.
inline constexpr const char* kCategoryImported = "Imported";
// Returned by topLevel when a category text has no non-empty component, such as "" or "//".
inline constexpr const char* kCategoryFallback = "ProjectM";
// The only icon name used when naming.json gives no icon list or an empty one.
inline constexpr const char* kFallbackIcon = "sparkles";

// Problems with the catalogue files, as they are logged.
inline constexpr const char* kCatalogueUnreadable = " couldn\u2019t be read: ";
// Placed after the quoted file name and followed by the read error.
inline constexpr const char* kCatalogueNotAList = " doesn\u2019t hold a list of presets.";
// A skipped entry reads: this prefix, its 1-based position, kCatalogueEntryOf, the quoted file
// name, then the malformed suffix.
inline constexpr const char* kCatalogueEntryPrefix = "Skipped entry ";
inline constexpr const char* kCatalogueEntryOf = " of ";
inline constexpr const char* kCatalogueEntryMalformed = ": it isn\u2019t in the correct format.";
// A dropped preset reads: this prefix, its quoted identity, kCatalogueEntryOf, the quoted file
// name, then the unsafe or repeated suffix.
inline constexpr const char* kCataloguePresetPrefix = "Skipped the preset ";
inline constexpr const char* kCataloguePresetUnsafe =
    ": its identity or its path can\u2019t be used.";
inline constexpr const char* kCataloguePresetRepeated = ": another preset has the same identity.";

// Scene-index migration.
inline constexpr const char* kInvalidIndex = "Invalid visualizer index: ";
// The native and not-installed messages are followed by the identity as shortened by
// shownIdentity, then a full stop.
inline constexpr const char* kNativeUnavailable =
    "This project requires a native visualizer unavailable in this version: ";
inline constexpr const char* kPresetNotInstalled =
    "This project requires a custom visualizer that is not installed: ";
inline constexpr const char* kPresetUnnamed =
    "This project requires a visualizer whose name is empty, so it can\u2019t be found.";
// Followed by the stored scene number, with no full stop.
inline constexpr const char* kMissingIdentity = "Missing identity for preset ";

// Pool and randomizer groups.
inline constexpr const char* kAllVisualizers = "All visualizers";
inline constexpr const char* kFavoritesWord = "Favorites";
inline constexpr const char* kPoolSeparator = " \u00B7 ";
inline constexpr const char* kNoFavoritesFullLibrary =
    "No saved favorite visualizers yet. Playing random visualizers from the full library.";
inline constexpr const char* kNoFavoritesInGroup =
    "No favorite visualizers in this group. Playing random visualizers from the group.";
inline constexpr const char* kRandomizeAll = "Randomize all";
inline constexpr const char* kRandomizeFavorites = "Randomize favorites";
inline constexpr const char* kRandomizePrefix = "Randomize ";
inline constexpr const char* kRandomizePool = "Randomize pool";
inline constexpr const char* kGroupKeyCount = "Invalid number of keys found, expected one.";

// Favorites backup document.
inline constexpr const char* kBackupFormat = "Tessaluvine Favorites";
// Paired with code 1 by FavoritesBackup's invalid(); a document's own format member must equal
// kBackupFormat exactly.
inline constexpr const char* kBackupErrorDomain = "Tessaluvine.FavoritesBackup";
inline constexpr const char* kBackupTooLarge = "The favorites backup is too large.";
inline constexpr const char* kBackupUnsupported =
    "Choose a supported Tessaluvine favorites backup.";
inline constexpr const char* kBackupInvalidIdentities =
    "The backup contains invalid favorite identities.";
// The count in this text mirrors FavoritesBackup::kMaxFavorites, so the two change together.
inline constexpr const char* kBackupTooManyFavorites =
    "The backup contains more than 100,000 favorites.";
inline constexpr const char* kAutomaticBackupFailed = "Automatic favorites backup failed: ";
// Descriptions of a document that is not valid JSON or lacks what it must hold.
inline constexpr const char* kDecodingCorrupt =
    "The data couldn\u2019t be read because it isn\u2019t in the correct format.";
// Used when a required member is absent or null.
inline constexpr const char* kDecodingMissing =
    "The data couldn\u2019t be read because it is missing.";

// An automatic backup found at start that could not be read whole, and what became of it.
inline constexpr const char* kBackupUnreadable =
    "The automatic favorites backup couldn\u2019t be read. It was kept as \u201C";
// These two open a quotation that kBackupKeptAsEnd closes after the name the backup was kept
// under.
inline constexpr const char* kBackupPartlyUnreadable =
    "Some favorites in the automatic favorites backup couldn\u2019t be read. It was kept as "
    "\u201C";
inline constexpr const char* kBackupKeptAsEnd = "\u201D.";
// kBackupLeftAsItIs begins with a full stop so it can end the sentence after the reason that
// follows this text.
inline constexpr const char* kBackupNotKeptAside =
    "The automatic favorites backup couldn\u2019t be read, nor kept aside: ";
inline constexpr const char* kBackupLeftAsItIs =
    ". It stays as it is: automatic backups don\u2019t replace it this time.";

// Descriptions of why an automatic backup failed, after kAutomaticBackupFailed.
inline constexpr const char* kBackupFolderFailed = "Couldn\u2019t create the folder \u201C";
inline constexpr const char* kBackupEncodingFailed =
    "The favorites couldn\u2019t be written as a backup document.";

}  // namespace tess::strings::library
