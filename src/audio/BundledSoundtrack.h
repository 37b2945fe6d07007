#pragma once

#include "platform/Expected.h"

#include <filesystem>
#include <optional>
#include <string>

namespace tess {

// Why a stored soundtrack identifier could not be resolved.
struct SoundtrackLookupError {
    enum class Code { NoSuchFile, CorruptFile };
    Code code;
    std::string message;
    const std::string& description() const { return message; }
};

// The song that ships with the application, and the short identifier a project stores for it in
// place of a bookmark. The song is looked up in the resources only, never in the working
// directory.
class BundledSoundtrack {
public:
    static constexpr const char* kIdentifier = "tessaluvine";

    // Where the built-in song is, looked up anew on every call.
    static std::optional<std::filesystem::path> url();

    // kIdentifier when `path` names the built-in song (compared after making both absolute and
    // lexically normal, so "." and ".." components do not matter).
    static std::optional<std::string> identifier(const std::optional<std::filesystem::path>& path);
    // The same against a given location of the built-in song (none: there is none).
    static std::optional<std::string> identifier(const std::optional<std::filesystem::path>& path,
                                                 const std::optional<std::filesystem::path>& song);

    // No identifier: the external location. kIdentifier: the built-in song, or NoSuchFile when it
    // is missing. Anything else: CorruptFile, whatever the external location.
    static Expected<std::optional<std::filesystem::path>, SoundtrackLookupError> resolve(
        const std::optional<std::string>& identifier,
        const std::optional<std::filesystem::path>& externalURL);
    // The same against a given location of the built-in song (none: it is missing).
    static Expected<std::optional<std::filesystem::path>, SoundtrackLookupError> resolve(
        const std::optional<std::string>& identifier,
        const std::optional<std::filesystem::path>& externalURL,
        const std::optional<std::filesystem::path>& song);
};

}  // namespace tess
