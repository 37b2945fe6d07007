/*
 * Runs every radio operation on one serial worker and posts each result back through the main
 * loop. run() creates a cancel token per request and keeps it weakly, so the destructor can cancel
 * whatever is still pending. It also wraps the work so the callback runs only while the shared
 * alive flag is true. The worker-side Session is made lazily on the first operation and destroyed
 * by a final worker task.
 */
#include "radiolibrary/RadioLibrary.h"

#include "platform/Paths.h"
#include "radiolibrary/StagingFolder.h"

#include <algorithm>

namespace tess {

// The worker thread's objects: the network session and the readers built on it.
struct RadioLibrary::Session {
    // The document reader and the song cache share the one fetcher, each with its own idle
    // timeout, no second limit and the common rate floor.
    explicit Session(const Options& options)
        : fetcher(options.network),
          documents(fetcher, {options.documentIdleTimeout, std::nullopt, options.rateFloor}),
          cache(options.directory, fetcher,
                {options.audioIdleTimeout, std::nullopt, options.rateFloor}, options.fileCalls) {}

    HttpsFetcher fetcher;
    RadioDocuments documents;
    RadioAudioCache cache;
};

RadioLibrary::RadioLibrary() : RadioLibrary(Options{}) {}

RadioLibrary::RadioLibrary(Options options, MainLoop& loop)
    : options_(std::move(options)),
      loop_(loop),
      alive_(std::make_shared<bool>(true)),
      worker_(std::make_unique<SerialWorker>()) {}

RadioLibrary::~RadioLibrary() {
    *alive_ = false;
    for (const auto& weak : tokens_) {
        if (const auto token = weak.lock()) {
            token->cancel();
        }
    }
    // The session's network objects belong to the worker thread and end there.
    worker_->post([this] { session_.reset(); });
    worker_.reset();
}

std::filesystem::path RadioLibrary::defaultDirectory() {
    return Paths::dataDir() / "Radio" / "Audio";
}

RadioLibrary::Session& RadioLibrary::session() {
    // Only worker tasks call this, so creation happens on the worker thread.
    if (!session_) {
        session_ = std::make_unique<Session>(options_);
    }
    return *session_;
}

template <class T, class Work>
RadioRequest RadioLibrary::run(Work work, Done<T> done) {
    auto token = std::make_shared<CancelToken>();
    // Expired tokens are pruned on each new request, so tokens_ holds only tokens some request
    // still owns.
    std::erase_if(tokens_, [](const auto& weak) { return weak.expired(); });
    tokens_.push_back(token);
    worker_->post(
        [this, token, work = std::move(work), done = std::move(done), alive = alive_]() mutable {
            // A request cancelled before its turn skips its work and reports Cancellation.
            RadioResult<T> result = token->isCancelled()
                                        ? RadioResult<T>(Unexpected(Cancellation{}))
                                        : work(session(), static_cast<const CancelToken&>(*token));
            // The callback and the shared records go back with the result and end on the main
            // thread; the worker keeps none of them.
            loop_.post([alive = std::move(alive), token = std::move(token), done = std::move(done),
                        result = std::move(result)]() mutable {
                // The flag is read on the main thread, so a library destroyed before this task
                // runs drops the result without calling done.
                if (*alive) {
                    done(std::move(result));
                }
            });
        });
    return RadioRequest(token);
}

RadioRequest RadioLibrary::catalog(const QUrl& url, Done<RadioCatalog> done) {
    return run<RadioCatalog>(
        [url](Session& s, const CancelToken& cancel) { return s.documents.catalog(url, cancel); },
        std::move(done));
}

RadioRequest RadioLibrary::stations(const QUrl& url, Done<RadioStationDirectory> done) {
    return run<RadioStationDirectory>(
        [url](Session& s, const CancelToken& cancel) { return s.documents.stations(url, cancel); },
        std::move(done));
}

RadioRequest RadioLibrary::completeCatalog(const QUrl& url, Done<CompleteCatalog> done) {
    return run<CompleteCatalog>(
        [url](Session& s, const CancelToken& cancel) {
            return s.documents.completeCatalog(url, cancel);
        },
        std::move(done));
}

RadioRequest RadioLibrary::localAudio(const RadioTrack& track, const QUrl& catalogURL,
                                      Done<QUrl> done) {
    return run<QUrl>(
        [track, catalogURL](Session& s, const CancelToken& cancel) {
            return s.cache.localAudio(track, catalogURL, cancel);
        },
        std::move(done));
}

RadioRequest RadioLibrary::importMusicFolder(const std::filesystem::path& folder,
                                             const std::filesystem::path& root,
                                             Done<PersonalImport> done) {
    return run<PersonalImport>(
        [folder, root](Session&, const CancelToken& cancel) {
            return PersonalMusicImport::importFolder(folder, root, cancel);
        },
        std::move(done));
}

void RadioLibrary::sweepLeftovers(std::vector<std::filesystem::path> roots) {
    // The cache folder is copied into the task, so the worker never reads options_.
    worker_->post([roots = std::move(roots), cache = options_.directory] {
        for (const auto& root : roots) {
            StagingFolder::sweep(root);
        }
        // Before any download of this run: every partial song there is a killed run's.
        AtomicFile::sweepPartials(cache, std::chrono::seconds(0));
    });
}

void RadioLibrary::removePersonalCopy(const std::optional<QUrl>& catalog,
                                      const std::filesystem::path& root) {
    // Both arguments are captured by value because the task runs later on the worker.
    worker_->post([catalog, root] { PersonalMusicImport::removeCopy(catalog, root); });
}

}  // namespace tess
