#pragma once

#include "audio/AudioDecoder.h"
#include "audio/PcmStore.h"
#include "audio/SecurityScopedAccess.h"
#include "audio/SoundtrackAnalyzer.h"
#include "platform/Expected.h"

#include <filesystem>
#include <memory>
#include <string>

namespace tess {

// Why a soundtrack could not be prepared; `message` is the user-facing description.
struct SoundtrackError {
    std::string message;
    const std::string& description() const { return message; }
    // The file opened but holds no sample frames.
    static SoundtrackError empty();
};

// An opened and fully analysed soundtrack: its location, the access to it, its decoded samples
// and its analysis. Immutable; safe to build on any thread and hand over whole.
class PreparedSoundtrack {
public:
    using Result = Expected<std::shared_ptr<const PreparedSoundtrack>, SoundtrackError>;

    // Takes access, decodes and analyses the whole file (the expensive step).
    static Result open(const std::filesystem::path& url, const AudioDecoder::Options& options = {});

    // Shares what another holder already has; no I/O.
    PreparedSoundtrack(std::filesystem::path url, std::shared_ptr<SecurityScopedAccess> access,
                       std::shared_ptr<const PcmStore> file,
                       std::shared_ptr<SoundtrackAnalyzer> analyzer);

    const std::filesystem::path& url() const { return url_; }
    const std::shared_ptr<SecurityScopedAccess>& access() const { return access_; }
    const std::shared_ptr<const PcmStore>& file() const { return file_; }
    const std::shared_ptr<SoundtrackAnalyzer>& analyzer() const { return analyzer_; }

private:
    std::filesystem::path url_;
    std::shared_ptr<SecurityScopedAccess> access_;
    std::shared_ptr<const PcmStore> file_;
    std::shared_ptr<SoundtrackAnalyzer> analyzer_;
};

}  // namespace tess
