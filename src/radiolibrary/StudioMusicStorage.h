#pragma once

#include "platform/Expected.h"
#include "radiolibrary/RadioFailure.h"

#include <filesystem>
#include <string>

namespace tess {

// Copies a song chosen for the Studio into a folder of the application's own: each copy in a new
// subfolder named by a UUID, under a name made from the song's title. Stateless; any thread.
class StudioMusicStorage {
public:
    // At most this many user-perceived characters of the title are kept, then at most this many
    // UTF-8 bytes, so the name (with its extension) fits every file system.
    static constexpr int kMaxNameCharacters = 100;
    static constexpr std::size_t kMaxNameBytes = 200;

    // Application data / "StudioMusic".
    static std::filesystem::path defaultFolder();

    // The file name made from `title`: anything but letters, marks, digits and " -_()" becomes a
    // space; cut to its first 100 characters (and 200 bytes); trimmed; "Soundtrack" when nothing
    // is left.
    static std::string fileName(const std::string& title);

    // Copies `source` to folder/<new UUID>/<fileName(title)>.<extension>, the extension being
    // that of the format the content really is (the source's own when the content is none the
    // application knows). The copy is made in a StagingFolder and moved into place whole: on
    // failure nothing is left behind, and a copy killed midway leaves only staging that
    // StagingFolder::sweep() removes.
    static Expected<std::filesystem::path, FileError> copy(const std::filesystem::path& source,
                                                           const std::string& title,
                                                           const std::filesystem::path& folder);
};

}  // namespace tess
