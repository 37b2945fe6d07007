/*
 * Finds the song shipped in the resources and translates between its path and the identifier a
 * project stores. The public forms without a song location call url() afresh and forward to
 * overloads that take the location explicitly; those hold all the logic.
 */
#include "audio/BundledSoundtrack.h"

#include "audio/AudioStrings.h"
#include "platform/Resources.h"

namespace tess {

namespace fs = std::filesystem;

std::optional<fs::path> BundledSoundtrack::url() {
    auto found = Resources::findPreferringNativeAssets("Audio/Tessaluvine.mp3");
    std::error_code error;
    // With the error_code overload, a missing or inaccessible resource, or a directory, gives no
    // location instead of throwing.
    if (found && fs::is_regular_file(*found, error)) {
        return found;
    }
    return std::nullopt;
}

std::optional<std::string> BundledSoundtrack::identifier(const std::optional<fs::path>& path) {
    return identifier(path, url());
}

std::optional<std::string> BundledSoundtrack::identifier(const std::optional<fs::path>& path,
                                                         const std::optional<fs::path>& song) {
    if (!path || !song) {
        return std::nullopt;
    }
    std::error_code error;
    // Matching is lexical: "Audio/./Tessaluvine.mp3" equals "Audio/Tessaluvine.mp3", but a
    // symbolic link to the song is not recognised.
    const fs::path a = fs::absolute(*path, error).lexically_normal();
    const fs::path b = fs::absolute(*song, error).lexically_normal();
    if (a == b) {
        return std::string(kIdentifier);
    }
    return std::nullopt;
}

Expected<std::optional<fs::path>, SoundtrackLookupError> BundledSoundtrack::resolve(
    const std::optional<std::string>& identifier, const std::optional<fs::path>& externalURL) {
    return resolve(identifier, externalURL, url());
}

Expected<std::optional<fs::path>, SoundtrackLookupError> BundledSoundtrack::resolve(
    const std::optional<std::string>& identifier, const std::optional<fs::path>& externalURL,
    const std::optional<fs::path>& song) {
    using Result = Expected<std::optional<fs::path>, SoundtrackLookupError>;
    if (!identifier) {
        return Result(externalURL);
    }
    // An unknown identifier fails even when an external location is available.
    if (*identifier != kIdentifier) {
        return Unexpected(SoundtrackLookupError{SoundtrackLookupError::Code::CorruptFile,
                                                audio_strings::kUnknownSoundtrackIdentifier});
    }
    // The location is not checked here; url() has already required a regular file.
    if (song) {
        return Result(song);
    }
    return Unexpected(SoundtrackLookupError{SoundtrackLookupError::Code::NoSuchFile,
                                            audio_strings::kBuiltInSongMissing});
}

}  // namespace tess
