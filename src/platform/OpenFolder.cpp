/*
 * Opens one folder without following a link in its place, then lists, examines and removes its
 * entries relative to that descriptor, so names resolve inside the folder that was opened.
 */
#include "platform/OpenFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <string_view>

namespace tess {

// O_NOFOLLOW and O_DIRECTORY make the open fail when the last component is a link or not a folder;
// fd_ is then invalid and every method returns nothing or false.
OpenFolder::OpenFolder(const std::filesystem::path& folder)
    : fd_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)) {}

std::vector<std::string> OpenFolder::names() const {
    std::vector<std::string> names;
    // The listing owns a descriptor of its own; this one stays open for what follows.
    const int listing = fd_.valid() ? ::dup(fd_.get()) : -1;
    DIR* stream = listing >= 0 ? ::fdopendir(listing) : nullptr;
    if (stream == nullptr) {
        if (listing >= 0) {
            ::close(listing);
        }
        return names;
    }
    ::rewinddir(stream);
    while (const dirent* item = ::readdir(stream)) {
        const std::string_view name = item->d_name;
        if (name != "." && name != "..") {
            names.emplace_back(name);
        }
    }
    ::closedir(stream);
    return names;
}

std::optional<struct stat> OpenFolder::entry(const std::string& name) const {
    struct stat info {};
    if (!fd_.valid() || ::fstatat(fd_.get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
        return std::nullopt;
    }
    return info;
}

bool OpenFolder::removeOwnFile(const std::string& name) const {
    const auto info = entry(name);
    // Only a regular file owned by the effective user is removed; flag 0 makes unlinkat refuse
    // folders.
    return info && S_ISREG(info->st_mode) && info->st_uid == ::geteuid() &&
           ::unlinkat(fd_.get(), name.c_str(), 0) == 0;
}

}  // namespace tess
