#include "export/KeptVideos.h"

#include "platform/DocumentFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>
#include <vector>

namespace tess {

namespace {

namespace fs = std::filesystem;

constexpr int kMaxNames = 1000;

// The name of the n-th attempt: the destination's name, then numbered.
std::string nameOf(const fs::path& destination, int attempt) {
    if (attempt == 1) {
        return destination.filename().string();
    }
    return destination.stem().string() + " " + std::to_string(attempt) +
           destination.extension().string();
}

std::vector<std::string> entryNames(int folder) {
    std::vector<std::string> names;
    const int listing = ::dup(folder);
    DIR* stream = listing >= 0 ? ::fdopendir(listing) : nullptr;
    if (stream == nullptr) {
        if (listing >= 0) {
            ::close(listing);
        }
        return names;
    }
    while (const dirent* entry = ::readdir(stream)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") {
            names.push_back(name);
        }
    }
    ::closedir(stream);
    return names;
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
        if (errno != EEXIST) {
            break;
        }
    }
    return std::nullopt;
}

void KeptVideos::sweep(const fs::path& scratch, std::chrono::system_clock::time_point now) {
    const int kept =
        ::open(folder(scratch).c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (kept < 0) {
        return;
    }
    const auto oldest = std::chrono::system_clock::to_time_t(now - kLifetime);
    for (const std::string& name : entryNames(kept)) {
        struct stat info {};
        if (::fstatat(kept, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) {
            continue;
        }
        if (info.st_mtim.tv_sec < oldest) {
            ::unlinkat(kept, name.c_str(), 0);
        }
    }
    ::close(kept);
}

}  // namespace tess
