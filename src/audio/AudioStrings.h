/*
 * The user-facing texts of the soundtrack audio subsystem, as constant C strings. fileText in
 * LocalMediaFile.cpp fills a file text by replacing the first %1 with the file name and the first
 * %2 with a detail, each only where it appears, so a text without a marker ignores that argument.
 */
#pragma once

// Every user-facing text of the soundtrack audio subsystem.
namespace tess::audio_strings {

// Analysis failures.
inline constexpr const char* kNoReadableSamples = "Soundtrack contains no readable PCM samples";
inline constexpr const char* kCancelled = "The soundtrack was no longer needed";
inline constexpr const char* kCannotAllocateBuffer = "Cannot allocate rhythm analysis buffer";
inline constexpr const char* kCannotReadPcm = "Cannot read soundtrack PCM";

// A prepared soundtrack without frames.
inline constexpr const char* kNoAudioSamples = "This file has no audio samples.";

// Opening and decoding a file. %1 is the file name, %2 a detail from the decoder.
inline constexpr const char* kFileMissing =
    "The file “%1” couldn’t be opened because there is no such file.";
// openLocalMedia returns this when stat succeeds but the path is a directory, FIFO, device or
// anything else that is not a regular file.
inline constexpr const char* kFileNotRegular =
    "The file “%1” couldn’t be opened because it isn’t a regular file.";
// Used both for EACCES from stat and for a failed read-access check on a file that does exist.
inline constexpr const char* kFileUnreadable =
    "The file “%1” couldn’t be opened because you don’t have permission to view it.";
// Also covers an empty file and FFmpeg reporting invalid data (or EINVAL on opening).
inline constexpr const char* kFileNotAudio =
    "The file “%1” couldn’t be opened because it isn’t in the correct format.";
inline constexpr const char* kFileNoAudioTrack = "The file “%1” has no audio track.";
// Returned when the probed demuxer is on the refused list or needs no file.
inline constexpr const char* kFileFormatRefused =
    "The file “%1” couldn’t be opened because playlists and network streams aren’t supported.";
inline constexpr const char* kFileCodecMissing =
    "The file “%1” couldn’t be opened because its audio format isn’t supported.";
inline constexpr const char* kFileReadError = "The file “%1” couldn’t be read (%2).";
// %2 comes before %1 here, which works because fileText finds each marker by searching.
inline constexpr const char* kFileEndedEarly =
    "Only the first %2 of “%1” could be read; the rest of the file is missing or damaged.";
inline constexpr const char* kStoreWriteError =
    "The file “%1” couldn’t be decoded because there is no room for its samples (%2).";

// Controller titles and status lines.
inline constexpr const char* kNoSoundtrackTitle = "Add a soundtrack";
inline constexpr const char* kStatusChooseMusic = "Choose music to sync your visuals";
inline constexpr const char* kStatusReady = "Soundtrack ready";
inline constexpr const char* kStatusPlaying = "Playing soundtrack";
inline constexpr const char* kStatusPaused = "Paused";
inline constexpr const char* kStatusLooping = "Playing soundtrack · Looping";
inline constexpr const char* kStatusSectionLooping = "Playing Studio section · Looping";
inline constexpr const char* kStatusEnded = "End of soundtrack";
// These three end in ": " because the failure's own description is appended after them.
inline constexpr const char* kStatusCannotOpen = "Cannot open soundtrack: ";
inline constexpr const char* kStatusPlaybackFailed = "Audio playback couldn't start: ";
inline constexpr const char* kStatusAnalysisFailed = "Audio analysis failed: ";

// Output device failures.
inline constexpr const char* kNoOutputDevice = "No audio output device is available.";

// Built-in song lookups.
inline constexpr const char* kBuiltInSongMissing =
    "The file “Tessaluvine.mp3” couldn’t be opened because there is no such file.";
// Neither lookup text has a marker: the built-in song's name is written in, and an unknown
// identifier has no file to name.
inline constexpr const char* kUnknownSoundtrackIdentifier =
    "The file couldn’t be opened because it isn’t in the correct format.";

// Menu items the application shell shows for the soundtrack.
inline constexpr const char* kMenuPlaySoundtrack = "Play soundtrack";
inline constexpr const char* kMenuPauseSoundtrack = "Pause soundtrack";

}  // namespace tess::audio_strings
