#pragma once

// The user-facing texts of the desktop services: settings and documents read from disk.
namespace tess::platform_strings {

// Why a JSON document could not be read.
inline constexpr const char* kJsonTooDeep = "The document is nested too deeply to be read.";
inline constexpr const char* kJsonMalformed = "The document isn\u2019t valid JSON.";
inline constexpr const char* kJsonTooLarge = "The document is too large.";
// A field of a document that is missing or of the wrong kind: "The frame rate must be a whole
// number.", "The frame rate is missing."
inline constexpr const char* kFieldMustBe = " must be ";
inline constexpr const char* kFieldMissing = " is missing.";

// Reading a file by its path.
inline constexpr const char* kCouldntRead = "Couldn\u2019t read \u201C";
inline constexpr const char* kNotRegularFile = "it isn\u2019t a regular file";

// Writing a file whole: "Couldn’t save “name”: <reason>".
inline constexpr const char* kCouldntSave = "Couldn\u2019t save \u201C";
inline constexpr const char* kReasonSeparator = "\u201D: ";
inline constexpr const char* kLinkToNothing = "it is a link to a file that doesn\u2019t exist";
inline constexpr const char* kLinkToNonRegular =
    "it is a link to something that isn\u2019t a regular file";

// The settings file.
inline constexpr const char* kSettingsUnexamined = "The settings file could not be examined: ";
inline constexpr const char* kSettingsDanglingLink =
    "The settings file is a link to a file that doesn\u2019t exist.";
inline constexpr const char* kSettingsTooLarge =
    "The settings file is too large to be a settings file.";
inline constexpr const char* kSettingsDamaged = "The settings file is damaged.";
inline constexpr const char* kSettingsKeptAs = " Settings start afresh; it was kept as ";
inline constexpr const char* kSettingsNotMoved =
    " It could not be moved aside, so settings are not saved this time.";
inline constexpr const char* kSettingsFolderFailed = "The settings folder could not be created: ";
inline constexpr const char* kSettingsWriteFailed = "The settings file could not be written: ";
// Why a write was refused without asking the disk, after kSettingsWriteFailed.
inline constexpr const char* kSettingsNotMovedAside =
    "the unreadable settings file could not be moved aside";
// What to do when the settings could not be written, by cause.
inline constexpr const char* kSettingsAdviceFreeSpace = "Free some space on its disk.";
inline constexpr const char* kSettingsAdviceReadOnly = "Its disk is read-only: make it writable.";
inline constexpr const char* kSettingsAdviceLink = "Remove the link, or point it at a file.";
inline constexpr const char* kSettingsAdvicePermissions = "Check the permissions of its folder.";
inline constexpr const char* kSettingsAdviceInTheWay =
    "Move away what stands in place of its folder or file.";
inline constexpr const char* kSettingsAdviceDisk = "Check its disk.";

// What the file panels list. The audio panel's patterns follow the name (AudioFileTypes).
inline constexpr const char* kAudioFilterName = "Audio files";
inline constexpr const char* kProjectFilter = "Tessaluvine projects (*.tessaluvine)";
inline constexpr const char* kVideoFilter = "MPEG-4 movies (*.mp4)";
inline constexpr const char* kAllFilesFilter = "All files (*)";

}  // namespace tess::platform_strings
