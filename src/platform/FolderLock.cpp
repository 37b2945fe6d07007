/*
 * Opens the folder once in the constructor and records its device and inode. take() then tries a
 * non-blocking exclusive flock on that same descriptor and keeps the outcome in state_ and
 * problem_. If the constructor could not open the folder, every take() returns unusable without
 * trying again.
 */
#include "platform/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>
#include <system_error>

namespace tess {

FolderLock::FolderLock(const std::filesystem::path& folder) {
    std::error_code ignored;
    // Errors here are ignored on purpose: a folder that could not be made shows up as a failed
    // open just below.
    std::filesystem::create_directories(folder, ignored);
    // A folder reached through a link is the folder it leads to: its identity, not its path,
    // tells two starts apart.
    folder_ = FileDescriptor(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    struct stat info {};
    if (!folder_.valid() || ::fstat(folder_.get(), &info) != 0) {
        problem_ = errno;
        state_ = State::unusable;
        // Closes a descriptor that opened but could not be examined, so take() reports unusable at
        // once.
        folder_ = FileDescriptor(-1);
        return;
    }
    identity_ = Identity{info.st_dev, info.st_ino};
}

FolderLock::State FolderLock::take() {
    if (!folder_.valid()) {
        return state_;
    }
    if (state_ == State::held) {
        return state_;
    }
    int result = 0;
    do {
        result = ::flock(folder_.get(), LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result == 0) {
        state_ = State::held;
        problem_ = 0;
    } else if (errno == EWOULDBLOCK) {
        state_ = State::heldElsewhere;
        problem_ = 0;
    } else {
        state_ = State::unusable;
        problem_ = errno;
    }
    return state_;
}

}  // namespace tess
