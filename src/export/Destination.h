#pragma once

#include "export/ExportError.h"
#include "platform/Expected.h"

#include <filesystem>

namespace tess {

// The file the user chose for the video, and the one move that puts the finished video there.
// The destination is never written before that move, and the move either completes or leaves
// what was there untouched.
class Destination {
public:
    explicit Destination(std::filesystem::path path);

    const std::filesystem::path& path() const { return path_; }

    // Whether the video could be saved there, checked before any frame is made: the folder
    // exists and takes new files, the name fits the file system, and the path is no folder.
    ExportStatus checkWritable() const;

    // True when `soundtrack` is the destination file: the same path once "." and ".." are
    // resolved, the same path once links are resolved, or the same file on disk (a hard link, a
    // bind mount or a case-insensitive volume).
    bool isSameFile(const std::filesystem::path& soundtrack) const;

    // The primitive file operations of the move; tests replace them to fail on purpose.
    struct FileOps {
        virtual ~FileOps() = default;
        // rename(2): 0, or the errno value.
        virtual int rename(const std::filesystem::path& from, const std::filesystem::path& to);
        // Copies the bytes of `from` into the open descriptor `to` and flushes them to disk: 0, or
        // the errno value.
        virtual int copy(const std::filesystem::path& from, int to);
    };

    // Puts `result` at the destination. A file there is replaced, keeping its permissions; a
    // link to a file is written through (the file it names is replaced, the link stays) and any
    // other link is refused, here and already in checkWritable(). The
    // move is one rename inside the replaced file's folder; when `result` is on another file
    // system it is first copied to a hidden temporary file in that folder, which is removed again
    // if anything fails.
    ExportStatus moveIntoPlace(const std::filesystem::path& result, FileOps& ops) const;
    ExportStatus moveIntoPlace(const std::filesystem::path& result) const;

    // Removes what an earlier run that was killed during its copy left in the folder the move
    // writes to: hidden temporary files of this move's own name pattern, regular files of this
    // user's that no running move holds. Nothing else there is touched, and no link followed.
    void removeLeftovers() const;

private:
    ExportError error(int code, const char* why = nullptr) const;
    // The file the video replaces: the destination, or the file a link there names.
    Expected<std::filesystem::path, ExportError> replacedFile() const;

    std::filesystem::path path_;
};

}  // namespace tess
