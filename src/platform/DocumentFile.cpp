/*
 * Low-level file steps for documents: a read that refuses oversized or non-regular files, a rename
 * that never replaces, and moving a file or saving bytes aside under the first free name from a
 * caller's generator. The aside steps share firstFreeName, which depends on each placement leaving
 * errno set when it fails.
 */
#include "platform/DocumentFile.h"

#include "platform/FileDescriptor.h"
#include "platform/PlatformStrings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stdio.h>

#include <cerrno>
#include <cstring>
#include <ctime>

namespace tess {

namespace fs = std::filesystem;

namespace {

// Only the file's last name component appears, followed by the system's text for `error`.
std::string describe(const char* what, const fs::path& file, int error) {
    return std::string("Couldn\u2019t ") + what + " \u201C" + file.filename().string() +
           "\u201D: " + std::strerror(error);
}

constexpr int kMaxAsideAttempts = 1000;

// Loops because one write may take fewer bytes than asked; an interrupted write is retried, and
// any other failure leaves errno for the caller.
bool writeAll(int fd, std::string_view bytes) {
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t put = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put < 0) {
            return false;
        }
        written += static_cast<std::size_t>(put);
    }
    return true;
}

// Tries the names of `candidate` in turn until `place` succeeds or fails for another reason
// than a name already taken.
MovedAside firstFreeName(const std::function<fs::path(int)>& candidate,
                         const std::function<bool(const fs::path&)>& place) {
    // Example: candidate(0) exists, so place fails with EEXIST; candidate(1) is free and is
    // returned. After 1000 taken names the result carries EEXIST's text.
    for (int attempt = 0; attempt < kMaxAsideAttempts; ++attempt) {
        const fs::path target = candidate(attempt);
        if (place(target)) {
            return {target, {}};
        }
        // ENOTEMPTY counts as a taken name because rename onto a non-empty folder reports it.
        if (errno != EEXIST && errno != ENOTEMPTY) {
            return {std::nullopt, std::strerror(errno)};
        }
    }
    return {std::nullopt, std::strerror(EEXIST)};
}

}  // namespace

bool renameNoReplace(const fs::path& from, const fs::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    // EINVAL and ENOSYS mean the flag or the call is unsupported; every other error is a real
    // refusal, with errno kept.
    if (errno != EINVAL && errno != ENOSYS) {
        return false;
    }
    // The file system cannot refuse to replace: check first (a small race, but no other writer
    // of these names exists).
    struct stat info {};
    // lstat, so a dangling link at `to` still counts as taken.
    if (::lstat(to.c_str(), &info) == 0) {
        errno = EEXIST;
        return false;
    }
    return ::rename(from.c_str(), to.c_str()) == 0;
}

BoundedRead readBounded(const fs::path& file, std::uintmax_t maxBytes) {
    BoundedRead result;
    const auto fail = [&](BoundedRead::Status status, int error) {
        result.status = status;
        result.errorNumber = error;
        result.error = describe("read", file, error);
        return result;
    };
    // Non-blocking, so that a pipe put in a file's place cannot stall the open; only regular
    // files are read.
    FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    // Only ENOENT reads as missing; every other open failure is unreadable.
    if (fd.get() < 0) {
        const int error = errno;
        return fail(
            error == ENOENT ? BoundedRead::Status::missing : BoundedRead::Status::unreadable,
            error);
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) {
        return fail(BoundedRead::Status::unreadable, errno);
    }
    if (S_ISDIR(info.st_mode)) {
        return fail(BoundedRead::Status::unreadable, EISDIR);
    }
    // errorNumber stays 0 here, since no system error occurred.
    if (!S_ISREG(info.st_mode)) {
        // A pipe or a device could block or never end.
        result.status = BoundedRead::Status::unreadable;
        result.error = platform_strings::kCouldntRead + file.filename().string() +
                       "\u201D: " + platform_strings::kNotRegularFile;
        return result;
    }
    // Checked once from fstat and again while reading, because the file may grow. With maxBytes
    // 100 and a stat size of 80, a file grown to 120 still fails once the bytes read pass 100.
    if (static_cast<std::uintmax_t>(info.st_size) > maxBytes) {
        return fail(BoundedRead::Status::tooLarge, EFBIG);
    }
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[65536];
    while (true) {
        const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return fail(BoundedRead::Status::unreadable, errno);
        }
        if (got == 0) {
            break;
        }
        if (bytes.size() + static_cast<std::size_t>(got) > maxBytes) {
            return fail(BoundedRead::Status::tooLarge, EFBIG);
        }
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    result.status = BoundedRead::Status::ok;
    result.bytes = std::move(bytes);
    return result;
}

MovedAside moveAside(const fs::path& file, const std::function<fs::path(int attempt)>& candidate) {
    return firstFreeName(candidate,
                         [&file](const fs::path& target) { return renameNoReplace(file, target); });
}

MovedAside saveAside(std::string_view bytes,
                     const std::function<fs::path(int attempt)>& candidate) {
    // O_EXCL turns an existing name into EEXIST, so the loop moves on to the next candidate.
    return firstFreeName(candidate, [bytes](const fs::path& target) {
        FileDescriptor fd(
            ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
        if (fd.get() < 0) {
            return false;
        }
        // release() hands the descriptor to close so that close's result is checked and it is not
        // closed twice.
        if (!writeAll(fd.get(), bytes) || ::fsync(fd.get()) != 0 || ::close(fd.release()) != 0) {
            const int error = errno;
            ::unlink(target.c_str());
            // A write failure must not read as a taken name, or the loop would try another name,
            // so EEXIST becomes EIO.
            errno = error == EEXIST ? EIO : error;
            return false;
        }
        return true;
    });
}

// Local time as year, month, day, then hour, minute and second, so that names made with it sort by
// time.
std::string asideTimestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    localtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &parts);
    return text;
}

}  // namespace tess
