#pragma once

#include "audio/AudioAnalysisError.h"
#include "audio/Expected.h"

#include <filesystem>

namespace tess {

// What a media file holds, as its container reports it, without decoding it.
struct AudioProbeResult {
    // Length in seconds; NaN when the container does not say.
    double durationSeconds = 0;
    // Number of audio streams.
    int audioTracks = 0;
};

// Reads a local file's duration and audio streams with the same safe opening as the decoder.
class AudioProbe {
public:
    static Expected<AudioProbeResult, AudioAnalysisError> probe(const std::filesystem::path& path);
};

}  // namespace tess
