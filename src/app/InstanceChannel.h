#pragma once

#include <QObject>
#include <QString>

#include <filesystem>
#include <vector>

class QLocalServer;

namespace tess {

// Keeps one running application per settings folder. A later launch hands the files it was asked
// to open to the running one over a local socket and ends; the running one opens them in its
// window. The socket lives in the user's private runtime folder and accepts only the same user.
//
// The message is the files' absolute paths, one per line, in UTF-8; an empty message only asks
// the running window to come forward. Anything past kMaxMessageBytes, and any line that is not
// an absolute path, is ignored.
class InstanceChannel : public QObject {
    Q_OBJECT

public:
    static constexpr qint64 kMaxMessageBytes = 64 * 1024;

    // `socketPath` is where the running instance listens.
    explicit InstanceChannel(QString socketPath = defaultSocketPath(), QObject* parent = nullptr);
    ~InstanceChannel() override;

    // The socket of the instance that uses this run's settings folder.
    static QString defaultSocketPath();

    // The files named on a command line (program name excluded): local paths or "file:" URLs,
    // made absolute; options starting with "-" and other URLs are skipped.
    static std::vector<std::filesystem::path> filesFromArguments(const QStringList& arguments);

    // Gives `files` to the running instance; true when one took them.
    bool handOff(const std::vector<std::filesystem::path>& files, int timeoutMs = 2000);
    // Listens for later launches; false when the socket cannot be made.
    bool listen();

Q_SIGNALS:
    // A later launch asked for these files (maybe none) to be opened in the running window.
    void filesReceived(std::vector<std::filesystem::path> files);

private:
    void accept();

    QString socketPath_;
    QLocalServer* server_ = nullptr;
};

}  // namespace tess
