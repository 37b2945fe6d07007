#pragma once

#include "platform/MainLoop.h"
#include "radiolibrary/CancelToken.h"
#include "radiolibrary/HttpsFetcher.h"
#include "radiolibrary/PersonalMusicImport.h"
#include "radiolibrary/RadioAudioCache.h"
#include "radiolibrary/RadioDocuments.h"
#include "radiolibrary/SerialWorker.h"

#include <QUrl>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tess {

// A request handed to the radio library. cancel() asks the library to give it up: the request
// stops at its next check and reports a Cancellation.
class RadioRequest {
public:
    RadioRequest() = default;
    explicit RadioRequest(CancelTokenPtr token) : token_(std::move(token)) {}

    void cancel() const {
        if (token_) {
            token_->cancel();
        }
    }
    bool isCancelled() const { return token_ && token_->isCancelled(); }

private:
    CancelTokenPtr token_;
};

// The one way the application reaches radio data outside the process: station directories and
// catalogues (fetched afresh every time, over HTTPS or from a local folder, and validated),
// verified local copies of songs, and personal music imports. Its operations run one at a time
// on one worker thread, never on the main thread; each reports its result on the main loop
// through its callback. Callbacks of a destroyed library are never called. The library keeps no
// state besides its cache folder. Created and used on the main thread; shared by the radio and
// the Studio's music picker.
class RadioLibrary {
public:
    struct Options {
        std::filesystem::path directory = defaultDirectory();  // the verified audio cache
        HttpsFetcher::Options network;
        std::chrono::milliseconds documentIdleTimeout = RadioDocuments::kIdleTimeout;
        std::chrono::milliseconds audioIdleTimeout = RadioAudioCache::kIdleTimeout;
        // Documents and songs slower than this fail; none: no floor.
        std::optional<HttpsFetcher::RateFloor> rateFloor = HttpsFetcher::kSlowestDownload;
        // The calls the song cache writes with (tests inject failures).
        AtomicFile::Calls fileCalls = AtomicFile::Calls::system();
    };

    template <class T>
    using Done = std::function<void(RadioResult<T>)>;

    RadioLibrary();
    explicit RadioLibrary(Options options, MainLoop& loop = MainLoop::qt());
    ~RadioLibrary();
    RadioLibrary(const RadioLibrary&) = delete;
    RadioLibrary& operator=(const RadioLibrary&) = delete;

    // Application data / "Radio/Audio".
    static std::filesystem::path defaultDirectory();
    const std::filesystem::path& directory() const { return options_.directory; }

    RadioRequest catalog(const QUrl& url, Done<RadioCatalog> done);
    RadioRequest stations(const QUrl& url, Done<RadioStationDirectory> done);
    RadioRequest completeCatalog(const QUrl& url, Done<CompleteCatalog> done);
    // Pass the URL the catalogue was validated against (CompleteCatalog::url), so relative
    // audio references resolve as they did then.
    RadioRequest localAudio(const RadioTrack& track, const QUrl& catalogURL, Done<QUrl> done);
    RadioRequest importMusicFolder(const std::filesystem::path& folder,
                                   const std::filesystem::path& root, Done<PersonalImport> done);
    // Removes what a killed run left half made: the staging folders of imports and copies in
    // these folders (see StagingFolder) and the song cache's partial downloads. Runs in turn with
    // the other operations, so call it at start before any.
    void sweepLeftovers(std::vector<std::filesystem::path> roots);
    // Runs in turn with the other operations; failures are ignored.
    void removePersonalCopy(const std::optional<QUrl>& catalog, const std::filesystem::path& root);

private:
    struct Session;

    template <class T, class Work>
    RadioRequest run(Work work, Done<T> done);
    Session& session();

    Options options_;
    MainLoop& loop_;
    std::shared_ptr<bool> alive_;
    std::vector<std::weak_ptr<CancelToken>> tokens_;
    std::unique_ptr<Session> session_;  // made and destroyed on the worker thread
    std::unique_ptr<SerialWorker> worker_;
};

}  // namespace tess
