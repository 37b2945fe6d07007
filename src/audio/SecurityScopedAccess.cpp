/*
 * Writes and reads bookmark records. Each record is a fixed header (magic, 2-byte version,
 * platform tag, 8-byte device, 8-byte inode, 4-byte path length) followed by the absolute path's
 * bytes, with every integer stored least significant byte first. readOnlyBookmark stats the
 * normalised absolute path and serialises it. resolve runs the record through parse, which rejects
 * any mismatch, and returns the stored path only if stat still succeeds on it; otherwise it
 * returns the fallback. The constructor only tests read permission, with access().
 */
#include "audio/SecurityScopedAccess.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstring>

namespace tess {
namespace {

namespace fs = std::filesystem;

constexpr std::array<std::uint8_t, 4> kMagic = {'T', 'S', 'B', 'K'};
constexpr std::uint8_t kPlatformLinux = 'L';
// 4 + 2 + 1 + 8 + 8 + 4 = 27 bytes: the path length sits at offset 23 and the path starts at
// offset 27.
constexpr std::size_t kHeaderBytes = 4 + 2 + 1 + 8 + 8 + 4;

// Appends the low `bytes` bytes of value, least significant first; for example 0x0102 with 2 bytes
// appends 0x02, then 0x01.
void putInteger(Bookmark& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

// Inverse of putInteger. The caller must keep at + bytes within in.size(); parse does this by
// checking the size against kHeaderBytes first.
std::uint64_t getInteger(const Bookmark& in, std::size_t at, int bytes) {
    std::uint64_t value = 0;
    for (int i = 0; i < bytes; ++i) {
        value |= static_cast<std::uint64_t>(in[at + static_cast<std::size_t>(i)]) << (8 * i);
    }
    return value;
}

struct Record {
    std::uint64_t device;
    std::uint64_t inode;
    fs::path path;
};

std::optional<Record> parse(const Bookmark& bytes) {
    // The size check comes first so that every fixed-offset read below lies inside the vector; the
    // upper bound caps the path copy.
    if (bytes.size() < kHeaderBytes || bytes.size() > SecurityScopedAccess::kMaxBookmarkBytes) {
        return std::nullopt;
    }
    if (!std::equal(kMagic.begin(), kMagic.end(), bytes.begin())) {
        return std::nullopt;
    }
    if (getInteger(bytes, 4, 2) != SecurityScopedAccess::kBookmarkVersion ||
        bytes[6] != kPlatformLinux) {
        return std::nullopt;
    }
    // The declared length must equal exactly the bytes after the header; zero is refused, so
    // text.front() below always has a character.
    const std::uint64_t length = getInteger(bytes, 23, 4);
    if (length == 0 || length != bytes.size() - kHeaderBytes) {
        return std::nullopt;
    }
    std::string text(bytes.begin() + static_cast<std::ptrdiff_t>(kHeaderBytes), bytes.end());
    // A NUL inside the text would end the string early at c_str() in the stat call; a leading '/'
    // demands an absolute path.
    if (text.find('\0') != std::string::npos || text.front() != '/') {
        return std::nullopt;
    }
    // Device at offset 7, inode at 15; lexically_normal drops "." and ".." segments without
    // touching the disk.
    return Record{getInteger(bytes, 7, 8), getInteger(bytes, 15, 8),
                  fs::path(text).lexically_normal()};
}

}  // namespace

// url_ is declared before didStart_, so it is already moved in when access() reads it; the result
// is taken once, at construction.
SecurityScopedAccess::SecurityScopedAccess(fs::path url)
    : url_(std::move(url)), didStart_(::access(url_.c_str(), R_OK) == 0) {}

fs::path SecurityScopedAccess::resolve(const std::optional<Bookmark>& bookmark,
                                       const fs::path& fallback) {
    if (!bookmark) {
        return fallback;
    }
    const auto record = parse(*bookmark);
    if (!record) {
        return fallback;
    }
    // Only whether stat succeeds matters here; the fields it fills are not read.
    struct stat info {};
    if (::stat(record->path.c_str(), &info) != 0) {
        return fallback;
    }
    return record->path;
}

Expected<Bookmark, std::string> SecurityScopedAccess::readOnlyBookmark() const {
    using Result = Expected<Bookmark, std::string>;
    std::error_code error;
    // A relative url_ is taken against the current working directory; this normalised path is the
    // one resolve returns later.
    const fs::path absolute = fs::absolute(url_, error).lexically_normal();
    if (error) {
        return Unexpected(error.message());
    }
    struct stat info {};
    if (::stat(absolute.c_str(), &info) != 0) {
        // errno still holds the failed stat's reason.
        return Unexpected(std::strerror(errno));
    }
    const std::string text = absolute.string();
    // Keeps the whole record within kMaxBookmarkBytes, so parse accepts what is written here.
    if (text.size() + kHeaderBytes > kMaxBookmarkBytes) {
        return Unexpected("path too long");
    }
    Bookmark out(kMagic.begin(), kMagic.end());
    putInteger(out, kBookmarkVersion, 2);
    out.push_back(kPlatformLinux);
    putInteger(out, static_cast<std::uint64_t>(info.st_dev), 8);
    putInteger(out, static_cast<std::uint64_t>(info.st_ino), 8);
    putInteger(out, text.size(), 4);
    out.insert(out.end(), text.begin(), text.end());
    return Result(std::move(out));
}

}  // namespace tess
