/*
 * An HTTPS server on the loopback address for tests, running on a thread of its own. The Listener
 * accepts TLS connections with the fixture key and certificate, and each Connection reads one
 * request head, asks the server for the reply to its path and writes it back in small pieces
 * before closing. Replies come from those registered with serve, or from files under the served
 * folder; otherwise the reply is a 404 with the body "missing". Request counts and bytes sent per
 * path sit behind a mutex, since connections update them on the server's thread while the test
 * reads them from its own.
 */
#include "LoopbackHttpsServer.h"

#include <QFile>
#include <QHostAddress>
#include <QMetaObject>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QThread>
#include <QTimer>

#include <cstdlib>

namespace tess::testing {
namespace {

namespace fs = std::filesystem;

// Fixtures are looked up under TESS_TEST_FIXTURES, or under tests/fixtures relative to the working
// directory when it is unset.
fs::path tlsFixture(const char* name) {
    const char* root = std::getenv("TESS_TEST_FIXTURES");
    return fs::path(root != nullptr ? root : "tests/fixtures") / "tls" / name;
}

// A status not listed here goes out with the generic phrase "Status".
QByteArray reason(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 203:
            return "Non-Authoritative Information";
        case 206:
            return "Partial Content";
        case 301:
            return "Moved Permanently";
        case 302:
            return "Found";
        case 404:
            return "Not Found";
        default:
            return "Status";
    }
}

// One request and its reply, on one connection.
class Connection : public QObject {
public:
    // The Connection is a child of its socket, so it goes when the socket deletes itself after
    // disconnecting. readHead runs at once because bytes may already be buffered before the
    // signals were connected.
    Connection(QSslSocket* socket, LoopbackHttpsServer& server)
        : QObject(socket), socket_(socket), server_(server) {
        connect(socket_, &QSslSocket::readyRead, this, [this] { readHead(); });
        connect(socket_, &QSslSocket::bytesWritten, this, [this] { pump(); });
        connect(socket_, &QSslSocket::encryptedBytesWritten, this, [this] { pump(); });
        connect(socket_, &QSslSocket::disconnected, socket_, &QObject::deleteLater);
        trickleTimer_.setSingleShot(true);
        connect(&trickleTimer_, &QTimer::timeout, this, [this] { trickle(); });
        readHead();
    }

private:
    // One TLS record at a time, with little queued: Qt's TLS socket slows down sharply when
    // larger pieces or more data wait in its buffers.
    static constexpr qint64 kPiece = 16 * 1024;
    // pump writes only while queued plaintext and encrypted bytes stay under this, so at most just
    // under two pieces wait: 16383 queued plus one 16384-byte piece.
    static constexpr qint64 kAhead = 16 * 1024;

    // Gathers bytes until the blank line that ends the head; once a reply is chosen, later reads
    // are ignored, so only one reply is ever sent. "GET /a.mp3 HTTP/1.1" splits into three words
    // and the path is "/a.mp3"; a line with no space gives an empty path.
    void readHead() {
        if (reply_) {
            return;
        }
        head_ += socket_->readAll();
        const auto end = head_.indexOf("\r\n\r\n");
        if (end < 0) {
            return;
        }
        const QList<QByteArray> requestLine = head_.left(head_.indexOf("\r\n")).split(' ');
        const QString path =
            requestLine.size() > 1 ? QString::fromLatin1(requestLine[1]) : QString();
        path_ = path;
        // replyFor counts the request too, so unknown paths are counted as well.
        reply_ = server_.replyFor(path);
        if (!reply_) {
            reply_ = LoopbackHttpsServer::Reply::of("missing", 404);
        }
        start();
    }

    void start() {
        if (!reply_->file.empty()) {
            file_.setFileName(QString::fromStdString(reply_->file.string()));
            // A file that cannot be opened becomes the 404 reply, whose empty file leaves file_
            // closed, so the 7-byte body "missing" is sent.
            if (!file_.open(QIODevice::ReadOnly)) {
                reply_ = LoopbackHttpsServer::Reply::of("missing", 404);
            }
        }
        const qint64 length = file_.isOpen() ? file_.size() : reply_->body.size();
        // A declared length overrides the real one, and -1 sends no Content-Length, so the client
        // reads until the close. A cut reply still declares the full length: a 100000-byte file
        // cut after 4000 bytes announces 100000 and sends 4000.
        const qint64 declared = reply_->declaredLength.value_or(length);
        QByteArray head = "HTTP/1.1 " + QByteArray::number(reply_->status) + " " +
                          reason(reply_->status) + "\r\nConnection: close\r\n";
        if (declared >= 0) {
            head += "Content-Length: " + QByteArray::number(declared) + "\r\n";
        }
        if (!reply_->location.isEmpty()) {
            head += "Location: " + reply_->location + "\r\n";
        }
        head += "Content-Type: application/octet-stream\r\n\r\n";
        socket_->write(head);
        remaining_ = std::min(length, reply_->stopAfter.value_or(length));
        pump();
    }

