#pragma once

#include <QObject>
#include <QString>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/FileDescriptor.h"

class QLocalServer;

namespace tess {

// Keeps one running application per settings folder, whatever the environment of each start.
// The first start takes a lock on a file in the settings folder and holds it for the whole run
// (the system lets it go when the process ends, however it ends), listens on a local socket and
// records the socket's address in that file. A later start finds the lock taken, reads the
// address there, hands the files it was asked to open to the running one and ends; the running
// one opens them in its window. So two starts whose runtime folders differ are still one
// instance, and never both write the same settings. The socket lives in the user's private
// runtime folder and accepts only the same user.
//
// The message is the files' absolute paths, each ended by a NUL byte (the one byte no path holds),
// the bytes of each path as they are; an empty message only asks the running window to come
// forward. Anything past kMaxMessageBytes, and any name that is not an absolute path, is ignored.
class InstanceChannel : public QObject {
    Q_OBJECT

public:
    static constexpr qint64 kMaxMessageBytes = 64 * 1024;
    // The lock file's name in the settings folder.
    static constexpr const char* kLockName = "instance.lock";

    // What start() found.
    enum class Start {
        first,       // this is the running instance now
        handedOff,   // the running instance took the files
        unanswered,  // an instance holds the settings folder but did not take the files
    };

    // `socketPath` is where this instance listens when it is the first; `settingsFolder` holds
    // the lock.
    explicit InstanceChannel(QString socketPath = defaultSocketPath(),
                             std::filesystem::path settingsFolder = defaultSettingsFolder(),
                             QObject* parent = nullptr);
    ~InstanceChannel() override;

    // The socket of the instance that uses this run's settings folder, in this run's runtime
    // folder.
    static QString defaultSocketPath();
    static std::filesystem::path defaultSettingsFolder();

    // The files named on a command line (program name excluded): local paths or "file:" URLs,
    // made absolute; options starting with "-" and other URLs are skipped. The arguments are
    // taken as the bytes they are, so a name that is not UTF-8 still names its file.
    static std::vector<std::filesystem::path> filesFromArguments(
        const std::vector<std::string>& arguments);
    static std::vector<std::filesystem::path> filesFromArguments(const QStringList& arguments);

    // Takes the settings folder's lock and listens, or gives `files` to the instance that holds
    // it, trying until `timeoutMs` has passed. Where no lock can be taken at all (a file system
    // without locks), the socket alone decides.
    Start start(const std::vector<std::filesystem::path>& files, int timeoutMs = 10'000);

    // Gives `files` to the instance listening on this channel's socket; true when one took them.
    bool handOff(const std::vector<std::filesystem::path>& files, int timeoutMs = 2000);
    // Listens for later launches; false when the socket cannot be made.
    bool listen();

Q_SIGNALS:
    // A later launch asked for these files (maybe none) to be opened in the running window.
    void filesReceived(std::vector<std::filesystem::path> files);

private:
    // Who holds the settings folder's lock: this channel, another start, or nobody can (no lock
    // file can be made or locked there).
    enum class Lock { ours, another, none };
    Lock takeLock();
    void recordAddress();
    QString recordedAddress() const;
    void accept();

    QString socketPath_;
    std::filesystem::path lockFile_;
    FileDescriptor lock_{-1};
    QLocalServer* server_ = nullptr;
};

}  // namespace tess
