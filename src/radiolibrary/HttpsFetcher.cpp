/*
 * Runs one GET on a nested event loop. A Transfer drains the reply into the sink on each
 * readyRead, judging the head first. A timer every 10 ms asks the cancel token and the Pace
 * whether to abort. When finished fires the loop quits, and the Transfer turns its stop reason or
 * the reply's error into an Outcome.
 */
#include "radiolibrary/HttpsFetcher.h"

#include "radiolibrary/RadioReference.h"
#include "radiolibrary/RadioStrings.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QTimer>

#include <optional>
#include <vector>

namespace tess {
namespace {

using Kind = HttpsFetcher::Outcome::Kind;

// How much the network layer may hold ahead of the reader, and the piece size handed over.
constexpr qint64 kReadBufferBytes = 1 << 20;
constexpr std::size_t kPieceBytes = 256 * 1024;
// How often a running request looks at its cancel token and its pace.
constexpr std::chrono::milliseconds kCancelPoll{10};

// Status 200 from an HTTPS address, after any redirects.
bool isAcceptedResponse(const QNetworkReply& reply) {
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    return status.isValid() && status.toInt() == 200 &&
           reply.url().scheme() == QLatin1String("https");
}

// One transfer: the reply, the checks on what arrives, and why it stopped early.
class Transfer {
public:
    Transfer(QNetworkReply& reply, const HttpsFetcher::Request& request,
             const HttpsFetcher::Sink& sink)
        : reply_(reply), request_(request), sink_(sink), piece_(kPieceBytes) {}

    // Only the first reason is kept; abort() ends the reply, which emits finished and so quits the
    // loop.
    void stop(Kind kind, std::string message = {}) {
        if (!stopped_) {
            stopped_ = kind;
            message_ = std::move(message);
            reply_.abort();
        }
    }

    std::int64_t bytes() const { return bytes_; }

    // Takes everything that has arrived, judging the response once before the first piece.
    void drain() {
        if (stopped_) {
            return;
        }
        // The head is judged once: a status other than 200, a final URL that is not https, or an
        // announced length above maxBytes stops the transfer before any byte reaches the sink.
        if (!headChecked_) {
            headChecked_ = true;
            if (!isAcceptedResponse(reply_)) {
                stop(Kind::badResponse);
                return;
            }
            const QVariant length = reply_.header(QNetworkRequest::ContentLengthHeader);
            if (length.isValid() && length.toLongLong() > request_.maxBytes) {
                stop(Kind::tooLarge);
                return;
            }
        }
        while (!stopped_ && reply_.bytesAvailable() > 0) {
            const qint64 got = reply_.read(piece_.data(), static_cast<qint64>(piece_.size()));
            if (got <= 0) {
                return;
            }
            bytes_ += got;
            // The piece that passes the limit is counted but never handed on: with maxBytes 300000
            // and two full 262144-byte reads, the sink gets only the first.
            if (bytes_ > request_.maxBytes) {
                stop(Kind::tooLarge);
            } else if (!sink_(std::string_view(piece_.data(), static_cast<std::size_t>(got)))) {
                stop(Kind::sinkFailed);
            }
        }
    }

    HttpsFetcher::Outcome outcome() {
        HttpsFetcher::Outcome out;
        out.bytes = bytes_;
        // A reason set here wins over the reply's own error, which after abort() is
        // OperationCanceledError.
        if (stopped_) {
            out.kind = *stopped_;
            out.message = message_;
            return out;
        }
        const auto error = reply_.error();
        const QVariant status = reply_.attribute(QNetworkRequest::HttpStatusCodeAttribute);
        // A refused plain-HTTP redirect, or a non-200 status that ended before any readyRead,
        // counts as a bad response.
        if (error == QNetworkReply::InsecureRedirectError ||
            (status.isValid() && status.toInt() != 200)) {
            out.kind = Kind::badResponse;
            return out;
        }
        if (error == QNetworkReply::OperationCanceledError) {
            // Nobody here aborted it: the idle time-out did.
            out.kind = Kind::network;
            out.message = radio_strings::kTimedOut;
            return out;
        }
        if (error != QNetworkReply::NoError) {
            out.kind = Kind::network;
            out.message = reply_.errorString().toStdString();
            return out;
        }
        // An empty 200 body never sent readyRead; its head is judged here.
        drain();
        out.kind = stopped_ ? *stopped_ : Kind::complete;
        return out;
    }

private:
    QNetworkReply& reply_;
    const HttpsFetcher::Request& request_;
    const HttpsFetcher::Sink& sink_;
    std::vector<char> piece_;
    std::optional<Kind> stopped_;
    std::string message_;
    bool headChecked_ = false;
    std::int64_t bytes_ = 0;
};

// The limits on a request's time: its overall deadline and the floor on its rate, judged from the
// time the request began.
class Pace {
public:
    explicit Pace(const HttpsFetcher::Limits& limits) : limits_(limits) { clock_.start(); }