    // Writes the next pieces while little is queued, then ends (or stalls).
    void pump() {
        // bytesWritten keeps firing after the last piece, so finished_ stops any further writes.
        if (!reply_ || finished_) {
            return;
        }
        if (reply_->trickle) {
            trickle();
            return;
        }
        while (remaining_ > 0 &&
               socket_->bytesToWrite() + socket_->encryptedBytesToWrite() < kAhead) {
            const qint64 size = std::min(kPiece, remaining_);
            const QByteArray piece =
                file_.isOpen() ? file_.read(size) : reply_->body.mid(offset_, size);
            // An empty read (the file or body ran out early) ends the reply instead of looping
            // forever.
            if (piece.isEmpty()) {
                remaining_ = 0;
                break;
            }
            socket_->write(piece);
            server_.noteSent(path_, piece.size());
            offset_ += piece.size();
            remaining_ -= piece.size();
        }
        // Data is left: the next bytesWritten signal calls pump again.
        if (remaining_ > 0) {
            return;
        }
        finish();
    }

    // One byte now, the next one an interval later.
    void trickle() {
        // The signals from each written byte call trickle again; the running timer makes them
        // wait, so one byte goes per interval. Three bytes at 100 ms leave at about 0, 100 and 200
        // ms, then the reply finishes without another wait.
        if (trickleTimer_.isActive()) {
            return;
        }
        if (remaining_ > 0) {
            const QByteArray piece = file_.isOpen() ? file_.read(1) : reply_->body.mid(offset_, 1);
            socket_->write(piece);
            server_.noteSent(path_, piece.size());
            ++offset_;
            --remaining_;
        }
        if (remaining_ == 0) {
            finish();
            return;
        }
        trickleTimer_.start(*reply_->trickle);
    }

    void finish() {
        finished_ = true;
        // A stalled reply keeps the connection open with nothing more to send, so the client
        // waits; the server only records it.
        if (reply_->stall) {
            server_.noteStalled();
            return;
        }
        socket_->disconnectFromHost();
    }

    QSslSocket* socket_;
    LoopbackHttpsServer& server_;
    QByteArray head_;
    QString path_;
    std::optional<LoopbackHttpsServer::Reply> reply_;
    QFile file_;
    qint64 offset_ = 0;
    qint64 remaining_ = 0;
    bool finished_ = false;
    QTimer trickleTimer_;
};

}  // namespace

class LoopbackHttpsServer::Listener : public QSslServer {
public:
    explicit Listener(LoopbackHttpsServer& owner) : owner_(owner) {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        QFile key(QString::fromStdString(tlsFixture("server.key").string()));
        // The key is read as an elliptic-curve key in PEM, the default encoding of QSslKey.
        key.open(QIODevice::ReadOnly);
        tls.setPrivateKey(QSslKey(&key, QSsl::Ec));
        tls.setLocalCertificateChain(
            QSslCertificate::fromPath(QString::fromStdString(tlsFixture("server.pem").string())));
        // Clients are not asked for a certificate.
        tls.setPeerVerifyMode(QSslSocket::VerifyNone);
        setSslConfiguration(tls);
        connect(this, &QTcpServer::pendingConnectionAvailable, this, [this] {
            // A QSslServer hands out QSslSockets, so the cast holds; each Connection is owned by
            // its socket.
            while (QTcpSocket* socket = nextPendingConnection()) {
                new Connection(static_cast<QSslSocket*>(socket), owner_);
            }
        });
    }

private:
    LoopbackHttpsServer& owner_;
};

