#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string_view>

namespace tess {

// Finished videos that could not be moved to their destination (a full disk, a folder gone):
// kept in a folder of their own inside the scratch folder, so hours of rendering are not lost,
// and removed at start once they are a week old.
class KeptVideos {
public:
    static constexpr std::string_view kFolderName = "Kept videos";
    static constexpr std::chrono::hours kLifetime{24 * 7};

    static std::filesystem::path folder(const std::filesystem::path& scratch);

    // Moves `video` into the folder under the destination's name (numbered when taken), never
    // through a link in the folder's place nor over a kept file; the kept file, or none when it
    // could not be kept. The video keeps the mode it was made with.
    static std::optional<std::filesystem::path> keep(const std::filesystem::path& scratch,
                                                     const std::filesystem::path& video,
                                                     const std::filesystem::path& destination);

    // Removes the kept videos last written before `now` − kLifetime: only regular files of this
    // user, never through a link.
    static void sweep(const std::filesystem::path& scratch,
                      std::chrono::system_clock::time_point now);
};

}  // namespace tess
