#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tess {

// Why a file could not be written: the whole sentence for the user ("Couldn’t save
// “settings.json”: No space left on device"), the system's reason alone, and its error number.
struct FileWriteError {
    std::string message;
    std::string reason;
    int code = 0;
    // The destination holds something the writer may not replace (see ExistingEntry); nothing
    // failed on the disk.
    bool refused = false;

    bool operator==(const FileWriteError&) const = default;
};

// Who may read a file the application writes.
enum class FileAccess {
    // A document or a video the user makes: a new file gets the mode the umask (and the folder's
    // default ACL) gives, a replaced file keeps the mode it had.
    shared,
    // One of the application's own stores (settings, caches): readable by its owner only.
    ownerOnly,
};

// What may stand at the destination for the write to replace it. No write ever replaces a link
// itself: the file the user keeps elsewhere would go stale while the link's place took the new
// bytes.
enum class ExistingEntry {
    // A link to a file is written through (its target is replaced in the target's own folder,
    // and the link stays, as a user who keeps the file elsewhere expects); a link to nothing is
    // refused, so that no write creates its target, and so is a link to anything but a regular
    // file (a FIFO, a device, a folder).
    writeThroughLink,
    // A regular file only: a link, a FIFO, a device or a folder in its place is neither followed
    // nor replaced, and the write is refused (caches).
    regularFileOnly,
};

// Who may read the file, and what it may replace.
struct AtomicFileOptions {
    FileAccess access = FileAccess::shared;
    ExistingEntry existing = ExistingEntry::writeThroughLink;
};

// Replaces one file whole or not at all. The bytes go to a temporary file beside the destination;
// commit() checks every write, the last flush of the buffer, the sync to disk and the close, and
// only then renames the file into place. On any failure the destination is untouched (the old
// file stays whole, or no file appears), the temporary file is removed and error() says why. A
// writer destroyed before a successful commit() leaves nothing behind.
//
// Temporary files are named ".<name>.<random>.partial"; a run that was killed while writing
// leaves one. A document's next successful save removes those left beside it (its own name's
// only); removeLeftovers() and sweepPartials() clear the application's own folders.
class AtomicFile {
public:
    using Options = AtomicFileOptions;

    // The system calls that can fail once the file is open, replaceable by tests that inject
    // failures.
    struct Calls {
        std::function<ssize_t(int fd, const void* bytes, std::size_t count)> write;
        std::function<int(int fd)> fsync;
        std::function<int(int fd)> close;
        std::function<int(const char* from, const char* to)> rename;

        static Calls system();
    };

    static constexpr std::string_view kPartialSuffix = ".partial";

    explicit AtomicFile(std::filesystem::path destination, Options options = {},
                        Calls calls = Calls::system());
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Creates the temporary file. False (error() says why) when it could not be made or the
    // destination may not be replaced.
    bool open();
    // Adds bytes; false once anything failed.
    bool write(std::string_view bytes);
    // Puts the file in place; false (error() says why) when any step failed.
    bool commit();

    const std::optional<FileWriteError>& error() const { return error_; }
    const std::filesystem::path& destination() const { return destination_; }
    // Bytes taken by write() so far.
    std::size_t bytes() const { return bytes_; }

    // Removes the temporary files of writers that ended without committing (a killed run) from
    // `folder`, when they were last written longer than `age` ago; never follows a link.
    static void sweepPartials(const std::filesystem::path& folder,
                              std::chrono::seconds age = std::chrono::hours(1));
    // Removes from `folder` every temporary file of this writer's name pattern, of whatever age,
    // that is a regular file of this user's; the folder may be reached through a link, nothing
    // in it is followed. For a folder of the application's own that no writer of another run
    // may be using (the settings folder, while this run holds it).
    static void removeLeftovers(const std::filesystem::path& folder);
    // The same for the temporary files of writes to `destination` only, in its folder, and
    // beside the file it names when it is a link to one.
    static void removeLeftoversOf(const std::filesystem::path& destination);

private:
    bool fail(int code, const char* why = nullptr, bool refused = false);
    bool drain();
    void discard();

    std::filesystem::path destination_;
    std::filesystem::path target_;  // the file the rename replaces (a link's target, maybe)
    std::filesystem::path temporary_;
    Options options_;
    Calls calls_;
    int fd_ = -1;
    std::optional<mode_t> keptMode_;  // the replaced file's mode, for shared files
    std::string buffer_;
    std::size_t bytes_ = 0;
    bool committed_ = false;
    std::optional<FileWriteError> error_;
};

// The file a write through the link `link` replaces: the regular file it names, in that file's
// own folder, so that the link stays and the file the user keeps elsewhere takes the bytes. A
// link to nothing is refused, so that no write creates its target wherever that is, and so is a
// link to anything but a regular file (a FIFO, a device, a folder). Every writer that replaces a
// file whole goes through a link by this.
struct LinkedFile {
    std::filesystem::path path;    // the file named, when it may be replaced
    struct stat info {};           // and what it is
    int error = 0;                 // not 0 when it may not: the error number,
    const char* reason = nullptr;  // the reason in the user's words where the system has none,
    bool refused = false;          // and whether the link is what stops the write
};
LinkedFile linkedFile(const std::filesystem::path& link);

// Writes `bytes` as the whole new content of `file` with an AtomicFile. The message of the
// failure when it failed; the previous file is then untouched.
std::optional<std::string> writeAtomically(const std::filesystem::path& file,
                                           std::string_view bytes, AtomicFileOptions options = {});

// The same, with the whole error.
std::optional<FileWriteError> writeFileAtomically(const std::filesystem::path& file,
                                                  std::string_view bytes,
                                                  AtomicFileOptions options = {});

}  // namespace tess
