/*
 * Manages the file an export writes to: its path is made absolute and normalised, and a symlink
 * stands for the file it points to. checkWritable tests the folder ahead of time by creating and
 * removing a probe file. moveIntoPlace puts the finished result there: by a rename when it is on
 * the same device, otherwise by copying into a locked temporary file in the target folder and
 * renaming that over the target. removeLeftovers deletes such temporary files when no running copy
 * holds their lock. FileOps carries the rename and copy steps that moveIntoPlace goes through.
 */
#include "export/Destination.h"

#include "audio/LocalMediaFile.h"
#include "export/ExportStrings.h"
#include "export/Uuid.h"
#include "platform/AtomicFile.h"
#include "platform/FileDescriptor.h"
#include "platform/OpenFolder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstring>
#include <optional>
#include <system_error>

namespace tess {

namespace {

namespace fs = std::filesystem;

std::optional<struct stat> statOf(const fs::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return std::nullopt;
    }
    return info;
}

// The mode new files get: what the process's umask leaves of rw-rw-rw-.
mode_t defaultFileMode() {
    // The umask can only be read by setting it, so it is set to 0 and put back at once; worked: a
    // mask of 022 gives 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

constexpr std::string_view kTemporaryPrefix = ".tessaluvine-";
constexpr std::string_view kTemporarySuffix = ".partial";

fs::path temporaryIn(const fs::path& folder) {
    // A fresh UUID in each name keeps runs apart; the O_EXCL opens that use these names fail
    // rather than reuse an existing file.
    return folder / (std::string(kTemporaryPrefix) + newUuidText() + std::string(kTemporarySuffix));
}

// Whether `name` is one temporaryIn() makes: the prefix, an upper-case UUID, the suffix.
bool isTemporaryName(std::string_view name) {
    constexpr std::size_t kUuidLength = 36;
    // 36 is the 32 hex digits of a UUID plus its four dashes; names of any other length are
    // rejected before their characters are read.
    if (name.size() != kTemporaryPrefix.size() + kUuidLength + kTemporarySuffix.size() ||
        !name.starts_with(kTemporaryPrefix) || !name.ends_with(kTemporarySuffix)) {
        return false;
    }
    const std::string_view uuid = name.substr(kTemporaryPrefix.size(), kUuidLength);
    for (std::size_t i = 0; i < uuid.size(); ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        const char c = uuid[i];
        // Only upper-case hex digits count, so a name with lower-case letters is never swept.
        const bool digit = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
        if (dash ? c != '-' : !digit) {
            return false;
        }
    }
    return true;
}

}  // namespace

// lexically_normal folds "." and ".." without touching the file system; symlinks are not resolved
// here.
Destination::Destination(fs::path path) : path_(fs::absolute(std::move(path)).lexically_normal()) {}

ExportError Destination::error(int code, const char* why) const {
    // A null reason falls back to the system's message for code.
    return ExportError(fileText(export_strings::kCannotWriteDestination.data(), path_.string(),
                                why != nullptr ? why : std::strerror(code)));
}

Expected<fs::path, ExportError> Destination::replacedFile() const {
    struct stat entry {};
    // When the path is no symlink, or has no entry at all, the path itself is the file to write.
    if (::lstat(path_.c_str(), &entry) != 0 || !S_ISLNK(entry.st_mode)) {
        return path_;
    }
    // For a symlink the file it points to is replaced, so the link itself stays as it is.
    const LinkedFile linked = linkedFile(path_);
    if (linked.error != 0) {
        return Unexpected(error(linked.error, linked.reason));
    }
    return linked.path;
}

ExportStatus Destination::checkWritable() const {
    const auto file = replacedFile();
    if (!file) {
        return file.error();
    }
    const fs::path folder = file->parent_path();
    const auto folderInfo = statOf(folder);
    if (!folderInfo) {
        // errno is still the one left by the stat that failed.
        return error(errno);
    }
    if (!S_ISDIR(folderInfo->st_mode)) {
        return error(ENOTDIR);
    }
    // A missing file is fine; only an existing directory under that name is refused.
    if (const auto existing = statOf(*file); existing && S_ISDIR(existing->st_mode)) {
        return error(EISDIR);
    }
    const long nameMax = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    // pathconf returns -1 when it finds no limit or fails, and then the length check is skipped.
    if (nameMax > 0 && path_.filename().string().size() > static_cast<std::size_t>(nameMax)) {
        return error(ENAMETOOLONG);
    }
    // Creating a file is the one test that covers permissions, read-only mounts and ACLs alike.
    const fs::path probe = temporaryIn(folder);
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        return error(errno);
    }
    ::close(fd);
    ::unlink(probe.c_str());
    // No error means the folder took the probe file.
    return std::nullopt;
}

