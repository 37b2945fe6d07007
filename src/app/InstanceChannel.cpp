#include "app/InstanceChannel.h"

#include "platform/Paths.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <optional>

namespace tess {
namespace {

namespace fs = std::filesystem;

// The running instance's answer once it holds a whole message, and the later start's word that
// it is still there to have its files opened.
constexpr char kReceived = 'R';
constexpr char kConfirmed = 'C';
// Between two looks at an instance that holds the settings folder but does not listen yet (it is
// starting) or any more (it is ending).
constexpr unsigned long kRetryPauseMs = 50;

// Where in `bytes` a whole message ends (past its closing NUL byte); none while it goes on.
std::optional<qsizetype> messageEnd(const QByteArray& bytes) {
    if (bytes.startsWith('\0')) {
        return 1;
    }
    const qsizetype end = bytes.indexOf(QByteArray("\0\0", 2));
    if (end < 0) {
        return std::nullopt;
    }
    return end + 2;
}

std::vector<fs::path> parseMessage(const QByteArray& message) {
    std::vector<fs::path> files;
    for (const QByteArray& name : message.split('\0')) {
        // The bytes as they came: a name that is not UTF-8 is still the file's name.
        if (name.startsWith('/')) {
            files.emplace_back(
                std::string(name.constData(), static_cast<std::size_t>(name.size())));
        }
    }
    return files;
}

QByteArray messageOf(const std::vector<fs::path>& files) {
    QByteArray message;
    for (const fs::path& file : files) {
        const std::string& name = file.native();
        if (name.empty() || name.find('\0') != std::string::npos) {
            continue;  // no file has such a name
        }
        message += QByteArray::fromStdString(name);
        message += '\0';
    }
    message += '\0';
    return message;
}

// Whether the process at the other end of a connected local socket is this user.
bool sameUser(qintptr descriptor) {
    struct ucred peer {};
    socklen_t size = sizeof peer;
    return ::getsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 &&
           peer.uid == ::geteuid();
}

int remaining(const QDeadlineTimer& deadline) {
    return static_cast<int>(std::clamp<qint64>(deadline.remainingTime(), 1, 60'000));
}

}  // namespace

InstanceChannel::InstanceChannel(fs::path settingsFolder, QObject* parent)
    : QObject(parent), settingsFolder_(std::move(settingsFolder)), lock_(settingsFolder_) {
    if (const auto identity = lock_.identity()) {
        // A name, not a path: the abstract namespace holds it, so no runtime folder or temporary
        // folder of either start takes part. The leading slash keeps Qt from prefixing one.
        address_ = QStringLiteral("/tessaluvine/instance-%1-%2-%3")
                       .arg(::geteuid())
                       .arg(static_cast<qulonglong>(identity->device), 0, 16)
                       .arg(static_cast<qulonglong>(identity->inode), 0, 16);
    }
}

InstanceChannel::~InstanceChannel() = default;

fs::path InstanceChannel::defaultSettingsFolder() {
    return Paths::configDir();
}

bool InstanceChannel::listening() const {
    return server_ != nullptr && server_->isListening();
}

// How a start ends once a running instance was reached, or nothing when none was there.
std::optional<InstanceChannel::Start> InstanceChannel::startAfter(Delivery delivery) {
    switch (delivery) {
        case Delivery::taken:
            return Start::handedOff;
        case Delivery::unanswered:
            return Start::unanswered;
        case Delivery::nobody:
            break;
    }
    return std::nullopt;
}

InstanceChannel::Start InstanceChannel::start(const std::vector<fs::path>& files, int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        switch (lock_.take()) {
            case FolderLock::State::held:
                listen();
                return Start::first;
            case FolderLock::State::unusable:
            case FolderLock::State::unclaimed:
                // No claim tells; an instance that answers still does.
                if (!address_.isEmpty()) {
                    if (const auto handed = startAfter(deliver(files, remaining(deadline)))) {
                        return *handed;
                    }
                }
                return Start::undecided;
            case FolderLock::State::heldElsewhere:
                break;
        }
        if (const auto handed = startAfter(deliver(files, remaining(deadline)))) {
            return *handed;
        }
        if (deadline.hasExpired()) {
            return Start::unanswered;
        }
        QThread::msleep(kRetryPauseMs);
    }
}

InstanceChannel::Delivery InstanceChannel::deliver(const std::vector<fs::path>& files,
                                                   int timeoutMs) const {
    const QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    socket.setSocketOptions(QLocalSocket::AbstractNamespaceOption);
    socket.connectToServer(address_);
    if (!socket.waitForConnected(remaining(deadline))) {
        return Delivery::nobody;
    }
    if (!sameUser(socket.socketDescriptor())) {
        return Delivery::unanswered;  // not one of this user's: it gets no names
    }
    socket.write(messageOf(files));
    while (socket.bytesAvailable() < 1) {
        if (deadline.hasExpired() || !socket.waitForReadyRead(remaining(deadline))) {
            socket.abort();
            return Delivery::unanswered;
        }
    }
    char answer = 0;
    if (!socket.getChar(&answer) || answer != kReceived) {
        socket.abort();
        return Delivery::unanswered;
    }
    socket.putChar(kConfirmed);
    if (!socket.waitForBytesWritten(remaining(deadline))) {
        socket.abort();
        return Delivery::unanswered;
    }
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState) {
        (void)socket.waitForDisconnected(remaining(deadline));
    }
    return Delivery::taken;
}

bool InstanceChannel::listen() {
    if (server_ != nullptr) {
        return server_->isListening();
    }
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::AbstractNamespaceOption);
    connect(server_, &QLocalServer::newConnection, this, &InstanceChannel::accept);
    // Only the holder of the settings folder listens, so the name is never another window's.
    return !address_.isEmpty() && server_->listen(address_);
}

void InstanceChannel::accept() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!sameUser(socket->socketDescriptor())) {
            socket->abort();
            continue;
        }
        converse(socket);
    }
}

void InstanceChannel::converse(QLocalSocket* socket) {
    struct Conversation {
        QByteArray bytes;
        std::optional<std::vector<fs::path>> files;  // the message, once whole
    };
    auto conversation = std::make_shared<Conversation>();
    const auto hear = [this, socket, conversation] {
        Conversation& c = *conversation;
        c.bytes.append(socket->readAll());
        if (!c.files) {
            if (c.bytes.size() > kMaxMessageBytes) {
                socket->abort();
                return;
            }
            const auto end = messageEnd(c.bytes);
            if (!end) {
                return;
            }
            if (*end != c.bytes.size()) {
                socket->abort();  // nothing comes before the answer
                return;
            }
            c.files = parseMessage(c.bytes.left(*end));
            c.bytes.clear();
            socket->putChar(kReceived);
            socket->flush();
            return;
        }
        if (c.bytes.isEmpty()) {
            return;
        }
        const bool confirmed = c.bytes == QByteArray(1, kConfirmed);
        const std::vector<fs::path> files = std::move(*c.files);
        c.files.reset();
        c.bytes.clear();
        socket->disconnectFromServer();
        if (confirmed) {
            Q_EMIT filesReceived(files);
        }
    };
    connect(socket, &QLocalSocket::readyRead, this, hear);
    // Bytes that came with the connection.
    if (socket->bytesAvailable() > 0) {
        hear();
    }
}

}  // namespace tess
