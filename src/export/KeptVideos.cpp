/*
 * Keeps a finished video in a private folder under the scratch folder and removes old ones later.
 * keep makes the folder with mode 0700, accepting one that already exists, and uses lstat to check
 * that the path is a real directory and not a link. It then tries numbered names with
 * renameNoReplace until one is free. sweep lists the folder through OpenFolder and removes each
 * entry whose modification time is older than kLifetime.
 */
#include "export/KeptVideos.h"

#include "platform/DocumentFile.h"
#include "platform/OpenFolder.h"

#include <sys/stat.h>

#include <cerrno>
#include <string>
#include <system_error>
#include <vector>

namespace tess {

namespace {

namespace fs = std::filesystem;

// Caps the numbered attempts, so a folder whose names are all taken ends with no kept file instead
// of searching on.
constexpr int kMaxNames = 1000;

// The name of the n-th attempt: the destination's name, then numbered.
std::string nameOf(const fs::path& destination, int attempt) {
    // Attempt 1 uses the plain name. For a destination "clip.mp4", attempt 3 gives "clip 3.mp4".
    if (attempt == 1) {
        return destination.filename().string();
    }
    return destination.stem().string() + " " + std::to_string(attempt) +
           destination.extension().string();
}

}  // namespace

fs::path KeptVideos::folder(const fs::path& scratch) {
    return scratch / kFolderName;
}

std::optional<fs::path> KeptVideos::keep(const fs::path& scratch, const fs::path& video,
                                         const fs::path& destination) {
    const fs::path kept = folder(scratch);
    if (::mkdir(kept.c_str(), 0700) != 0 && errno != EEXIST) {
        return std::nullopt;
    }
    // The folder itself, never a link in its place; and never over a file already kept.
    struct stat info {};
    if (::lstat(kept.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        return std::nullopt;
    }
    for (int attempt = 1; attempt <= kMaxNames; ++attempt) {
        const fs::path target = kept / nameOf(destination, attempt);
        if (renameNoReplace(video, target)) {
            return target;
        }
        // Only a taken name moves on to the next number. Any other failure of the rename ends the
        // search.
        if (errno != EEXIST) {
            break;
        }
    }
    return std::nullopt;
}

void KeptVideos::sweep(const fs::path& scratch, std::chrono::system_clock::time_point now) {
    const OpenFolder kept(folder(scratch));
    const auto oldest = std::chrono::system_clock::to_time_t(now - kLifetime);
    for (const std::string& name : kept.names()) {
        const auto info = kept.entry(name);
        if (info && info->st_mtim.tv_sec < oldest) {
            kept.removeOwnFile(name);
        }
    }
}

}  // namespace tess
