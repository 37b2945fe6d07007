/*
 * Provides the radio library's low-level file work on POSIX calls and std::filesystem. Errno
 * values become FileErrors that name only the file's last path component. Files are streamed to a
 * sink in 256 KiB pieces. Reads and size queries can refuse symbolic links, so cache entries are
 * not followed elsewhere. Folder creation, recursive removal and UUID names wrap their library
 * calls.
 */
#include "radiolibrary/RadioFiles.h"

#include "audio/AudioStrings.h"
#include "audio/LocalMediaFile.h"
#include "platform/FileDescriptor.h"
#include "radiolibrary/RadioStrings.h"

#include <QString>
#include <QUuid>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>
#include <vector>

namespace tess::radio_files {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kPieceBytes = 256 * 1024;

// A path ending in a separator has an empty filename, so the whole path is shown instead.
std::string nameOf(const fs::path& path) {
    return path.filename().empty() ? path.string() : path.filename().string();
}

}  // namespace

FileError readError(const fs::path& path, int error) {
    const std::string name = nameOf(path);
    switch (error) {
        // A missing file or a missing folder on the way, such as ENOTDIR for a/b when a is a file,
        // both read as missing.
        case ENOENT:
        case ENOTDIR:
            return {fileText(audio_strings::kFileMissing, name)};
        case EACCES:
        case EPERM:
            return {fileText(audio_strings::kFileUnreadable, name)};
        default:
            return {fileText(audio_strings::kFileReadError, name, std::strerror(error))};
    }
}

FileError writeError(const fs::path& path, const std::string& reason) {
    return {fileText(radio_strings::kFileWriteError, nameOf(path), reason)};
}

RadioResult<std::uintmax_t> streamFile(const fs::path& path,
                                       const std::function<bool(std::string_view)>& sink,
                                       Links links) {
    // Non-blocking, so that opening a FIFO without a writer returns at once.
    const FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC |
                                                     (links == Links::refuse ? O_NOFOLLOW : 0)));
    // With O_NOFOLLOW, a symbolic link in the last component makes open fail with ELOOP, which is
    // reported as not a regular file rather than as a read error.
    if (fd.get() < 0 && errno == ELOOP) {
        return Unexpected(FileError{fileText(audio_strings::kFileNotRegular, nameOf(path))});
    }
    if (fd.get() < 0) {
        return Unexpected(readError(path, errno));
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) {
        return Unexpected(readError(path, errno));
    }
    // FIFOs, devices and folders are refused here, after the non-blocking open, so nothing ever
    // waits on them.
    if (!S_ISREG(info.st_mode)) {
        return Unexpected(FileError{fileText(audio_strings::kFileNotRegular, nameOf(path))});
    }
    std::vector<char> buffer(kPieceBytes);
    std::uintmax_t total = 0;
    while (true) {
        const ssize_t got = ::read(fd.get(), buffer.data(), buffer.size());
        // A read interrupted by a signal is retried rather than reported.
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return Unexpected(readError(path, errno));
        }
        if (got == 0) {
            return total;
        }
        total += static_cast<std::uintmax_t>(got);
        // A sink that returns false ends the read with success, and the total includes the piece
        // it refused.
        if (!sink(std::string_view(buffer.data(), static_cast<std::size_t>(got)))) {
            return total;
        }
    }
}

RadioResult<std::optional<std::uintmax_t>> regularFileSize(const fs::path& path, Links links) {
    struct stat info {};
    const int status =
        links == Links::refuse ? ::lstat(path.c_str(), &info) : ::stat(path.c_str(), &info);
    if (status != 0) {
        return Unexpected(readError(path, errno));
    }
    if (!S_ISREG(info.st_mode)) {
        return std::optional<std::uintmax_t>{};
    }
    return std::optional<std::uintmax_t>{static_cast<std::uintmax_t>(info.st_size)};
}

std::optional<FileError> createFolder(const fs::path& folder) {
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) {
        return FileError{
            fileText(radio_strings::kFolderCreateError, nameOf(folder), error.message())};
    }
    return std::nullopt;
}

void removeQuietly(const fs::path& path) {
    std::error_code ignored;
    fs::remove_all(path, ignored);
}

std::string newUuid() {
    // WithoutBraces gives the hyphenated 36-character form, and toUpper turns its hex letters
    // upper case.
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString();
}

}  // namespace tess::radio_files
