#include "platform/AtomicFile.h"

#include "platform/OpenFolder.h"
#include "platform/PlatformStrings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <random>
#include <utility>

namespace tess {

namespace fs = std::filesystem;
namespace strings = platform_strings;

namespace {

// Bytes gathered before they go to the file; a commit flushes the rest.
constexpr std::size_t kBufferBytes = 64 * 1024;
// The temporary name keeps at most this much of the destination's name, so that it stays within
// the file system's limit on names.
constexpr std::size_t kMaxNameBytes = 200;
constexpr int kNameAttempts = 100;

constexpr std::size_t kSuffixLetters = 8;

std::string randomSuffix() {
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device noise;
    std::string text;
    for (std::size_t i = 0; i < kSuffixLetters; ++i) {
        text += kLetters[noise() % (sizeof kLetters - 1)];
    }
    return text;
}

// What every temporary name for `destinationName` starts with: ".<name>.".
std::string temporaryPrefix(std::string name) {
    if (name.size() > kMaxNameBytes) {
        name.resize(kMaxNameBytes);
    }
    return "." + name + ".";
}

fs::path temporaryBeside(const fs::path& target) {
    return target.parent_path() / (temporaryPrefix(target.filename().string()) + randomSuffix() +
                                   std::string(AtomicFile::kPartialSuffix));
}

// Whether `name` is one this writer makes: ".<name>.<8 letters or digits>.partial", with
// `prefix` (".<name>.") when one is given.
bool isTemporaryName(std::string_view name, std::string_view prefix = {}) {
    const std::size_t tail = kSuffixLetters + AtomicFile::kPartialSuffix.size();
    if (!name.ends_with(AtomicFile::kPartialSuffix) || name.size() < tail + 3 ||
        name.front() != '.' || name[name.size() - tail - 1] != '.') {
        return false;
    }
    const std::string_view letters = name.substr(name.size() - tail, kSuffixLetters);
    const bool ours = std::all_of(letters.begin(), letters.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    });
    return ours &&
           (prefix.empty() || (name.size() == prefix.size() + tail && name.starts_with(prefix)));
}

// Removes the temporary files in `folder` whose names `matches` accepts.
template <typename Match>
void removeTemporaries(const fs::path& folder, const Match& matches) {
    // The folder as the user reaches it, links on the way included; its entries are examined
    // and removed as themselves.
    char resolved[PATH_MAX];
    if (::realpath(folder.empty() ? "." : folder.c_str(), resolved) == nullptr) {
        return;
    }
    const OpenFolder open{fs::path(resolved)};
    for (const std::string& name : open.names()) {
        if (matches(name)) {
            open.removeOwnFile(name);
        }
    }
}

// The folder of `file`, synced so that a rename in it lasts; a file system that cannot sync a
// folder has nothing to lose by it.
void syncFolderOf(const fs::path& file) {
    const fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

AtomicFile::Calls AtomicFile::Calls::system() {
    return Calls{.write = [](int fd, const void* bytes,
                             std::size_t count) { return ::write(fd, bytes, count); },
                 .fsync = [](int fd) { return ::fsync(fd); },
                 .close = [](int fd) { return ::close(fd); },
                 .rename = [](const char* from, const char* to) { return ::rename(from, to); }};
}

AtomicFile::AtomicFile(fs::path destination, Options options, Calls calls)
    : destination_(std::move(destination)), options_(options), calls_(std::move(calls)) {}

AtomicFile::~AtomicFile() {
    if (!committed_) {
        discard();
    }
}

bool AtomicFile::fail(int code, const char* why, bool refused) {
    if (error_) {
        return false;
    }
    std::string reason = why != nullptr ? why : std::strerror(code);
    std::string message = strings::kCouldntSave;
    message.append(destination_.filename().string())
        .append(strings::kReasonSeparator)
        .append(reason);
    error_ = FileWriteError{std::move(message), std::move(reason), code, refused};
    discard();
    return false;
}

void AtomicFile::discard() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temporary_.empty()) {
        ::unlink(temporary_.c_str());
        temporary_.clear();
    }
}

bool AtomicFile::open() {
    if (error_ || fd_ >= 0 || committed_) {
        return fd_ >= 0;
    }
    target_ = destination_;
    struct stat entry {};
    const bool exists = ::lstat(destination_.c_str(), &entry) == 0;
    if (!exists && errno != ENOENT) {
        return fail(errno);
    }
    if (exists && S_ISLNK(entry.st_mode)) {
        switch (options_.existing) {
            case ExistingEntry::regularFileOnly:
                return fail(ELOOP, strings::kNotRegularFile, true);
            case ExistingEntry::writeThroughLink: {
                const LinkedFile linked = linkedFile(destination_);
                if (linked.error != 0) {
                    return fail(linked.error, linked.reason, linked.refused);
                }
                target_ = linked.path;
                entry = linked.info;
                break;
            }
        }
    }
    const bool replacesFile = exists && S_ISREG(entry.st_mode);
    if (exists && !replacesFile && options_.existing == ExistingEntry::regularFileOnly) {
        return fail(EEXIST, strings::kNotRegularFile, true);
    }
    if (exists && S_ISDIR(entry.st_mode)) {
        return fail(EISDIR, nullptr, true);
    }
    if (options_.access == FileAccess::shared && replacesFile) {
        keptMode_ = entry.st_mode & 07777;
    }
    // A shared new file is created as any new file is, so the umask and a default ACL decide its
    // mode; everything else starts owner-only and gets its final mode before the rename.
    const mode_t createMode = options_.access == FileAccess::shared && !keptMode_ ? 0666 : 0600;
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const fs::path candidate = temporaryBeside(target_);
        fd_ = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                     createMode);
        if (fd_ >= 0) {
            temporary_ = candidate;
            return true;
        }
        if (errno != EEXIST) {
            return fail(errno);
        }
    }
    return fail(EEXIST);
}

