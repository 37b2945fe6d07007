#pragma once

#include "radiolibrary/CancelToken.h"

#include <QList>
#include <QSslCertificate>
#include <QUrl>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class QNetworkAccessManager;

namespace tess {

// GET requests over HTTPS for the radio library, streamed piece by piece to the caller:
// - only https URLs are requested, and redirects are followed only while they stay as safe (a
//   redirect to plain HTTP is refused and reported as a bad response);
// - only status 200 counts, judged before any of the body is taken;
// - a body stops as soon as it passes its size limit (announced or received);
// - a request that receives nothing for its idle time-out fails, however long it has run; one
//   may also have an overall deadline, and a floor on its rate so that a server that trickles a
//   byte now and then fails like a silent one;
// - a request stops at once when its cancel token is set.
// Blocks its caller while it runs; belongs to the thread that made it, which must be a Qt thread.
class HttpsFetcher {
public:
    struct Options {
        // The authorities a server certificate may chain to; empty: the system's.
        QList<QSslCertificate> trustedAuthorities;
    };

    // Fewer than `bytes` received in any `window` since the request began fails it.
    struct RateFloor {
        std::int64_t bytes = 0;
        std::chrono::milliseconds window{0};
    };
    // About 4 KB a second over half a minute: a song or a library that arrives slower than this
    // would keep its listener waiting for good.
    static constexpr RateFloor kSlowestDownload{4096 * 30, std::chrono::seconds(30)};

    // How long a request may take.
    struct Limits {
        std::chrono::milliseconds idleTimeout{30000};
        std::optional<std::chrono::milliseconds> deadline;  // for the whole request
        std::optional<RateFloor> floor;
    };

    struct Request {
        QUrl url;
        Limits limits;
        std::int64_t maxBytes = 0;
    };

    struct Outcome {
        enum class Kind {
            complete,     // status 200, the whole body handed over
            tooLarge,     // the body passed maxBytes
            badResponse,  // not HTTP, status not 200, or a final URL that is not https
            network,      // no connection, a time-out, a TLS failure, a broken transfer, too slow
            cancelled,    // the token was set
            sinkFailed,   // the caller's sink refused a piece
        };
        Kind kind = Kind::complete;
        std::string message;  // for network failures: the system's description
        std::int64_t bytes = 0;
    };

    // Receives each piece of the body in order; false stops the transfer.
    using Sink = std::function<bool(std::string_view piece)>;

    explicit HttpsFetcher(Options options = {});
    ~HttpsFetcher();
    HttpsFetcher(const HttpsFetcher&) = delete;
    HttpsFetcher& operator=(const HttpsFetcher&) = delete;

    Outcome get(const Request& request, const CancelToken& cancel, const Sink& sink);

private:
    Options options_;
    std::unique_ptr<QNetworkAccessManager> manager_;
};

}  // namespace tess
