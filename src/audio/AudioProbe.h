#pragma once

#include "audio/AudioAnalysisError.h"
#include "platform/Expected.h"

#include <filesystem>

namespace tess {

// What a media file holds, as its container reports it, without decoding it.
struct AudioProbeResult {
    // Length in seconds; NaN when the container does not say.
    double durationSeconds = 0;
    // True when FFmpeg guessed the length from the bit rate (an MP3 without a length header), which
    // can be far off for a variable bit rate; only decoding tells the true length then.
    bool durationEstimated = false;
    // Number of audio streams.
    int audioTracks = 0;
};

// Reads a local file's duration and audio streams with the same safe opening as the decoder.
class AudioProbe {
public:
    static Expected<AudioProbeResult, AudioAnalysisError> probe(const std::filesystem::path& path);
};

}  // namespace tess