bool AtomicFile::drain() {
    std::size_t written = 0;
    while (written < buffer_.size()) {
        const ssize_t put = calls_.write(fd_, buffer_.data() + written, buffer_.size() - written);
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put < 0) {
            return fail(errno);
        }
        if (put == 0) {
            return fail(EIO);
        }
        written += static_cast<std::size_t>(put);
    }
    buffer_.clear();
    return true;
}

bool AtomicFile::write(std::string_view bytes) {
    if (error_ || fd_ < 0) {
        return false;
    }
    buffer_.append(bytes);
    bytes_ += bytes.size();
    return buffer_.size() < kBufferBytes || drain();
}

bool AtomicFile::commit() {
    if (committed_) {
        return true;
    }
    if (error_ || fd_ < 0) {
        return error_ ? false : fail(EBADF);
    }
    if (!drain()) {
        return false;
    }
    if (calls_.fsync(fd_) != 0) {
        return fail(errno);
    }
    const mode_t finalMode =
        options_.access == FileAccess::ownerOnly ? 0600 : keptMode_.value_or(0);
    if (finalMode != 0 && ::fchmod(fd_, finalMode) != 0) {
        return fail(errno);
    }
    const int fd = std::exchange(fd_, -1);
    if (calls_.close(fd) != 0) {
        return fail(errno);
    }
    if (calls_.rename(temporary_.c_str(), target_.c_str()) != 0) {
        return fail(errno);
    }
    temporary_.clear();
    committed_ = true;
    syncFolderOf(target_);
    // A document the user keeps: what a killed save of it left beside it goes now.
    if (options_.access == FileAccess::shared) {
        removeLeftoversOf(target_);
    }
    return true;
}

void AtomicFile::sweepPartials(const fs::path& folder, std::chrono::seconds age) {
    const OpenFolder open(folder);
    const std::time_t oldest = std::time(nullptr) - static_cast<std::time_t>(age.count());
    for (const std::string& name : open.names()) {
        if (name.size() <= kPartialSuffix.size() + 1 || name.front() != '.' ||
            !name.ends_with(kPartialSuffix)) {
            continue;
        }
        const auto info = open.entry(name);
        if (info && info->st_mtime <= oldest) {
            open.removeOwnFile(name);
        }
    }
}

void AtomicFile::removeLeftovers(const fs::path& folder) {
    removeTemporaries(folder, [](const std::string& name) { return isTemporaryName(name); });
}

void AtomicFile::removeLeftoversOf(const fs::path& destination) {
    const auto besides = [](const fs::path& file) {
        const std::string prefix = temporaryPrefix(file.filename().string());
        removeTemporaries(file.parent_path(), [&prefix](const std::string& name) {
            return isTemporaryName(name, prefix);
        });
    };
    besides(destination);
    // A write through a link leaves its temporary file beside the file the link names.
    struct stat entry {};
    if (::lstat(destination.c_str(), &entry) == 0 && S_ISLNK(entry.st_mode)) {
        if (const LinkedFile linked = linkedFile(destination); linked.error == 0) {
            besides(linked.path);
        }
    }
}

LinkedFile linkedFile(const fs::path& link) {
    LinkedFile linked;
    char resolved[PATH_MAX];
    if (::realpath(link.c_str(), resolved) == nullptr) {
        linked.error = errno;
        linked.refused = linked.error == ENOENT;
        linked.reason = linked.refused ? strings::kLinkToNothing : nullptr;
        return linked;
    }
    if (::stat(resolved, &linked.info) != 0) {
        linked.error = errno;
        return linked;
    }
    // Replacing what a link names is a promise about a file: a FIFO, a device or a folder at its
    // end stays as it is.
    if (!S_ISREG(linked.info.st_mode)) {
        linked.error = EEXIST;
        linked.reason = strings::kLinkToNonRegular;
        linked.refused = true;
        return linked;
    }
    linked.path = resolved;
    return linked;
}

std::optional<FileWriteError> writeFileAtomically(const fs::path& file, std::string_view bytes,
                                                  AtomicFile::Options options) {
    AtomicFile out(file, options);
    if (out.open() && out.write(bytes) && out.commit()) {
        return std::nullopt;
    }
    return out.error();
}

std::optional<std::string> writeAtomically(const fs::path& file, std::string_view bytes,
                                           AtomicFile::Options options) {
    if (auto failed = writeFileAtomically(file, bytes, options)) {
        return std::move(failed->message);
    }
    return std::nullopt;
}

}  // namespace tess
