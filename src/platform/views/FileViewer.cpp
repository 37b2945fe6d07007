#include "platform/views/FileViewer.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDesktopServices>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

namespace tess {
namespace {

void showItemOnBus(const QString& itemUri, DesktopFileViewer::Answer answer) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        answer(false);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList{itemUri} << QString();
    // Asynchronous, so a slow or absent file manager never holds up the window.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [answer = std::move(answer)](QDBusPendingCallWatcher* done) {
                         answer(!done->isError());
                         done->deleteLater();
                     });
}

void openFolderWithDesktop(const QUrl& folder, DesktopFileViewer::Answer answer) {
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty()) {
        answer(QDesktopServices::openUrl(folder));
        return;
    }
    // xdg-open itself, to hear its verdict: it fails at once when no handler for folders is
    // set up, and may stay running while the handler it started runs (that counts as opened).
    // The folder is one argument, never read by a shell.
    auto* process = new QProcess;
    process->setProgram(opener);
    process->setArguments({folder.toString(QUrl::FullyEncoded)});
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    auto shared = std::make_shared<DesktopFileViewer::Answer>(std::move(answer));
    QObject::connect(process, &QProcess::finished, process,
                     [process, shared](int code, QProcess::ExitStatus status) {
                         (*shared)(status == QProcess::NormalExit && code == 0);
                         process->deleteLater();
                     });
    QObject::connect(process, &QProcess::errorOccurred, process,
                     [process, shared](QProcess::ProcessError error) {
                         if (error == QProcess::FailedToStart) {
                             (*shared)(false);
                             process->deleteLater();
                         }
                     });
    process->start();
}

}  // namespace

QUrl FileViewer::fileUrl(const std::filesystem::path& file) {
    // The path's bytes as the file system names them, not as UTF-8 text.
    return QUrl::fromLocalFile(QFile::decodeName(file.c_str()));
}

QString FileViewer::itemUri(const std::filesystem::path& file) {
    return QString::fromLatin1(fileUrl(file).toEncoded(QUrl::FullyEncoded));
}

FileViewer& FileViewer::desktop() {
    static DesktopFileViewer viewer({});
    return viewer;
}

DesktopFileViewer::Ways DesktopFileViewer::systemWays() {
    return {.showItem = &showItemOnBus, .openFolder = &openFolderWithDesktop};
}

DesktopFileViewer::DesktopFileViewer(
    std::function<void(const std::filesystem::path&)> nothingOpened, Ways ways)
    : nothingOpened_(std::move(nothingOpened)), ways_(std::move(ways)) {}

void DesktopFileViewer::reveal(const std::filesystem::path& file) {
    const QUrl folder = fileUrl(file.parent_path());
    // The answers may come after this viewer's caller has moved on; they carry what they need.
    ways_.showItem(itemUri(file), [file, folder, openFolder = ways_.openFolder,
                                   nothingOpened = nothingOpened_](bool shown) {
        if (shown) {
            return;
        }
        openFolder(folder, [file, nothingOpened](bool opened) {
            if (!opened && nothingOpened) {
                nothingOpened(file);
            }
        });
    });
}

}  // namespace tess
