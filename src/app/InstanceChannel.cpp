#include "app/InstanceChannel.h"

#include "platform/Paths.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QUrl>

#include <memory>

namespace tess {
namespace {

namespace fs = std::filesystem;

std::vector<fs::path> parseMessage(const QByteArray& message) {
    std::vector<fs::path> files;
    for (const QByteArray& line : message.split('\n')) {
        const QString path = QString::fromUtf8(line);
        if (!path.isEmpty() && QDir::isAbsolutePath(path)) {
            files.emplace_back(path.toStdString());
        }
    }
    return files;
}

}  // namespace

InstanceChannel::InstanceChannel(QString socketPath, QObject* parent)
    : QObject(parent), socketPath_(std::move(socketPath)) {}

InstanceChannel::~InstanceChannel() = default;

QString InstanceChannel::defaultSocketPath() {
    // One name per settings folder: runs that share settings are one instance.
    const QByteArray settings = QByteArray::fromStdString(Paths::configDir().string());
    const QString tag = QString::fromLatin1(
        QCryptographicHash::hash(settings, QCryptographicHash::Sha256).toHex().left(16));
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty()) {
        folder = QDir::tempPath();
    }
    return folder + QStringLiteral("/tessaluvine-") + tag + QStringLiteral(".socket");
}

std::vector<fs::path> InstanceChannel::filesFromArguments(const QStringList& arguments) {
    std::vector<fs::path> files;
    for (const QString& argument : arguments) {
        if (argument.isEmpty() || argument.startsWith(QLatin1Char('-'))) {
            continue;
        }
        QString path = argument;
        if (argument.contains(QStringLiteral("://")) &&
            !argument.startsWith(QStringLiteral("file:"))) {
            continue;  // only local files are opened
        }
        if (argument.startsWith(QStringLiteral("file:"))) {
            const QUrl url(argument);
            if (!url.isLocalFile()) {
                continue;
            }
            path = url.toLocalFile();
        }
        files.emplace_back(QFileInfo(path).absoluteFilePath().toStdString());
    }
    return files;
}

bool InstanceChannel::handOff(const std::vector<fs::path>& files, int timeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(socketPath_);
    if (!socket.waitForConnected(timeoutMs)) {
        return false;
    }
    QByteArray message;
    for (const fs::path& file : files) {
        message += QByteArray::fromStdString(file.string()) + '\n';
    }
    socket.write(message);
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState &&
        !socket.waitForDisconnected(timeoutMs)) {
        return false;
    }
    return true;
}

bool InstanceChannel::listen() {
    if (server_ != nullptr) {
        return server_->isListening();
    }
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, &InstanceChannel::accept);
    if (server_->listen(socketPath_)) {
        return true;
    }
    // Nobody answered the hand-off, so the socket is left over from a run that ended abruptly.
    QLocalServer::removeServer(socketPath_);
    return server_->listen(socketPath_);
}

void InstanceChannel::accept() {
    struct Message {
        QByteArray bytes;
        bool refused = false;
    };
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        auto message = std::make_shared<Message>();
        const auto take = [socket, message] {
            message->bytes.append(socket->readAll());
            if (message->bytes.size() > kMaxMessageBytes) {
                message->refused = true;
                message->bytes.clear();
            }
        };
        connect(socket, &QLocalSocket::readyRead, socket, [socket, message, take] {
            take();
            if (message->refused) {
                socket->abort();
            }
        });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket, message, take] {
            socket->deleteLater();
            if (!message->refused) {
                take();
            }
            if (!message->refused) {
                Q_EMIT filesReceived(parseMessage(message->bytes));
            }
        });
    }
}

}  // namespace tess
