#include "audio/PreparedSoundtrack.h"

#include "audio/AudioStrings.h"

namespace tess {

SoundtrackError SoundtrackError::empty() {
    return {audio_strings::kNoAudioSamples};
}

PreparedSoundtrack::PreparedSoundtrack(std::filesystem::path url,
                                       std::shared_ptr<SecurityScopedAccess> access,
                                       std::shared_ptr<const PcmStore> file,
                                       std::shared_ptr<SoundtrackAnalyzer> analyzer)
    : url_(std::move(url)),
      access_(std::move(access)),
      file_(std::move(file)),
      analyzer_(std::move(analyzer)) {}

PreparedSoundtrack::Result PreparedSoundtrack::open(const std::filesystem::path& url,
                                                    const AudioDecoder::Options& options) {
    // Access is held before the file is touched, and released again on any failure.
    auto access = std::make_shared<SecurityScopedAccess>(url);
    auto file = AudioDecoder::decode(url, options);
    if (!file) {
        return Unexpected(SoundtrackError{file.error().message});
    }
    if ((*file)->frames() < 1) {
        return Unexpected(SoundtrackError::empty());
    }
    // The analysis reads the same decoded samples the player plays: one decode, not two.
    auto analyzer = SoundtrackAnalyzer::analyze(*file, options.isCancelled);
    if (!analyzer) {
        return Unexpected(SoundtrackError{analyzer.error().message});
    }
    return Result(std::make_shared<const PreparedSoundtrack>(
        url, std::move(access), std::move(*file), std::move(*analyzer)));
}

}  // namespace tess
