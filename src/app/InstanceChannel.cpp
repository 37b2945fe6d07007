#include "app/InstanceChannel.h"

#include "platform/Paths.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>
#include <QUrl>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <system_error>

namespace tess {
namespace {

namespace fs = std::filesystem;

// A socket address is a short path; anything longer in the lock file is not one of ours.
constexpr qint64 kMaxAddressBytes = 4096;
// Between two looks at a running instance that has not answered yet (it may be starting).
constexpr unsigned long kRetryPauseMs = 50;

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
        if (name.find('\0') != std::string::npos) {
            continue;  // no file has such a name
        }
        message += QByteArray::fromStdString(name);
        message += '\0';
    }
    return message;
}

bool deliver(const QString& address, const std::vector<fs::path>& files, int timeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(address);
    if (!socket.waitForConnected(timeoutMs)) {
        return false;
    }
    socket.write(messageOf(files));
    socket.disconnectFromServer();
    return socket.state() == QLocalSocket::UnconnectedState ||
           socket.waitForDisconnected(timeoutMs);
}

// The lock file, opened without following a link and only when it is a regular file.
FileDescriptor openLockFile(const fs::path& file, int flags) {
    FileDescriptor fd(::open(file.c_str(), flags | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600));
    struct stat info {};
    if (fd.valid() && (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode))) {
        return FileDescriptor(-1);
    }
    return fd;
}

}  // namespace

InstanceChannel::InstanceChannel(QString socketPath, fs::path settingsFolder, QObject* parent)
    : QObject(parent),
      socketPath_(std::move(socketPath)),
      lockFile_(std::move(settingsFolder) / kLockName) {}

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

fs::path InstanceChannel::defaultSettingsFolder() {
    return Paths::configDir();
}

std::vector<fs::path> InstanceChannel::filesFromArguments(
    const std::vector<std::string>& arguments) {
    std::vector<fs::path> files;
    for (const std::string& argument : arguments) {
        if (argument.empty() || argument.starts_with('-')) {
            continue;
        }
        const bool fileUrl = argument.starts_with("file:");
        if (!fileUrl && argument.find("://") != std::string::npos) {
            continue;  // only local files are opened
        }
        std::string path = argument;
        if (fileUrl) {
            const QUrl url(
                QString::fromUtf8(argument.data(), static_cast<qsizetype>(argument.size())));
            if (!url.isLocalFile()) {
                continue;
            }
            // The name's bytes as the address encodes them, whatever their encoding.
            path = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1())
                       .toStdString();
        }
        std::error_code error;
        const fs::path absolute = fs::absolute(path, error);
        files.push_back(error ? fs::path(path) : absolute.lexically_normal());
    }
    return files;
}

std::vector<fs::path> InstanceChannel::filesFromArguments(const QStringList& arguments) {
    std::vector<std::string> bytes;
    for (const QString& argument : arguments) {
        bytes.push_back(QFile::encodeName(argument).toStdString());
    }
    return filesFromArguments(bytes);
}

InstanceChannel::Lock InstanceChannel::takeLock() {
    std::error_code error;
    fs::create_directories(lockFile_.parent_path(), error);
    FileDescriptor fd = openLockFile(lockFile_, O_RDWR | O_CREAT);
    if (!fd.valid()) {
        return Lock::none;
    }
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) == 0) {
        lock_ = std::move(fd);
        return Lock::ours;
    }
    return errno == EWOULDBLOCK ? Lock::another : Lock::none;
}

void InstanceChannel::recordAddress() {
    const QByteArray address = server_ != nullptr && server_->isListening()
                                   ? QFile::encodeName(socketPath_)
                                   : QByteArray();
    if (::ftruncate(lock_.get(), 0) != 0) {
        return;
    }
    // A later start that reads a part of it fails to connect and reads again.
    (void)::pwrite(lock_.get(), address.constData(), static_cast<std::size_t>(address.size()), 0);
}

QString InstanceChannel::recordedAddress() const {
    const FileDescriptor fd = openLockFile(lockFile_, O_RDONLY);
    if (!fd.valid()) {
        return {};
    }
    QByteArray bytes(kMaxAddressBytes, Qt::Uninitialized);
    const ssize_t got = ::pread(fd.get(), bytes.data(), static_cast<std::size_t>(bytes.size()), 0);
    if (got <= 0 || got >= kMaxAddressBytes) {
        return {};
    }
    bytes.truncate(got);
    return QFile::decodeName(bytes);
}

InstanceChannel::Start InstanceChannel::start(const std::vector<fs::path>& files, int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        switch (takeLock()) {
            case Lock::ours:
                listen();
                recordAddress();
                return Start::first;
            case Lock::none:
                if (handOff(files)) {
                    return Start::handedOff;
                }
                listen();
                return Start::first;
            case Lock::another:
                break;
        }
        // The running instance may have taken the lock a moment ago and not recorded its
        // address yet; a start that ends while this one waits leaves the lock to it. One that
        // could not record it (a full disk) still listens where this run would, when the two
        // share a runtime folder.
        const QString address = recordedAddress();
        const int wait = static_cast<int>(std::clamp<qint64>(deadline.remainingTime(), 1, 2000));
        if (!address.isEmpty() && deliver(address, files, wait)) {
            return Start::handedOff;
        }
        if (address != socketPath_ && deliver(socketPath_, files, wait)) {
            return Start::handedOff;
        }
        if (deadline.hasExpired()) {
            return Start::unanswered;
        }
        QThread::msleep(kRetryPauseMs);
    }
}

bool InstanceChannel::handOff(const std::vector<fs::path>& files, int timeoutMs) {
    return deliver(socketPath_, files, timeoutMs);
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
