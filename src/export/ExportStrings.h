/*
 * Gathers the export's user-facing texts as constexpr string views, grouped by where they appear,
 * plus a few inline helpers that join a prefix with numbers and names. The helpers use
 * std::to_string and plain concatenation, so numbers come out ungrouped and untranslated. Texts
 * holding %1 and %2 are templates the caller fills; no helper here fills them. Because everything
 * is inline in a header, each file that includes it shares the same definitions without a separate
 * source file.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Every user-facing text of the video export, in one place. Status texts appear in the export
// overlay and the main window's status line; error texts follow "Export failed: ".
namespace tess::export_strings {

// Status texts.
inline constexpr std::string_view kReadyToExport = "Ready to export";
// The trailing ellipsis is one character, not three dots, so these texts end in a multi-byte
// sequence.
inline constexpr std::string_view kPreparingExport = "Preparing export…";
inline constexpr std::string_view kFinishingVideo = "Finishing video…";
inline constexpr std::string_view kAddingSoundtrack = "Adding soundtrack…";
inline constexpr std::string_view kExportCancelled = "Export cancelled";
inline constexpr std::string_view kCancelling = "Cancelling…";
// Joined with a file name by saved() below.
inline constexpr std::string_view kSavedPrefix = "Saved ";
// Joined with an error description by exportFailed() below.
inline constexpr std::string_view kExportFailedPrefix = "Export failed: ";

// Pipeline errors.
inline constexpr std::string_view kTimelineInvalid = "Studio timeline is invalid";
// Lists the resolutions and frame rates as the user sees them; it must be kept in step with what
// the format checks accept.
inline constexpr std::string_view kFormatNotAllowed =
    "Choose 720p, 1080p, or 4K and 24, 30, 60, or 120 fps (Experimental)";
inline constexpr std::string_view kOutputIsSoundtrack =
    "The output file must differ from the soundtrack";
inline constexpr std::string_view kDurationUnavailable = "Soundtrack duration is unavailable";
inline constexpr std::string_view kDurationTooLong = "Soundtrack must be shorter than 24 hours";

// Frame loop and H.264 writer errors.
inline constexpr std::string_view kCannotCreateEncoder = "Cannot create H.264 encoder";
inline constexpr std::string_view kCannotStartEncoder = "Cannot start H.264 encoder";
inline constexpr std::string_view kGraphicsDeviceUnavailable = "OpenGL device is unavailable";
inline constexpr std::string_view kCannotShareFrames =
    "Cannot share GPU frames with the video encoder";
inline constexpr std::string_view kEncoderTimedOut = "Video encoder timed out";
inline constexpr std::string_view kEncoderPoolUnavailable =
    "Encoder pixel buffer pool is unavailable";
inline constexpr std::string_view kCannotAllocateFrame = "Cannot allocate an export frame";
inline constexpr std::string_view kCannotMapFrame = "Cannot map an encoder frame to the GPU";
// The frame index is appended by cannotAppendFrame() below.
inline constexpr std::string_view kCannotAppendFramePrefix = "Cannot append export frame ";
inline constexpr std::string_view kVideoEncodingFailed = "Video encoding failed";

// Soundtrack mux errors.
inline constexpr std::string_view kTrackMissing =
    "The soundtrack or rendered video track is missing";
inline constexpr std::string_view kVideoFormatUnavailable = "Video format is unavailable";
inline constexpr std::string_view kCannotPrepareComposition =
    "Cannot prepare soundtrack composition";
inline constexpr std::string_view kCannotDecodeComposition = "Cannot decode soundtrack composition";
inline constexpr std::string_view kCannotCreateSoundtrackWriter =
    "Cannot create MP4 soundtrack writer";
inline constexpr std::string_view kCannotStartSoundtrackWriter = "Cannot start soundtrack writer";
inline constexpr std::string_view kSoundtrackWriterStopped = "Soundtrack writer stopped";
inline constexpr std::string_view kCannotAppendSoundtrackSample = "Cannot append soundtrack sample";
inline constexpr std::string_view kSoundtrackEncodingFailed = "Soundtrack encoding failed";
inline constexpr std::string_view kSoundtrackTimedOut = "Soundtrack encoding timed out";

// Files: the work folder and the destination. %1 is a path, %2 the system's description (filled
// in with fileText).
inline constexpr std::string_view kCannotCreateFolder = "Cannot create the folder “%1”: %2";
// Uses the same %1 and %2 placeholders as the folder text above, filled in the same way.
inline constexpr std::string_view kCannotWriteDestination = "Cannot save “%1”: %2";
// Here %1 comes first and the sentence continues after it, so the text put there should not end in
// its own full stop.
inline constexpr std::string_view kFinishedVideoKept = "%1. The finished video is kept at “%2”.";

// The export overlay.
inline constexpr std::string_view kCreatingYourVideo = "Creating your video";
inline constexpr std::string_view kEstimatingTimeRemaining = "Estimating time remaining…";
// %1 the time left ("4m 5s"), %2 the rate ("23.4").
inline constexpr std::string_view kTimeRemaining = "About %1 remaining · %2 frames/s";
// %1 the rendered frames, %2 all frames, each grouped by the locale.
inline constexpr std::string_view kFrameCounts = "%1 / %2 frames";
inline constexpr std::string_view kCancelExport = "Cancel export";
inline constexpr std::string_view kVideoSaved = "Video saved";
inline constexpr std::string_view kShowInFileManager = "Show in File Manager";
inline constexpr std::string_view kCurrentRenderedFrame = "Current rendered frame";
inline constexpr std::string_view kVideoExportProgress = "Video export progress";
inline constexpr std::string_view kDismissExportSuccess = "Dismiss export success";

// Example: renderingFrame(5, 300) gives "Rendering frame 5 of 300"; large counts show no digit
// grouping.
inline std::string renderingFrame(std::int64_t frame, std::int64_t total) {
    return "Rendering frame " + std::to_string(frame) + " of " + std::to_string(total);
}
// Example: saved("clip.mp4") gives "Saved clip.mp4".
inline std::string saved(std::string_view fileName) {
    return std::string(kSavedPrefix) + std::string(fileName);
}
// Example: exportFailed("Video encoder timed out") gives "Export failed: Video encoder timed out".
inline std::string exportFailed(std::string_view description) {
    return std::string(kExportFailedPrefix) + std::string(description);
}
// A visualizer the export would show but cannot draw: the section (counted from 1) that shows
// it, its name and why.
inline std::string sectionCannotDraw(std::size_t section, std::string_view name,
                                     std::string_view reason) {
    // Example: sectionCannotDraw(2, "Waves", "no shader") gives: Section 2 (“Waves”) cannot be
    // drawn: no shader. The number is printed as given, so counting from 1 is left to the caller.
    return "Section " + std::to_string(section) + " (“" + std::string(name) +
           "”) cannot be drawn: " + std::string(reason);
}
// Used when no section number applies; the text is otherwise the same as the section form.
inline std::string visualizerCannotDraw(std::string_view name, std::string_view reason) {
    return "“" + std::string(name) + "” cannot be drawn: " + std::string(reason);
}
// Example: cannotAppendFrame(41) gives "Cannot append export frame 41"; the index is printed
// exactly as passed, so a 0-based index stays 0-based.
inline std::string cannotAppendFrame(std::int64_t index) {
    return std::string(kCannotAppendFramePrefix) + std::to_string(index);
}

}  // namespace tess::export_strings
