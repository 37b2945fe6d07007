/*
 * Makes a private folder under a hidden staging name and holds an exclusive flock on it while the
 * object lives. install renames it into place; otherwise the destructor removes it. sweep deletes
 * staging folders whose lock it can take, which no live object holds. The locked descriptor also
 * serves install's fchmod.
 */
#include "radiolibrary/StagingFolder.h"

#include "audio/LocalMediaFile.h"
#include "platform/DocumentFile.h"
#include "radiolibrary/RadioFiles.h"
#include "radiolibrary/RadioStrings.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

namespace tess {
namespace {

namespace fs = std::filesystem;
using Created = Expected<std::unique_ptr<StagingFolder>, FileError>;

// Fills kFolderCreateError with the folder's last name component and the system's text for `code`.
FileError folderError(const fs::path& folder, int code) {
    return {fileText(radio_strings::kFolderCreateError, folder.filename().string(),
                     std::strerror(code))};
}

int lockedFolder(const fs::path& folder) {
    // O_NOFOLLOW makes a link at the name fail to open instead of locking its target. O_CLOEXEC
    // keeps a child process from inheriting the descriptor and its lock.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        return -1;
    }
    // LOCK_NB fails at once on a held lock instead of waiting; this is how sweep passes over a
    // live folder.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// The mode a new folder gets from the umask.
mode_t sharedFolderMode() {
    // Read from the process status: changing the umask to read it would race other threads.
    FILE* status = std::fopen("/proc/self/status", "re");
    // Kept when the status file can't be read or has no Umask line. E.g. a umask of 022 gives
    // 0755, and 077 gives 0700.
    mode_t mask = 022;
    if (status != nullptr) {
        char line[256];
        while (std::fgets(line, sizeof line, status) != nullptr) {
            unsigned value = 0;
            if (std::sscanf(line, "Umask: %o", &value) == 1) {
                mask = static_cast<mode_t>(value);
                break;
            }
        }
        std::fclose(status);
    }
    return 0777 & ~mask;
}

}  // namespace

Created StagingFolder::create(const fs::path& root) {
    if (auto failed = radio_files::createFolder(root)) {
        return Unexpected(*failed);
    }
    const fs::path path = root / (std::string(kPrefix) + radio_files::newUuid());
    // Owner-only while being filled. mkdir fails if the name already exists.
    if (::mkdir(path.c_str(), 0700) != 0) {
        return Unexpected(folderError(path, errno));
    }
    const int lock = lockedFolder(path);
    if (lock < 0) {
        // errno is saved first because rmdir may overwrite it.
        const int code = errno;
        ::rmdir(path.c_str());
        return Unexpected(folderError(path, code));
    }
    return Created(std::unique_ptr<StagingFolder>(new StagingFolder(root, path, lock)));
}

StagingFolder::~StagingFolder() {
    // After install, path_ names the installed folder, which is left alone.
    if (!installed_) {
        radio_files::removeQuietly(path_);
    }
    ::close(lock_);
}

std::optional<FileError> StagingFolder::install(std::string_view name, bool shared) {
    const fs::path target = root_ / name;
    // The mode is set through the held descriptor, so it reaches the folder that was created even
    // if a link now sits at its name.
    if (shared) {
        ::fchmod(lock_, sharedFolderMode());
    }
    // On failure, installed_ stays false, so the destructor still removes the staged folder.
    if (!renameNoReplace(path_, target)) {
        return folderError(target, errno);
    }
    installed_ = true;
    path_ = target;
    return std::nullopt;
}

void StagingFolder::sweep(const fs::path& root) {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(root, error)) {
        const std::string name = entry.path().filename().string();
        // When is_symlink or is_directory reports an error, it returns false, so the entry is
        // skipped.
        if (!name.starts_with(kPrefix) || entry.is_symlink(error) || !entry.is_directory(error)) {
            continue;
        }
        const int lock = lockedFolder(entry.path());
        if (lock < 0) {
            continue;  // being filled by a live import
        }
        // Removed while the lock is still held; the descriptor is closed only after the removal.
        radio_files::removeQuietly(entry.path());
        ::close(lock);
    }
}

}  // namespace tess
