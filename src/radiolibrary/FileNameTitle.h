#pragma once

#include <QString>

#include <filesystem>
#include <string>

namespace tess {

// The title a song or folder gets from its file name. Names are bytes on this system: they are
// read with the file system's own decoding, so a name that is not valid UTF-8 reads as the file
// manager shows it. A name may hold control characters (a newline, a tab, an escape); each
// becomes a space, so a title stays one line of visible text.
class FileNameTitle {
public:
    // The file's name without its extension.
    static std::string ofFile(const std::filesystem::path& file);
    // The folder's name, also when the path ends with a separator.
    static std::string ofFolder(const std::filesystem::path& folder);
    // `text` with every control character and line or paragraph separator made a space.
    static QString withoutControls(QString text);
};

}  // namespace tess
