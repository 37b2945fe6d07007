#include "platform/views/FileViewer.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDesktopServices>
#include <QStringList>
#include <QUrl>

namespace tess {
namespace {

QUrl fileUrl(const std::filesystem::path& path) {
    return QUrl::fromLocalFile(QString::fromStdString(path.string()));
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
        call << QStringList{fileUrl(file).toString()} << QString();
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

FileViewer& FileViewer::desktop() {
    static DesktopFileViewer viewer;
    return viewer;
}

}  // namespace tess
