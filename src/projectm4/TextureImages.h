#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

// Header only: the application reads these rules too (to credit the textures it ships) without
// linking the adapter.
namespace tess::projectm4 {

// The image kinds projectM 3.1 reads as preset textures, by extension in any case.
inline bool isTextureImage(const std::filesystem::path& file) {
    constexpr std::array<std::string_view, 6> kExtensions = {".jpg", ".dds", ".png",
                                                             ".tga", ".bmp", ".dib"};
    std::string extension = file.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    return std::find(kExtensions.begin(), kExtensions.end(), extension) != kExtensions.end();
}

// How far a walk goes, so that a damaged, looping or huge folder cannot stall it.
struct WalkBounds {
    int maxDepth;
    std::size_t maxEntries;
};

// The texture images among the regular files below `folder`, in the order of the walk. Folders
// that cannot be read are passed over; the walk ends early at its bounds.
inline std::vector<std::filesystem::path> textureImagesBelow(const std::filesystem::path& folder,
                                                             WalkBounds bounds) {
    namespace fs = std::filesystem;
    std::vector<fs::path> found;
    std::error_code error;
    fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied,
                                        error);
    std::size_t visited = 0;
    for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        if (++visited > bounds.maxEntries) {
            break;
        }
        if (it.depth() >= bounds.maxDepth) {
            it.disable_recursion_pending();
        }
        std::error_code typeError;
        if (it->is_regular_file(typeError) && isTextureImage(it->path())) {
            found.push_back(it->path());
        }
    }
    return found;
}

}  // namespace tess::projectm4
