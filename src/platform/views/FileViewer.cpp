#include "platform/views/FileViewer.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDesktopServices>
#include <QFile>
#include <QStringList>
#include <QUrl>

namespace tess {
namespace {

QUrl fileUrl(const std::filesystem::path& path) {
    // The path's bytes as the file system names them, not as UTF-8 text.
    return QUrl::fromLocalFile(QFile::decodeName(path.c_str()));
}

class DesktopFileViewer final : public FileViewer {
public:
    void reveal(const std::filesystem::path& file) override {
        const QUrl folder = fileUrl(file.parent_path());
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected()) {
            QDesktopServices::openUrl(folder);
            return;
        }
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.FileManager1"),
            QStringLiteral("/org/freedesktop/FileManager1"),
            QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
        call << QStringList{itemUri(file)} << QString();
        // Asynchronous, so a slow or absent file manager never holds up the window.
        auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call));
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                         [folder](QDBusPendingCallWatcher* done) {
                             if (done->isError()) {
                                 QDesktopServices::openUrl(folder);
                             }
                             done->deleteLater();
                         });
    }
};

}  // namespace

QString FileViewer::itemUri(const std::filesystem::path& file) {
    return QString::fromLatin1(fileUrl(file).toEncoded(QUrl::FullyEncoded));
}

FileViewer& FileViewer::desktop() {
    static DesktopFileViewer viewer;
    return viewer;
}

}  // namespace tess
