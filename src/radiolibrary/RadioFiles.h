#pragma once

#include "radiolibrary/RadioFailure.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tess {

// The file work of the radio library: errors in the system's words, reads that never block on a
// FIFO or a device, and folders and names the library creates.
namespace radio_files {

// A file error for `path` from an errno value: missing, no permission, or the system's reason.
FileError readError(const std::filesystem::path& path, int error);
FileError writeError(const std::filesystem::path& path, const std::string& reason);

// Whether a link in a file's place is followed (a song of a local library) or counts as no
// regular file at all (an entry of the library's own cache).
enum class Links { follow, refuse };

// Reads a regular file from start to end in pieces, handing each to `sink` (false stops with a
// write failure the sink keeps). Returns the number of bytes read. FIFOs and devices are refused
// without blocking.
RadioResult<std::uintmax_t> streamFile(const std::filesystem::path& path,
                                       const std::function<bool(std::string_view)>& sink,
                                       Links links = Links::follow);

// The size of a regular file; nothing for anything else (a FIFO, a device, a folder).
RadioResult<std::optional<std::uintmax_t>> regularFileSize(const std::filesystem::path& path,
                                                           Links links = Links::follow);

// Creates a folder with its missing parents (an existing one is fine).
std::optional<FileError> createFolder(const std::filesystem::path& folder);

// Removes a file or a folder with everything in it, ignoring failures; never follows a symbolic
// link out.
void removeQuietly(const std::filesystem::path& path);

// A new random UUID in its canonical upper-case text form.
std::string newUuid();

}  // namespace radio_files
}  // namespace tess
