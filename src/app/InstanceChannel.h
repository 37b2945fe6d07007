#pragma once

#include <QObject>
#include <QString>

#include <filesystem>
#include <optional>
#include <vector>

#include "platform/FolderLock.h"

class QLocalServer;
class QLocalSocket;

namespace tess {

// Keeps one running application per settings folder, whatever the environment of each start.
// The first start claims the settings folder itself (a lock on the folder's own descriptor, held
// for the whole run and let go by the system when the process ends, however it ends) and listens
// on a local socket whose name comes from the folder's identity on its disk. So a later start
// always knows where to look, whatever its runtime folder and through whichever path it reaches
// the folder, and nothing placed in or removed from the folder lets a second window in. The
// socket lives in the system's abstract namespace (no file to replace or leave behind); both
// sides make sure the other is the same user before anything travels.
//
// A later start sends the files' absolute paths, each ended by a NUL byte (the one byte no path
// holds), the bytes of each path as they are, and one more NUL byte to end the message (an empty
// message only asks the running window to come forward). The running one answers that it has the
// message; only when the later start then confirms is it taken, so a start that gave up waiting
// (a window stopped, or too busy to answer in time) never has its files opened behind its back.
// Anything past kMaxMessageBytes, and any name that is not an absolute path, is ignored.
class InstanceChannel : public QObject {
    Q_OBJECT

public:
    static constexpr qint64 kMaxMessageBytes = 64 * 1024;

    // What start() found.
    enum class Start {
        first,       // this is the running instance now
        handedOff,   // the running instance took the files
        unanswered,  // an instance holds the settings folder but did not take the files
        undecided,   // the settings folder cannot be claimed, so whether one runs is unknown
    };

    explicit InstanceChannel(std::filesystem::path settingsFolder = defaultSettingsFolder(),
                             QObject* parent = nullptr);
    ~InstanceChannel() override;

    static std::filesystem::path defaultSettingsFolder();

    // Claims the settings folder and listens, or gives `files` to the instance that holds it,
    // waiting at most `timeoutMs` for it to take them.
    Start start(const std::vector<std::filesystem::path>& files, int timeoutMs = 10'000);

    // The settings folder this channel guards.
    const std::filesystem::path& settingsFolder() const { return settingsFolder_; }
    // The system's error number when start() was undecided, else 0.
    int problem() const { return lock_.problem(); }
    // The socket's name for the settings folder's instance; empty when the folder cannot be
    // opened.
    const QString& address() const { return address_; }
    // Whether this instance listens for later starts.
    bool listening() const;

Q_SIGNALS:
    // A later launch asked for these files (maybe none) to be opened in the running window.
    void filesReceived(std::vector<std::filesystem::path> files);

private:
    enum class Delivery { taken, nobody, unanswered };
    Delivery deliver(const std::vector<std::filesystem::path>& files, int timeoutMs) const;
    static std::optional<Start> startAfter(Delivery delivery);
    bool listen();
    void accept();
    void converse(QLocalSocket* socket);

    std::filesystem::path settingsFolder_;
    FolderLock lock_;
    QString address_;
    QLocalServer* server_ = nullptr;
};

}  // namespace tess
