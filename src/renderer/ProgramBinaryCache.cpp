#include "renderer/ProgramBinaryCache.h"

#include <QCryptographicHash>
#include <QtGlobal>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/FileDescriptor.h"
#include "platform/OpenFolder.h"
#include "platform/Paths.h"
#include "renderer/RendererStrings.h"

namespace tess {

namespace {

constexpr char kMagic[8] = {'T', 'S', 'L', 'V', 'P', 'R', 'G', '1'};
constexpr std::size_t kDigestBytes = 32;
// No program binary comes near this; a larger file is not one of ours.
constexpr std::uintmax_t kMaxEntryBytes = 64ULL * 1024 * 1024;
constexpr std::string_view kSuffix = ".bin";

QByteArray sha256(const char* data, std::size_t size) {
    return QCryptographicHash::hash(QByteArrayView(data, static_cast<qsizetype>(size)),
                                    QCryptographicHash::Sha256);
}

// Fixed-width fields are stored little-endian whatever the machine.
template <typename Unsigned>
void putLittle(QByteArray& out, Unsigned value) {
    for (std::size_t i = 0; i < sizeof(Unsigned); ++i) {
        out.append(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

// Reads the fields of an entry front to back; every read checks what is left.
class Reader {
public:
    explicit Reader(const QByteArray& bytes) : bytes_(bytes) {}

    bool take(std::size_t count, const char** out) {
        if (count > static_cast<std::size_t>(bytes_.size()) - at_) {
            return false;
        }
        *out = bytes_.constData() + at_;
        at_ += count;
        return true;
    }
    template <typename Unsigned>
    bool little(Unsigned& value) {
        const char* p = nullptr;
        if (!take(sizeof(Unsigned), &p)) {
            return false;
        }
        value = 0;
        for (std::size_t i = 0; i < sizeof(Unsigned); ++i) {
            value |= static_cast<Unsigned>(static_cast<unsigned char>(p[i])) << (8 * i);
        }
        return true;
    }
    bool text(std::string& value) {
        std::uint32_t length = 0;
        const char* p = nullptr;
        if (!little(length) || !take(length, &p)) {
            return false;
        }
        value.assign(p, length);
        return true;
    }
    bool atEnd() const { return at_ == static_cast<std::size_t>(bytes_.size()); }

private:
    const QByteArray& bytes_;
    std::size_t at_ = 0;
};

// The bytes of an entry: a regular file inside the folder, never through a link, and never
// waiting on a FIFO. Marks the entry as used now.
std::optional<QByteArray> readEntry(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    struct stat info {};
    std::optional<QByteArray> bytes;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
        static_cast<std::uintmax_t>(info.st_size) <= kMaxEntryBytes) {
        QByteArray read(static_cast<qsizetype>(info.st_size), Qt::Uninitialized);
        qsizetype at = 0;
        while (at < read.size()) {
            const ssize_t got =
                ::read(fd, read.data() + at, static_cast<std::size_t>(read.size() - at));
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got <= 0) {
                break;
            }
            at += got;
        }
        read.truncate(at);
        bytes = std::move(read);
        // The time of last use orders what a trim removes first.
        ::futimens(fd, nullptr);
    }
    ::close(fd);
    return bytes;
}

bool validKey(std::string_view key) {
    return !key.empty() && key.size() <= 128 && std::all_of(key.begin(), key.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
    });
}

// The name of one of the cache's entries: a key and the suffix.
bool isEntryName(std::string_view name) {
    return name.ends_with(kSuffix) && validKey(name.substr(0, name.size() - kSuffix.size()));
}

// Whether the named file of the open folder begins as the cache's entries do; a file by an
// entry's name that does not is someone else's and stays.
bool hasEntryHeader(const OpenFolder& folder, const std::string& name) {
    const FileDescriptor fd(::openat(folder.descriptor(), name.c_str(),
                                     O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    char head[sizeof kMagic] = {};
    return fd.valid() && ::read(fd.get(), head, sizeof head) == static_cast<ssize_t>(sizeof head) &&
           std::memcmp(head, kMagic, sizeof kMagic) == 0;
}

}  // namespace

ProgramBinaryCache::ProgramBinaryCache(std::filesystem::path folder, std::string driverIdentity,
                                       std::uintmax_t boundBytes, AtomicFile::Calls calls)
    : folder_(std::move(folder)),
      identity_(std::move(driverIdentity)),
      bound_(boundBytes),
      calls_(std::move(calls)) {
    // Entries a killed run left half written; other processes may be writing theirs now.
    AtomicFile::sweepPartials(folder_);
}

std::optional<std::filesystem::path> ProgramBinaryCache::defaultFolder() {
    const char* off = std::getenv(kOffVariable);
    if (off != nullptr && std::string_view(off) == "off") {
        return std::nullopt;
    }
    return Paths::cacheDir() / "programs";
}

std::string ProgramBinaryCache::key(const std::vector<std::string>& sources) const {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // Lengths first, so that moving text from one source to the next changes the key.
    const auto add = [&hash](const std::string& text) {
        QByteArray length;
        putLittle<std::uint64_t>(length, text.size());
        hash.addData(length);
        hash.addData(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
    };
    add(std::string(kMagic, sizeof kMagic));
    add(identity_);
    for (const std::string& source : sources) {
        add(source);
    }
    return hash.result().toHex().toStdString();
}

std::filesystem::path ProgramBinaryCache::pathOf(const std::string& key) const {
    return folder_ / (key + std::string(kSuffix));
}

bool ProgramBinaryCache::folderIsOwn() const {
    // A link in the folder's place names a folder of someone else's: nothing in it is read,
    // written or removed.
    struct stat info {};
    return ::lstat(folder_.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::optional<ProgramBinaryCache::Binary> ProgramBinaryCache::load(const std::string& key) {
    if (!validKey(key) || !folderIsOwn()) {
        return std::nullopt;
    }
    const auto bytes = readEntry(pathOf(key));
    if (!bytes) {
        return std::nullopt;
    }
    Reader in(*bytes);
    const char* magic = nullptr;
    std::string identity;
    std::string storedKey;
    Binary binary;
    std::uint64_t length = 0;
    const char* digest = nullptr;
    const char* payload = nullptr;
    const bool whole = in.take(sizeof kMagic, &magic) &&
                       std::memcmp(magic, kMagic, sizeof kMagic) == 0 && in.text(identity) &&
                       in.text(storedKey) && in.little(binary.format) && in.little(length) &&
                       in.take(kDigestBytes, &digest) && in.take(length, &payload) && in.atEnd();
    if (!whole || identity != identity_ || storedKey != key ||
        sha256(payload, length) != QByteArray(digest, kDigestBytes)) {
        // Damaged, cut short, or written by another driver: it can never load here.
        remove(key);
        return std::nullopt;
    }
    binary.bytes.assign(payload, payload + length);
    return binary;
}

bool ProgramBinaryCache::store(const std::string& key, const Binary& binary) {
    if (failure_ || !validKey(key) || binary.bytes.empty() ||
        binary.bytes.size() > kMaxEntryBytes) {
        return false;
    }
    std::error_code error;
    std::filesystem::create_directories(folder_, error);
    if (!folderIsOwn()) {
        return false;
    }
    QByteArray out;
    out.reserve(static_cast<qsizetype>(binary.bytes.size() + 256));
    out.append(kMagic, sizeof kMagic);
    putLittle(out, static_cast<std::uint32_t>(identity_.size()));
    out.append(identity_.data(), static_cast<qsizetype>(identity_.size()));
    putLittle(out, static_cast<std::uint32_t>(key.size()));
    out.append(key.data(), static_cast<qsizetype>(key.size()));
    putLittle<std::uint32_t>(out, binary.format);
    putLittle<std::uint64_t>(out, binary.bytes.size());
    out.append(sha256(binary.bytes.data(), binary.bytes.size()));
    out.append(binary.bytes.data(), static_cast<qsizetype>(binary.bytes.size()));
    AtomicFile file(pathOf(key), {FileAccess::ownerOnly, ExistingEntry::regularFileOnly}, calls_);
    if (!file.open() || !file.write(std::string_view(out.constData(), out.size())) ||
        !file.commit()) {
        // A full or failing disk fails the next write as well: the programs still work, built
        // again next time, and nothing more is asked of the disk this run. Something else in
        // one entry's place costs only that entry.
        if (!file.error()->refused) {
            failure_ = file.error();
            std::string line(renderer_strings::kProgramCacheStopped);
            line.replace(line.find("%1"), 2, failure_->message + ".");
            qWarning("%s", line.c_str());
        }
        return false;
    }
    trim();
    return true;
}

void ProgramBinaryCache::remove(const std::string& key) {
    if (validKey(key)) {
        OpenFolder(folder_).removeOwnFile(key + std::string(kSuffix));
    }
}

void ProgramBinaryCache::trim() {
    struct Entry {
        std::string name;
        std::uintmax_t size = 0;
        timespec used{};
    };
    // Never through a link in the folder's place, and only files named as entries are.
    const OpenFolder folder(folder_);
    std::vector<Entry> entries;
    std::uintmax_t total = 0;
    for (std::string& name : folder.names()) {
        const auto info = isEntryName(name) ? folder.entry(name) : std::nullopt;
        if (!info || !S_ISREG(info->st_mode) || info->st_uid != ::geteuid()) {
            continue;
        }
        total += static_cast<std::uintmax_t>(info->st_size);
        entries.push_back(
            {std::move(name), static_cast<std::uintmax_t>(info->st_size), info->st_mtim});
    }
    if (total <= bound_) {
        return;
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return a.used.tv_sec != b.used.tv_sec ? a.used.tv_sec < b.used.tv_sec
                                              : a.used.tv_nsec < b.used.tv_nsec;
    });
    // Down to nine tenths, so that the next few stores do not trim again. A file by an entry's
    // name without the entries' header is not the cache's: it stays, and its size does not count.
    const std::uintmax_t goal = bound_ / 10 * 9;
    for (const Entry& entry : entries) {
        if (total <= goal) {
            break;
        }
        if (!hasEntryHeader(folder, entry.name)) {
            total -= entry.size;
            continue;
        }
        if (folder.removeOwnFile(entry.name)) {
            total -= entry.size;
        }
    }
}

}  // namespace tess
