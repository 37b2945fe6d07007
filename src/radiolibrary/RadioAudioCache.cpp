#include "radiolibrary/RadioAudioCache.h"

#include "audio/LocalMediaFile.h"
#include "platform/AudioFileTypes.h"
#include "radiolibrary/HashingFileWriter.h"
#include "radiolibrary/RadioFiles.h"
#include "radiolibrary/RadioStrings.h"
#include "radiolibrary/Sha256.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>

namespace tess {
namespace {

namespace fs = std::filesystem;
using Result = RadioResult<QUrl>;

// The name of entries whose catalogue file name names no audio format (and of every entry made
// by earlier versions).
constexpr const char* kDefaultExtension = "m4a";

std::string lowerAscii(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

QUrl fileUrl(const fs::path& path) {
    return QUrl::fromLocalFile(QString::fromStdString(path.string()));
}

}  // namespace

RadioAudioCache::RadioAudioCache(fs::path directory, HttpsFetcher& fetcher,
                                 HttpsFetcher::Limits limits, AtomicFile::Calls fileCalls)
    : directory_(std::move(directory)),
      fetcher_(fetcher),
      limits_(limits),
      fileCalls_(std::move(fileCalls)) {
    // The cache is made once per run, before any download of this run: whatever is only half
    // written was left by a run that ended mid-download.
    AtomicFile::sweepPartials(directory_, std::chrono::seconds(0));
}

fs::path RadioAudioCache::cacheFile(const RadioTrack& track) const {
    const std::string named = AudioFileTypes::lowerExtension(
        QUrl(QString::fromStdString(track.audio)).path().toStdString());
    const bool audio =
        std::find(AudioFileTypes::kExtensions.begin(), AudioFileTypes::kExtensions.end(), named) !=
        AudioFileTypes::kExtensions.end();
    return directory_ / (lowerAscii(track.sha256) + "." + (audio ? named : kDefaultExtension));
}

std::optional<fs::path> RadioAudioCache::verifiedEntry(const RadioTrack& track) const {
    const fs::path own = cacheFile(track);
    if (cachedFileVerifies(own, track)) {
        return own;
    }
    // The same bytes cached under another name: by a catalogue that names another format, or by
    // an earlier version (".m4a" for every song).
    for (const char* extension : AudioFileTypes::kExtensions) {
        const fs::path other = directory_ / (lowerAscii(track.sha256) + "." + extension);
        if (other != own && cachedFileVerifies(other, track)) {
            return other;
        }
    }
    return std::nullopt;
}

std::optional<FileError> RadioAudioCache::foreignEntry(const fs::path& file) {
    struct stat entry {};
    if (::lstat(file.c_str(), &entry) != 0 || S_ISREG(entry.st_mode)) {
        return std::nullopt;
    }
    return FileError{fileText(radio_strings::kCachedCopyUnreadable, file.filename().string())};
}

bool RadioAudioCache::valid(std::int64_t size, const std::string& digestHex,
                            const RadioTrack& track) {
    return size == track.byteCount && digestHex == lowerAscii(track.sha256);
}

bool RadioAudioCache::cachedFileVerifies(const fs::path& file, const RadioTrack& track) const {
    // The size first: a file of the wrong length is not read at all.
    // A link in an entry's place is no entry.
    const auto size = radio_files::regularFileSize(file, radio_files::Links::refuse);
    if (!size || !size->has_value() || **size != static_cast<std::uintmax_t>(track.byteCount)) {
        return false;
    }
    Sha256 hasher;
    const auto read = radio_files::streamFile(
        file,
        [&hasher](std::string_view piece) {
            hasher.add(piece);
            return true;
        },
        radio_files::Links::refuse);
    return read && valid(static_cast<std::int64_t>(*read), hasher.finishHex(), track);
}

RadioResult<QUrl> RadioAudioCache::localAudio(const RadioTrack& track, const QUrl& catalogURL,
                                              const CancelToken& cancel) {
    // Only a track its catalogue would accept: its digest names a file in the cache folder and
    // its size bounds the download.
    if (!track.isValid(catalogURL)) {
        return Unexpected(RadioError::invalidCatalog());
    }
    const QUrl source = *track.resolvedURL(catalogURL);
    if (auto failed = radio_files::createFolder(directory_)) {
        return Unexpected(*failed);
    }
    if (const auto cached = verifiedEntry(track)) {
        return fileUrl(*cached);
    }
    // Something that is no file of the cache's holds the song's place: it is neither read nor
    // replaced, and the song cannot play until the user removes it.
    if (const auto blocked = foreignEntry(cacheFile(track))) {
        return Unexpected(*blocked);
    }
    if (source.isLocalFile()) {
        return copyLocal(source.toLocalFile().toStdString(), track, cancel);
    }
    return download(source, track, cancel);
}

RadioResult<QUrl> RadioAudioCache::download(const QUrl& source, const RadioTrack& track,
                                            const CancelToken& cancel) {
    HashingFileWriter writer(cacheFile(track), fileCalls_);
    if (auto failed = writer.open()) {
        return Unexpected(*failed);
    }
    const auto outcome =
        fetcher_.get({source, limits_, track.byteCount}, cancel,
                     [&writer](std::string_view piece) { return writer.write(piece); });
    using Kind = HttpsFetcher::Outcome::Kind;
    switch (outcome.kind) {
        case Kind::badResponse:
            return Unexpected(RadioError::download());
        case Kind::network:
            return Unexpected(NetworkError{outcome.message});
        case Kind::cancelled:
            return Unexpected(Cancellation{});
        case Kind::sinkFailed:
            return Unexpected(*writer.error());
        case Kind::tooLarge:
        case Kind::complete:
            break;
    }
    if (cancel.isCancelled()) {
        return Unexpected(Cancellation{});
    }
    if (outcome.kind == Kind::tooLarge) {
        return Unexpected(RadioError::integrity());
    }
    return install(writer, track);
}

RadioResult<QUrl> RadioAudioCache::copyLocal(const fs::path& source, const RadioTrack& track,
                                             const CancelToken& cancel) {
    if (cancel.isCancelled()) {
        return Unexpected(Cancellation{});
    }
    // The size first: a FIFO, a device or a file of another length is refused unread.
    const auto size = radio_files::regularFileSize(source);
    if (!size) {
        return Unexpected(size.error());
    }
    if (!size->has_value() || **size != static_cast<std::uintmax_t>(track.byteCount)) {
        return Unexpected(RadioError::integrity());
    }
    HashingFileWriter writer(cacheFile(track), fileCalls_);
    if (auto failed = writer.open()) {
        return Unexpected(*failed);
    }
    const auto limit = static_cast<std::int64_t>(track.byteCount);
    const auto read =
        radio_files::streamFile(source, [&writer, &cancel, limit](std::string_view piece) {
            // A file that grew since its size was read is not the catalogue's file.
            return !cancel.isCancelled() &&
                   writer.bytes() + static_cast<std::int64_t>(piece.size()) <= limit &&
                   writer.write(piece);
        });
    if (!read) {
        return Unexpected(read.error());
    }
    if (cancel.isCancelled()) {
        return Unexpected(Cancellation{});
    }
    if (writer.error()) {
        return Unexpected(*writer.error());
    }
    if (*read != static_cast<std::uintmax_t>(limit)) {
        return Unexpected(RadioError::integrity());
    }
    return install(writer, track);
}

RadioResult<QUrl> RadioAudioCache::install(HashingFileWriter& writer, const RadioTrack& track) {
    if (!valid(writer.bytes(), writer.digestHex(), track)) {
        return Unexpected(RadioError::integrity());
    }
    if (auto failed = writer.commit()) {
        return Unexpected(*failed);
    }
    return fileUrl(writer.destination());
}

}  // namespace tess
