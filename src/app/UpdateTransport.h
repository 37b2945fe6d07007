#pragma once

#include <QList>
#include <QSslCertificate>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tess {

class MainLoop;

// Fetches the update feed. The answer comes later, on the main thread: the feed's bytes, or the
// user-facing reason there are none.
class UpdateTransport {
public:
    struct Outcome {
        std::optional<std::string> body;
        std::string error;
    };
    using Done = std::function<void(Outcome)>;

    virtual ~UpdateTransport() = default;
    virtual void fetch(const QUrl& url, Done done) = 0;
};

// The feed over HTTPS, on a worker thread: status 200 only, redirects never to plain HTTP, at most
// the feed's size limit, an idle time-out and an overall deadline (so a server that trickles a
// byte now and then ends the check as a silent one does). Answers that arrive after the
// transport is gone are dropped.
class HttpsUpdateTransport final : public UpdateTransport {
public:
    struct Options {
        // The authorities a server certificate may chain to; empty: the system's.
        QList<QSslCertificate> trustedAuthorities;
        std::chrono::milliseconds idleTimeout{20000};
        std::chrono::milliseconds deadline{30000};
    };

    explicit HttpsUpdateTransport(MainLoop& loop);
    HttpsUpdateTransport(MainLoop& loop, Options options);
    ~HttpsUpdateTransport() override;

    void fetch(const QUrl& url, Done done) override;

private:
    struct Shared;
    MainLoop& loop_;
    Options options_;
    std::shared_ptr<Shared> shared_;
};

}  // namespace tess
