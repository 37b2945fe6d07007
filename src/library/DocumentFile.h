#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tess {

// Reading and writing the library's small documents with the safety they need: a size limit that
// is checked before anything is read, and writes that replace a file whole or not at all.
struct BoundedRead {
    enum class Status { ok, missing, tooLarge, unreadable };
    Status status = Status::missing;
    std::string bytes;
    std::string error;  // why the file could not be read, for missing and unreadable

    bool ok() const { return status == Status::ok; }
};

// Reads at most `maxBytes` from a regular file. A larger file gives tooLarge without its bytes
// being read; a file that grows while being read counts as too large as well.
BoundedRead readBounded(const std::filesystem::path& file, std::uintmax_t maxBytes);

// Writes `bytes` to a temporary file beside `file` and renames it into place. Returns the
// reason when it failed; the previous file is then untouched.
std::optional<std::string> writeAtomically(const std::filesystem::path& file,
                                           std::string_view bytes);

}  // namespace tess
