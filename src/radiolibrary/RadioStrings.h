#pragma once

// Every user-facing text of the radio library.
namespace tess::radio_strings {

// The radio's own failures.
inline constexpr const char* kInvalidCatalog =
    "This radio catalog is invalid. Choose a version 1 catalog with HTTPS audio URLs.";
inline constexpr const char* kDownload =
    "The radio library could not be downloaded. Check your connection and catalog URL.";
inline constexpr const char* kIntegrity =
    "A radio track did not match the catalog. Refresh the library and try again.";
inline constexpr const char* kAllUnavailable =
    "None of the radio tracks could be played. Check the library and try again.";

// Failures of a personal music-folder import.
inline constexpr const char* kFolderUnreadable =
    "This folder couldn't be opened. Choose a downloaded music folder and try again.";
// Names the formats of AudioFileTypes.
inline constexpr const char* kFolderEmpty =
    "No playable songs found. Use MP3, M4A, AAC, WAV, AIFF, FLAC, OGG or Opus files up to 100 MB "
    "and two hours each.";
inline constexpr const char* kFolderTooMany =
    "Choose a folder with up to 500 songs, including its subfolders.";

// A document that is not JSON of the expected shape.
inline constexpr const char* kDataMissing = "The data couldn’t be read because it is missing.";
inline constexpr const char* kDataWrongFormat =
    "The data couldn’t be read because it isn’t in the correct format.";

// Files the library writes. %1 is the file or folder name, %2 the system's reason.
inline constexpr const char* kFileWriteError = "The file “%1” couldn’t be saved (%2).";
inline constexpr const char* kFolderCreateError = "The folder “%1” couldn’t be created (%2).";
inline constexpr const char* kFileCopyError = "The file “%1” couldn’t be copied (%2).";
// A song whose entry in the song cache is a link, a FIFO, a device or a folder. %1 is the entry's
// name.
inline constexpr const char* kCachedCopyUnreadable =
    "The song’s cached copy “%1” can’t be read because it isn’t a regular file.";

// A request that received nothing for too long.
inline constexpr const char* kTimedOut = "The request timed out.";
inline constexpr const char* kTooSlow =
    "The server sends too slowly (less than 4 KB a second), so the download was stopped.";

// A request the user abandoned; callers drop it without a message.
inline constexpr const char* kCancelled = "The operation was cancelled.";

// Values the library writes into catalogues and copies.
inline constexpr const char* kPersonalGenre = "My music";
inline constexpr const char* kFavoriteCatalogueTitle = "Favorite";
inline constexpr const char* kDefaultSoundtrackName = "Soundtrack";

}  // namespace tess::radio_strings
