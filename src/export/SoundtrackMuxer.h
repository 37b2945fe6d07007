#pragma once

#include "export/ExportError.h"

#include <filesystem>
#include <functional>

namespace tess {

// Adds a soundtrack to a rendered silent video: the video's H.264 samples are copied unchanged,
// the soundtrack's audio from `start` for `duration` seconds is decoded, turned into stereo at
// 44.1 kHz (a mono source is heard at the same level in both ears), encoded as AAC-LC at
// 192 kbit/s and padded with silence where the source ends early. The result is an MP4 with its
// index at the front, `duration` long. A span that cannot be laid out (a start or length that is
// no time, a video without a usable clock) is refused before anything is read.
struct MuxRequest {
    std::filesystem::path soundtrack;
    double start = 0.0;
    double duration = 0.0;
    std::filesystem::path video;
    std::filesystem::path output;
};

class SoundtrackMuxer {
public:
    static constexpr int kSampleRate = 44100;
    static constexpr int kBitRate = 192000;

    // `cancelled` is asked between samples; `progress` receives the new value of the export's
    // progress (already throttled, see MuxProgress) and starts from `initialProgress`;
    // `productive` hears of every sample written and of each track's end, so a watcher can tell
    // a mux that stopped moving. All are called on the calling thread.
    struct Hooks {
        std::function<bool()> cancelled = [] { return false; };
        std::function<void(double)> progress = [](double) {};
        std::function<void()> productive = [] {};
        double initialProgress = 0.85;
    };

    static ExportStatus mux(const MuxRequest& request, const Hooks& hooks);
};

}  // namespace tess
