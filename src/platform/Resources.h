#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tess {

// Finds the application's read-only resources. The resource root is the first of these that
// exists: $TESSALUVINE_RESOURCES, <executable dir>/../share/tessaluvine, and (development builds
// only) the source tree's resources/ folder. The working directory is never searched.
class Resources {
public:
    // The resource root, or nothing when no candidate exists.
    static std::optional<std::filesystem::path> root();

    // The existing regular file or folder at `relativePath` under the root; nothing when it is
    // missing or when the path would leave the root (absolute paths, "..").
    static std::optional<std::filesystem::path> find(std::string_view relativePath);

    // As find(), trying "NativeAssets/<relativePath>" first.
    static std::optional<std::filesystem::path> findPreferringNativeAssets(
        std::string_view relativePath);

    // A string value of the application's Info keys: the environment variable of the same name
    // when set, else the key of resources/Info.json (strings as they are, booleans as "true" or
    // "false", numbers in their text form). Nothing when neither has it.
    static std::optional<std::string> info(std::string_view key);

    // An Info key read as a flag: "1", "true" and "yes" (any case) are true.
    static bool infoFlag(std::string_view key);

    // The folder of the running executable.
    static std::optional<std::filesystem::path> executableDir();
};

}  // namespace tess
