#pragma once

#include "platform/AtomicFile.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tess {

// Reading and writing the application's small documents with the safety they need: only regular
// files are read, with a size limit that is checked before anything is read; writes replace a
// file whole or not at all (AtomicFile); damaged files are kept aside under a name nothing else
// uses.
struct BoundedRead {
    enum class Status { ok, missing, tooLarge, unreadable };
    Status status = Status::missing;
    std::string bytes;
    std::string error;  // why the file could not be read, when it could not
    // The system's error number behind `error`; 0 for a file that is not a regular file.
    int errorNumber = 0;

    bool ok() const { return status == Status::ok; }
};

// Reads at most `maxBytes` from a regular file. A larger file gives tooLarge without its bytes
// being read; a file that grows while being read counts as too large as well. A pipe or a device
// in the file's place is refused without waiting for it.
BoundedRead readBounded(const std::filesystem::path& file, std::uintmax_t maxBytes);

// Renames `from` to `to` without ever replacing an existing entry at `to` (a link itself, never
// its target, is renamed). False with errno set on failure (EEXIST when `to` is taken).
bool renameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to);

// The outcome of keeping a file aside: where it went, or why it stayed.
struct MovedAside {
    std::optional<std::filesystem::path> path;
    std::string error;  // empty when `path` holds the new place
};

// Renames `file` (a link itself, not its target) to the first of the names `candidate` gives for
// the attempts 0, 1, 2, … that is free, never replacing an existing file. Gives up after 1000
// names.
MovedAside moveAside(const std::filesystem::path& file,
                     const std::function<std::filesystem::path(int attempt)>& candidate);

// Writes `bytes` (a damaged document's contents, read before) to the first free name of
// `candidate` in the same way, creating it exclusively.
MovedAside saveAside(std::string_view bytes,
                     const std::function<std::filesystem::path(int attempt)>& candidate);

// A local time stamp for the names of kept-aside files: "20250314-092653".
std::string asideTimestamp();

}  // namespace tess