    // Why the transfer must end now; nothing while it keeps within its limits.
    std::optional<const char*> breach(std::int64_t bytes) {
        // With kSlowestDownload, the first check after 30 s needs at least 122880 bytes since the
        // window began. If they arrived, the window restarts at that moment from the current
        // count, so the next judgement falls about 30 s later.
        const std::chrono::milliseconds elapsed{clock_.elapsed()};
        if (limits_.deadline && elapsed >= *limits_.deadline) {
            return radio_strings::kTimedOut;
        }
        if (!limits_.floor || elapsed - windowStart_ < limits_.floor->window) {
            return std::nullopt;
        }
        if (bytes - windowBytes_ < limits_.floor->bytes) {
            return radio_strings::kTooSlow;
        }
        windowStart_ = elapsed;
        windowBytes_ = bytes;
        return std::nullopt;
    }

private:
    const HttpsFetcher::Limits& limits_;
    QElapsedTimer clock_;
    std::chrono::milliseconds windowStart_{0};
    std::int64_t windowBytes_ = 0;
};

}  // namespace

HttpsFetcher::HttpsFetcher(Options options) : options_(std::move(options)) {}

HttpsFetcher::~HttpsFetcher() = default;

HttpsFetcher::Outcome HttpsFetcher::get(const Request& request, const CancelToken& cancel,
                                        const Sink& sink) {
    if (cancel.isCancelled()) {
        return Outcome{Kind::cancelled, {}, 0};
    }
    if (!RadioReference::isAllowedRemote(request.url)) {
        return Outcome{Kind::badResponse, {}, 0};
    }
    // Made on first use, so the manager belongs to the thread that first calls get().
    if (!manager_) {
        manager_ = std::make_unique<QNetworkAccessManager>();
    }
    QNetworkRequest networkRequest(request.url);
    networkRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                                QNetworkRequest::NoLessSafeRedirectPolicy);
    networkRequest.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                                QNetworkRequest::AlwaysNetwork);
    // Qt aborts a reply that moves no data for this many milliseconds, which outcome() sees as
    // OperationCanceledError.
    networkRequest.setTransferTimeout(static_cast<int>(request.limits.idleTimeout.count()));
    if (!options_.trustedAuthorities.isEmpty()) {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setCaCertificates(options_.trustedAuthorities);
        networkRequest.setSslConfiguration(tls);
    }

    QEventLoop loop;
    QTimer poll;
    // Owned here and deleted on return, so no reply outlives the Transfer, the Pace and the loop
    // that its connections capture by reference.
    std::unique_ptr<QNetworkReply> reply(manager_->get(networkRequest));
    // Limits how much Qt holds unread while the sink works on the previous piece.
    reply->setReadBufferSize(kReadBufferBytes);
    Transfer transfer(*reply, request, sink);
    Pace pace(request.limits);
    QObject::connect(reply.get(), &QNetworkReply::readyRead, [&transfer] { transfer.drain(); });
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (cancel.isCancelled()) {
            transfer.stop(Kind::cancelled);
        } else if (const auto breach = pace.breach(transfer.bytes())) {
            transfer.stop(Kind::network, *breach);
        }
    });
    poll.start(kCancelPoll);
    // A reply that has already finished would leave the loop waiting for a signal that never
    // comes.
    if (!reply->isFinished()) {
        loop.exec();
    }
    poll.stop();
    Outcome out = transfer.outcome();
    // Keeps a late signal from reaching the lambdas, whose captured locals go out of scope on
    // return.
    reply->disconnect();
    return out;
}

}  // namespace tess
