#pragma once

#include "platform/AtomicFile.h"
#include "radiolibrary/CancelToken.h"
#include "radiolibrary/HttpsFetcher.h"
#include "radiolibrary/RadioFailure.h"
#include "radiolibrary/RadioTrack.h"

#include <QUrl>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace tess {

class HashingFileWriter;

// Local copies of radio songs that are known to be exactly the files their catalogues describe.
// Each verified song is one file directly in the cache folder, named by its lower-case SHA-256
// and the extension of the catalogue's own file name when that names an audio format (".m4a"
// otherwise, as every entry of earlier versions is named). Tracks with the same digest share a
// file, whatever name it has. Files are only ever put in
// place whole and verified (written under a temporary name, every byte on disk, then renamed),
// and the cache only grows. Only regular files are read or replaced: a link, a FIFO or a folder
// in an entry's place is neither followed nor replaced. Songs stream through the digest in
// pieces: nothing holds a whole song in memory. Temporary files of a run that was killed are
// removed when the cache is made. Runs on the library's worker; blocks while it works.
class RadioAudioCache {
public:
    // How long a song download may receive nothing before it fails.
    static constexpr std::chrono::milliseconds kIdleTimeout{90000};

    RadioAudioCache(std::filesystem::path directory, HttpsFetcher& fetcher,
                    HttpsFetcher::Limits limits = {kIdleTimeout},
                    AtomicFile::Calls fileCalls = AtomicFile::Calls::system());

    // The verified local file of `track`, listed by the catalogue at `catalogURL`: the cached
    // file when it still verifies, else a fresh download (HTTPS) or copy (a local catalogue).
    RadioResult<QUrl> localAudio(const RadioTrack& track, const QUrl& catalogURL,
                                 const CancelToken& cancel);

    // Where the song with this track's digest is cached.
    std::filesystem::path cacheFile(const RadioTrack& track) const;
    const std::filesystem::path& directory() const { return directory_; }

    // Whether a file of `size` bytes with this digest is the track's audio.
    static bool valid(std::int64_t size, const std::string& digestHex, const RadioTrack& track);

private:
    // The failure for a song whose entry is held by a link, a FIFO, a device or a folder.
    static std::optional<FileError> foreignEntry(const std::filesystem::path& file);
    bool cachedFileVerifies(const std::filesystem::path& file, const RadioTrack& track) const;
    // A cached file with the track's digest, size and bytes, under any of the names it may have.
    std::optional<std::filesystem::path> verifiedEntry(const RadioTrack& track) const;
    RadioResult<QUrl> download(const QUrl& source, const RadioTrack& track,
                               const CancelToken& cancel);
    RadioResult<QUrl> copyLocal(const std::filesystem::path& source, const RadioTrack& track,
                                const CancelToken& cancel);
    RadioResult<QUrl> install(HashingFileWriter& writer, const RadioTrack& track);

    std::filesystem::path directory_;
    HttpsFetcher& fetcher_;
    HttpsFetcher::Limits limits_;
    AtomicFile::Calls fileCalls_;
};

}  // namespace tess
