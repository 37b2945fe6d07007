#pragma once

#include "platform/FileDescriptor.h"

#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tess {

// A folder of the application's own (a cache, a scratch folder), opened by its own name and
// never through a link in its place. Its entries are listed, examined and removed relative to
// the open folder, so that a sweep never reaches into a folder of the user's that a link names,
// nor removes what a link in the folder names.
class OpenFolder {
public:
    explicit OpenFolder(const std::filesystem::path& folder);

    // False when there is no folder by that name (or a link, or anything else, in its place).
    bool isOpen() const { return fd_.valid(); }
    int descriptor() const { return fd_.get(); }

    // The names of its entries, without "." and "..".
    std::vector<std::string> names() const;
    // What the entry itself is (a link is not followed); nothing when it is gone.
    std::optional<struct stat> entry(const std::string& name) const;
    // Removes the entry when it is still a regular file of this user's.
    bool removeOwnFile(const std::string& name) const;

private:
    FileDescriptor fd_;
};

}  // namespace tess
