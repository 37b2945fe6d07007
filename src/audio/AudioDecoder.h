#pragma once

#include "audio/AudioAnalysisError.h"
#include "audio/PcmStore.h"
#include "platform/Expected.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

namespace tess {

// Decodes a local audio file (anything FFmpeg reads: MP3, M4A/AAC, WAV, AIFF, CAF, FLAC, Ogg…)
// into a PcmStore at the file's own sample rate and channel count. Encoder priming and padding
// are trimmed, non-finite samples become 0 and isolated corrupt packets are skipped. Only regular
// files are opened, through the file protocol; playlist, script and network formats are refused.
class AudioDecoder {
public:
    struct Options {
        std::size_t memoryLimitBytes = PcmStoreBuilder::kDefaultMemoryLimitBytes;
        std::optional<std::filesystem::path> spillFolder;
        // Asked between packets (and between analysis blocks); true gives the work up, so
        // preparations nobody waits for any more stop costing time and memory.
        std::function<bool()> isCancelled;
    };

    static Expected<std::shared_ptr<const PcmStore>, AudioAnalysisError> decode(
        const std::filesystem::path& path);
    static Expected<std::shared_ptr<const PcmStore>, AudioAnalysisError> decode(
        const std::filesystem::path& path, const Options& options);
};

}  // namespace tess
