/*
 * Fetches the update feed over HTTPS on a global thread-pool worker and delivers the outcome on
 * the main loop. The worker captures copies of the options, the loop pointer and the Shared state,
 * never the transport itself. Shared links the two sides: the destructor cancels the running
 * request through its token and clears alive, and the callback posted back to the loop calls done
 * only while alive is still set. So done either runs on the main thread or never runs.
 */
#include "app/UpdateTransport.h"

#include "app/AppStrings.h"
#include "app/UpdateFeed.h"
#include "platform/MainLoop.h"
#include "radiolibrary/CancelToken.h"
#include "radiolibrary/HttpsFetcher.h"

#include <QThreadPool>

#include <atomic>

namespace tess {

// What the worker and the transport share: the wish to stop, and whether anyone still listens.
struct HttpsUpdateTransport::Shared {
    CancelToken cancel;
    std::atomic<bool> alive{true};
};

HttpsUpdateTransport::HttpsUpdateTransport(MainLoop& loop)
    : HttpsUpdateTransport(loop, Options{}) {}

HttpsUpdateTransport::HttpsUpdateTransport(MainLoop& loop, Options options)
    : loop_(loop), options_(std::move(options)), shared_(std::make_shared<Shared>()) {}

HttpsUpdateTransport::~HttpsUpdateTransport() {
    shared_->alive = false;
    shared_->cancel.cancel();
}

void HttpsUpdateTransport::fetch(const QUrl& url, Done done) {
    auto shared = shared_;
    MainLoop* loop = &loop_;
    // The options are copied at the call, so the request runs with the settings that held when
    // fetch was called.
    const Options options = options_;
    QThreadPool::globalInstance()->start([shared, loop, options, url, done = std::move(done)] {
        HttpsFetcher fetcher(HttpsFetcher::Options{options.trustedAuthorities});
        std::string body;
        const HttpsFetcher::Request request{url,
                                            {options.idleTimeout, options.deadline, std::nullopt},
                                            std::int64_t(UpdateFeed::kMaxBytes)};
        // The sink appends every piece and always accepts it, so the response body is collected in
        // full.
        const auto outcome = fetcher.get(request, shared->cancel, [&body](std::string_view piece) {
            body.append(piece);
            return true;
        });
        Outcome result;
        using Kind = HttpsFetcher::Outcome::Kind;
        switch (outcome.kind) {
            case Kind::complete:
                result.body = std::move(body);
                break;
            case Kind::tooLarge:
                result.error = app_strings::kUpdateFeedTooLargeDownload;
                break;
            case Kind::badResponse:
            case Kind::sinkFailed:
                result.error = app_strings::kUpdateFeedRefused;
                break;
            // Network failures and cancels pass the fetcher's own message to the user unchanged.
            case Kind::network:
            case Kind::cancelled:
                result.error = outcome.message;
                break;
        }
        loop->post([shared, done, result = std::move(result)]() mutable {
            // The transport may have been destroyed while the request ran; the posted callback
            // then drops the result.
            if (shared->alive) {
                done(std::move(result));
            }
        });
    });
}

}  // namespace tess
