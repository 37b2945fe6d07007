#pragma once

#include "audio/AudioAnalysisError.h"
#include "platform/Expected.h"

#include <filesystem>
#include <memory>
#include <string>

struct AVFormatContext;

namespace tess {

struct MediaFormatCloser {
    void operator()(AVFormatContext* context) const;
};
using MediaFormatContext = std::unique_ptr<AVFormatContext, MediaFormatCloser>;

// Opens one local regular file with FFmpeg's demuxers, the way every reader of media files in the
// application must: only through the file protocol, and never with a demuxer that reads other
// files or the network (playlists, sequences, scripts, streaming sessions). A FIFO or a device is
// refused before it is opened, so nothing blocks. Errors carry the user-facing file texts.
Expected<MediaFormatContext, AudioAnalysisError> openLocalMedia(const std::filesystem::path& path);

// A file text with %1 replaced by `name` and %2 by `detail`.
std::string fileText(const char* text, const std::string& name, const std::string& detail = {});
// FFmpeg's description of an error code.
std::string ffmpegErrorText(int code);

}  // namespace tess