// Port 0 lets the system choose a free port; the blocking call waits until listen has run on the
// server's thread, so port_ and url are ready when the constructor returns.
LoopbackHttpsServer::LoopbackHttpsServer()
    : thread_(std::make_unique<QThread>()), listener_(new Listener(*this)) {
    // The listener and its sockets live on the server's thread.
    listener_->moveToThread(thread_.get());
    thread_->start();
    QMetaObject::invokeMethod(
        listener_,
        [this] {
            listener_->listen(QHostAddress::LocalHost, 0);
            port_ = listener_->serverPort();
        },
        Qt::BlockingQueuedConnection);
}

LoopbackHttpsServer::~LoopbackHttpsServer() {
    // Deleted with its connections when the thread's loop ends.
    listener_->deleteLater();
    thread_->quit();
    // Waiting for the thread to end means no connection outlives the server it refers to.
    thread_->wait();
}

// A registered reply replaces any earlier one for the same path and wins over a file of the served
// folder.
void LoopbackHttpsServer::serve(const QString& path, Reply reply) {
    const std::lock_guard lock(mutex_);
    replies_[path] = std::move(reply);
}

void LoopbackHttpsServer::serveFolder(const fs::path& folder) {
    const std::lock_guard lock(mutex_);
    folder_ = folder;
}

QUrl LoopbackHttpsServer::url(const QString& path) const {
    return QUrl(QStringLiteral("https://127.0.0.1:%1%2").arg(port_).arg(path));
}

int LoopbackHttpsServer::requests(const QString& path) const {
    const std::lock_guard lock(mutex_);
    const auto it = requests_.find(path);
    return it == requests_.end() ? 0 : it->second;
}

LoopbackHttpsServer::Reply LoopbackHttpsServer::Reply::of(QByteArray body, int status) {
    Reply reply;
    reply.status = status;
    reply.body = std::move(body);
    return reply;
}

LoopbackHttpsServer::Reply LoopbackHttpsServer::Reply::ofFile(fs::path file) {
    Reply reply;
    reply.file = std::move(file);
    return reply;
}

LoopbackHttpsServer::Reply LoopbackHttpsServer::Reply::redirect(int status, QByteArray location) {
    Reply reply;
    reply.status = status;
    reply.location = std::move(location);
    return reply;
}

LoopbackHttpsServer::Reply LoopbackHttpsServer::Reply::withoutLength() const {
    Reply reply = *this;
    // start reads a negative declared length as "send no Content-Length".
    reply.declaredLength = -1;
    return reply;
}

LoopbackHttpsServer::Reply LoopbackHttpsServer::Reply::cutAfter(qint64 bytes) const {
    Reply reply = *this;
    reply.stopAfter = bytes;
    return reply;
}

LoopbackHttpsServer::Reply LoopbackHttpsServer::Reply::stallAfter(qint64 bytes) const {
    Reply reply = cutAfter(bytes);
    reply.stall = true;
    return reply;
}

LoopbackHttpsServer::Reply LoopbackHttpsServer::Reply::trickled(
    std::chrono::milliseconds interval) const {
    Reply reply = *this;
    reply.trickle = interval;
    return reply;
}

qint64 LoopbackHttpsServer::bytesSent(const QString& path) const {
    const std::lock_guard lock(mutex_);
    const auto it = sent_.find(path);
    return it == sent_.end() ? 0 : it->second;
}

void LoopbackHttpsServer::noteSent(const QString& path, qint64 bytes) {
    const std::lock_guard lock(mutex_);
    sent_[path] += bytes;
}

QList<QSslCertificate> LoopbackHttpsServer::authority() {
    return QSslCertificate::fromPath(QString::fromStdString(tlsFixture("ca.pem").string()));
}

// A folder path is percent-decoded and its leading slash dropped before joining: "/Caf%C3%A9.ogg"
// becomes folder/Café.ogg. A path containing ".." or naming no regular file gets no reply, so the
// connection answers 404.
std::optional<LoopbackHttpsServer::Reply> LoopbackHttpsServer::replyFor(const QString& path) {
    const std::lock_guard lock(mutex_);
    ++requests_[path];
    if (const auto it = replies_.find(path); it != replies_.end()) {
        return it->second;
    }
    if (!folder_) {
        return std::nullopt;
    }
    const QString decoded = QUrl::fromPercentEncoding(path.toUtf8());
    const fs::path file = (*folder_ / decoded.mid(1).toStdString()).lexically_normal();
    std::error_code error;
    if (decoded.contains(QStringLiteral("..")) || !fs::is_regular_file(file, error)) {
        return std::nullopt;
    }
    return Reply::ofFile(file);
}

}  // namespace tess::testing