bool Destination::isSameFile(const fs::path& soundtrack) const {
    const fs::path other = fs::absolute(soundtrack).lexically_normal();
    // A plain textual match is tried first, since it needs no file system access.
    if (other == path_) {
        return true;
    }
    std::error_code ignored;
    const fs::path resolved = fs::weakly_canonical(path_, ignored);
    // weakly_canonical resolves the links in the part of the path that exists; on an error it
    // gives an empty path, which never counts as a match.
    if (!resolved.empty() && resolved == fs::weakly_canonical(other, ignored)) {
        return true;
    }
    const auto mine = statOf(path_);
    const auto theirs = statOf(other);
    // Device and inode catch hard links and other routes to the same file; both files must exist.
    return mine && theirs && mine->st_dev == theirs->st_dev && mine->st_ino == theirs->st_ino;
}

int Destination::FileOps::rename(const fs::path& from, const fs::path& to) {
    // Returns 0 on success or errno, so callers read any nonzero result as an error code.
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

int Destination::FileOps::copy(const fs::path& from, int to) {
    const int source = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (source < 0) {
        return errno;
    }
    std::array<char, 1 << 16> buffer{};
    int result = 0;
    while (true) {
        const ssize_t got = ::read(source, buffer.data(), buffer.size());
        // A read interrupted by a signal is retried.
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            // A result of 0 means end of file and ends the copy with success; a negative result
            // ends it with errno.
            result = got < 0 ? errno : 0;
            break;
        }
        // Partial writes loop until the whole chunk is written; a write interrupted by EINTR
        // leaves done unchanged and is retried.
        for (ssize_t done = 0; done < got && result == 0;) {
            const ssize_t put =
                ::write(to, buffer.data() + done, static_cast<std::size_t>(got - done));
            if (put < 0 && errno != EINTR) {
                result = errno;
            }
            done += put > 0 ? put : 0;
        }
        if (result != 0) {
            break;
        }
    }
    ::close(source);
    // fsync puts the data on disk before the rename makes it visible under the target's name.
    if (result == 0 && ::fsync(to) != 0) {
        result = errno;
    }
    return result;
}

ExportStatus Destination::moveIntoPlace(const fs::path& result) const {
    FileOps ops;
    return moveIntoPlace(result, ops);
}

ExportStatus Destination::moveIntoPlace(const fs::path& result, FileOps& ops) const {
    const auto file = replacedFile();
    if (!file) {
        return file.error();
    }
    const fs::path& target = *file;
    const fs::path folder = target.parent_path();
    // A replaced file keeps its permissions; a new one gets the usual ones.
    const auto existing = statOf(target);
    // 07777 keeps the setuid, setgid and sticky bits along with the permissions.
    const mode_t mode = existing ? (existing->st_mode & 07777) : defaultFileMode();
    const auto resultInfo = statOf(result);
    const auto folderInfo = statOf(folder);
    if (!resultInfo || !folderInfo) {
        return error(errno);
    }
    // Same device: the result gets the final mode and is renamed straight over the target. EXDEV
    // can still come back even with equal device numbers, and then it falls through to the copy.
    if (resultInfo->st_dev == folderInfo->st_dev) {
        ::chmod(result.c_str(), mode);
        const int renamed = ops.rename(result, target);
        if (renamed != EXDEV) {
            return renamed == 0 ? std::nullopt : std::optional(error(renamed));
        }
    }
    const fs::path temporary = temporaryIn(folder);
    // The temporary file is made in the target's folder, so the final rename stays within one file
    // system; 0600 keeps it private while the copy runs.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        return error(errno);
    }
    // Held while the copy runs, so that another run's sweep of the folder passes it by; a killed
    // run's lock goes with it.
    ::flock(fd, LOCK_EX | LOCK_NB);
    int code = ops.copy(result, fd);
    if (code == 0 && ::fchmod(fd, mode) != 0) {
        code = errno;
    }
    if (::close(fd) != 0 && code == 0) {
        code = errno;
    }
    if (code == 0) {
        // The rename replaces the target in one step, so the target never appears half written.
        code = ops.rename(temporary, target);
    }
    if (code != 0) {
        ::unlink(temporary.c_str());
        // Any failure after the open removes the temporary file before reporting.
        return error(code);
    }
    return std::nullopt;
}

void Destination::removeLeftovers() const {
    const auto file = replacedFile();
    if (!file) {
        return;
    }
    // The folder as the user reaches it; its entries are examined and removed as themselves.
    char resolved[PATH_MAX];
    // realpath resolves every link on the way to the folder; a folder that cannot be resolved is
    // left alone.
    if (::realpath(file->parent_path().c_str(), resolved) == nullptr) {
        return;
    }
    const OpenFolder folder{fs::path(resolved)};
    for (const std::string& name : folder.names()) {
        const auto entry = folder.entry(name);
        // Only regular files with a temporary name that belong to this process's effective user
        // are candidates.
        if (!isTemporaryName(name) || !entry || !S_ISREG(entry->st_mode) ||
            entry->st_uid != ::geteuid()) {
            continue;
        }
        // O_NOFOLLOW refuses a symlink that has taken the file's place.
        const FileDescriptor held(::openat(folder.descriptor(), name.c_str(),
                                           O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        // A copy under way holds its file.
        if (!held.valid() || ::flock(held.get(), LOCK_EX | LOCK_NB) != 0) {
            continue;
        }
        // The lock is still held, so no copy can start on this file while it is being removed.
        folder.removeOwnFile(name);
    }
}

}  // namespace tess
