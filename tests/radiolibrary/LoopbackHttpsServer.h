#pragma once

#include <QByteArray>
#include <QList>
#include <QSslCertificate>
#include <QString>
#include <QUrl>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

class QThread;

namespace tess::testing {

// An HTTPS server on 127.0.0.1 for the network tests and benchmarks, with the test authority's
// certificate from tests/fixtures/tls. It runs on its own thread, answers every request on a
// new connection ("Connection: close"), and can misbehave on purpose: wrong status, redirects,
// bodies longer or shorter than announced, bodies that stop and stall or trickle.
class LoopbackHttpsServer {
public:
    struct Reply {
        int status = 200;
        QByteArray body;
        // The body streams from this file instead (in small pieces, so the server holds little).
        std::filesystem::path file;
        // The Content-Length sent: the real length when absent, none at all when negative (the
        // body then ends when the connection closes).
        std::optional<qint64> declaredLength;
        QByteArray location;  // a Location header, for redirects
        // Send only this many body bytes, then close the connection (or stall, see below).
        std::optional<qint64> stopAfter;
        // Keep the connection open without sending more, after stopAfter bytes.
        bool stall = false;
        // Send the body one byte at a time, this long apart.
        std::optional<std::chrono::milliseconds> trickle;

        static Reply of(QByteArray body, int status = 200);
        static Reply ofFile(std::filesystem::path file);
        static Reply redirect(int status, QByteArray location);
        // The same reply without a Content-Length.
        Reply withoutLength() const;
        // The same reply closing the connection after `bytes` of its body.
        Reply cutAfter(qint64 bytes) const;
        // The same reply going silent after `bytes` of its body.
        Reply stallAfter(qint64 bytes) const;
        // The same reply sending one byte of its body every `interval`.
        Reply trickled(std::chrono::milliseconds interval) const;
    };

    LoopbackHttpsServer();
    ~LoopbackHttpsServer();
    LoopbackHttpsServer(const LoopbackHttpsServer&) = delete;
    LoopbackHttpsServer& operator=(const LoopbackHttpsServer&) = delete;

    // Answers requests for `path` (e.g. "/catalog.json") with `reply`.
    void serve(const QString& path, Reply reply);
    // Answers any other path with the file of that name under `folder`, or 404.
    void serveFolder(const std::filesystem::path& folder);

    // https://127.0.0.1:<port><path>
    QUrl url(const QString& path) const;
    quint16 port() const { return port_; }
    // Requests received for `path`.
    int requests(const QString& path) const;
    // Body bytes handed to the connection for `path` so far.
    qint64 bytesSent(const QString& path) const;
    // Replies that have sent what they will send and now stall.
    int stalled() const { return stalled_.load(); }

    // The authority that signed the server's certificate, for the client to trust.
    static QList<QSslCertificate> authority();

    // Called on the server thread.
    std::optional<Reply> replyFor(const QString& path);
    void noteStalled() { ++stalled_; }
    void noteSent(const QString& path, qint64 bytes);

private:
    class Listener;

    std::unique_ptr<QThread> thread_;
    Listener* listener_;  // lives on thread_
    quint16 port_ = 0;
    mutable std::mutex mutex_;
    std::map<QString, Reply> replies_;
    std::map<QString, int> requests_;
    std::map<QString, qint64> sent_;
    std::optional<std::filesystem::path> folder_;
    std::atomic<int> stalled_{0};
};

}  // namespace tess::testing
