/*
 * Creates, removes and sweeps per-export work folders. An exclusive flock held on an open
 * directory descriptor marks a folder as live. create makes the folder under a dot-prefixed name,
 * locks it, then renames it; the lock stays with the folder across the rename. The destructor
 * removes the tree before releasing the lock. sweepStale takes the lock without waiting before
 * removing anything, so held folders are skipped.
 */
#include "export/WorkFolder.h"

#include "audio/LocalMediaFile.h"
#include "export/ExportStrings.h"
#include "export/Uuid.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace tess {

namespace {

namespace fs = std::filesystem;
using Created = Expected<std::unique_ptr<WorkFolder>, ExportError>;

constexpr std::size_t kUuidLength = 36;

ExportError folderError(const fs::path& path, int code) {
    return ExportError(
        fileText(export_strings::kCannotCreateFolder.data(), path.string(), std::strerror(code)));
}

int openLocked(const fs::path& path, int how) {
    // O_DIRECTORY and O_NOFOLLOW make the open fail on a symlink or a non-directory, so a lock is
    // taken only on a real folder.
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        return -1;
    }
    if (::flock(fd, how) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

Created WorkFolder::create(const fs::path& scratch) {
    const std::string uuid = newUuidText();
    const fs::path path = scratch / (std::string(kPrefix) + uuid);
    // Made under a name the sweep ignores, locked, then given its own name: no sweep can ever
    // see it unlocked.
    const fs::path unlocked = scratch / ("." + std::string(kPrefix) + uuid);
    if (::mkdir(unlocked.c_str(), 0700) != 0) {
        return Unexpected(folderError(path, errno));
    }
    const int lock = openLocked(unlocked, LOCK_EX | LOCK_NB);
    if (lock < 0 || ::rename(unlocked.c_str(), path.c_str()) != 0) {
        // errno is saved before close and rmdir can overwrite it. On either failure the dot-named
        // folder is removed again.
        const int code = errno;
        if (lock >= 0) {
            ::close(lock);
        }
        ::rmdir(unlocked.c_str());
        return Unexpected(folderError(path, code));
    }
    return Created(std::unique_ptr<WorkFolder>(new WorkFolder(path, lock)));
}

WorkFolder::~WorkFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
    ::close(lock_);
}

void WorkFolder::sweepStale(const fs::path& scratch) {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(scratch, error)) {
        const std::string name = entry.path().filename().string();
        // Only the prefix plus exactly 36 characters matches, which leaves out the dot-named
        // folders that create has not locked yet.
        if (!name.starts_with(kPrefix) || name.size() != kPrefix.size() + kUuidLength ||
            !entry.is_directory(error) || entry.is_symlink(error)) {
            continue;
        }
        const int lock = openLocked(entry.path(), LOCK_EX | LOCK_NB);
        if (lock < 0) {
            continue;
        }
        std::error_code ignored;
        fs::remove_all(entry.path(), ignored);
        ::close(lock);
    }
}

}  // namespace tess
