/*
 * Reads a whole file under a byte limit, and replaces a file by writing a hidden temporary beside
 * it, flushing it and renaming it over the target. Both functions hold raw POSIX descriptors in a
 * guard that closes them on return. Both report a failure as a sentence naming the file's last
 * path component and the system's error text.
 */
#include "library/DocumentFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tess {

namespace fs = std::filesystem;

namespace {

// Closes a descriptor when it goes out of scope.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }
    // Gives up ownership without closing, so the caller can close the descriptor itself and check
    // the result; the destructor then skips it.
    int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_;
};

// For what "read" and the path a/b/notes.json this gives "Couldn’t read “notes.json”: " followed
// by strerror's text for the error number.
std::string describe(const char* what, const fs::path& file, int error) {
    return std::string("Couldn\u2019t ") + what + " \u201C" + file.filename().string() +
           "\u201D: " + std::strerror(error);
}

}  // namespace

BoundedRead readBounded(const fs::path& file, std::uintmax_t maxBytes) {
    BoundedRead result;
    // Non-blocking, so that a pipe put in a file's place cannot stall the open; only regular
    // files are read.
    FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0) {
        // errno is copied at once because later calls may overwrite it.
        const int error = errno;
        result.status =
            error == ENOENT ? BoundedRead::Status::missing : BoundedRead::Status::unreadable;
        result.error = describe("read", file, error);
        return result;
    }
    struct stat info {};
    // The type and size are checked on the open descriptor, so they belong to the file actually
    // opened; a directory or device is refused before any read.
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        result.status = BoundedRead::Status::unreadable;
        result.error = describe("read", file, S_ISDIR(info.st_mode) ? EISDIR : EINVAL);
        return result;
    }
    // The size limit applies before reading, so an oversized file costs no reads; tooLarge carries
    // no error text.
    if (static_cast<std::uintmax_t>(info.st_size) > maxBytes) {
        result.status = BoundedRead::Status::tooLarge;
        return result;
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
            result.status = BoundedRead::Status::unreadable;
            result.error = describe("read", file, errno);
            return result;
        }
        if (got == 0) {
            break;
        }
        // Checked per chunk, so at most one 64 KiB buffer beyond the limit is read before
        // stopping.
        if (bytes.size() + static_cast<std::size_t>(got) > maxBytes) {
            result.status = BoundedRead::Status::tooLarge;
            return result;
        }
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    result.status = BoundedRead::Status::ok;
    result.bytes = std::move(bytes);
    return result;
}

std::optional<std::string> writeAtomically(const fs::path& file, std::string_view bytes) {
    // Built by appending: GCC 12 warns falsely about operator+ chains here.
    std::string pattern = file.parent_path().string();
    pattern.append("/.").append(file.filename().string()).append(".XXXXXX");
    // mkstemp replaces the six Xs in place with a unique suffix and creates the file exclusively;
    // keeping it in the target's folder keeps the final rename on one file system.
    FileDescriptor fd(::mkstemp(pattern.data()));
    if (fd.get() < 0) {
        return describe("save", file, errno);
    }
    const fs::path temporary = pattern;
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t put = ::write(fd.get(), bytes.data() + written, bytes.size() - written);
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put < 0) {
            const int error = errno;
            ::unlink(temporary.c_str());
            return describe("save", file, error);
        }
        written += static_cast<std::size_t>(put);
    }
    // fsync makes the bytes durable before the name points at them; release hands the descriptor
    // to close, so its error is seen and the guard does not close it a second time.
    if (::fsync(fd.get()) != 0 || ::close(fd.release()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        return describe("save", file, error);
    }
    // rename replaces the target in one step; on any failure the temporary is removed and the old
    // file stays.
    if (::rename(temporary.c_str(), file.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        return describe("save", file, error);
    }
    return std::nullopt;
}

}  // namespace tess
