#pragma once

#include "platform/Expected.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tess {

// Bookmark bytes: a record that finds a chosen file again in a later run.
using Bookmark = std::vector<std::uint8_t>;

// Access to one file or folder held for the object's lifetime. The desktop has no sandbox, so
// starting access checks that the location can be read; didStart() says whether it can. Shared by
// reference (std::shared_ptr): access ends when the last holder lets go.
//
// A bookmark is our own record: a magic, a version, a platform tag, the device and inode and the
// absolute path. Records are untrusted input (they come from projects and settings) and are read
// defensively; a record of another version or platform, a truncated one, or one whose file is
// gone resolves to the fallback.
class SecurityScopedAccess {
public:
    explicit SecurityScopedAccess(std::filesystem::path url);
    SecurityScopedAccess(const SecurityScopedAccess&) = delete;
    SecurityScopedAccess& operator=(const SecurityScopedAccess&) = delete;

    const std::filesystem::path& url() const { return url_; }
    bool didStart() const { return didStart_; }

    // The location the bookmark names, else the fallback. Failures are not reported.
    static std::filesystem::path resolve(const std::optional<Bookmark>& bookmark,
                                         const std::filesystem::path& fallback);
    // A read-only bookmark of url(); the reason when none can be made.
    Expected<Bookmark, std::string> readOnlyBookmark() const;

    static constexpr std::uint16_t kBookmarkVersion = 1;
    static constexpr std::size_t kMaxBookmarkBytes = 64 * 1024;

private:
    std::filesystem::path url_;
    bool didStart_;
};

}  // namespace tess
