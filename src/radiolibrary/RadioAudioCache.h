#pragma once

#include "radiolibrary/CancelToken.h"
#include "radiolibrary/HttpsFetcher.h"
#include "radiolibrary/RadioFailure.h"
#include "radiolibrary/RadioTrack.h"

#include <QUrl>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>

namespace tess {

class HashingFileWriter;

// Local copies of radio songs that are known to be exactly the files their catalogues describe.
// Each verified song is one file directly in the cache folder, named by its lower-case SHA-256
// and ".m4a" whatever its format; tracks with the same digest share it. Files are only ever put
// in place whole and verified (written under a temporary name, then renamed), and the cache only
// grows. Songs stream through the digest in pieces: nothing holds a whole song in memory.
// Runs on the library's worker; blocks while it works.
class RadioAudioCache {
public:
    // How long a song download may receive nothing before it fails.
    static constexpr std::chrono::milliseconds kIdleTimeout{90000};

    RadioAudioCache(std::filesystem::path directory, HttpsFetcher& fetcher,
                    std::chrono::milliseconds idleTimeout = kIdleTimeout);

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
    bool cachedFileVerifies(const std::filesystem::path& file, const RadioTrack& track) const;
    RadioResult<QUrl> download(const QUrl& source, const RadioTrack& track,
                               const CancelToken& cancel);
    RadioResult<QUrl> copyLocal(const std::filesystem::path& source, const RadioTrack& track,
                                const CancelToken& cancel);
    RadioResult<QUrl> install(HashingFileWriter& writer, const RadioTrack& track);

    std::filesystem::path directory_;
    HttpsFetcher& fetcher_;
    std::chrono::milliseconds idleTimeout_;
};

}  // namespace tess
