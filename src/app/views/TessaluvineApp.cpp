#include "app/views/TessaluvineApp.h"

#include "app/AppStrings.h"
#include "app/views/MainWindow.h"
#include "controls/StudioTheme.h"

#include <QIcon>

namespace tess {

TessaluvineApp::TessaluvineApp(int& argc, char** argv) : application_(argc, argv) {
    QApplication::setApplicationName(QString::fromUtf8(app_strings::kApplicationName));
    QApplication::setApplicationDisplayName(QString::fromUtf8(app_strings::kApplicationName));
    // Matches the installed desktop entry, so the desktop shows the right name and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("tessaluvine"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("tessaluvine")));
    StudioTheme::apply(application_);
    mainWindow_ = std::make_unique<MainWindow>();
}

TessaluvineApp::~TessaluvineApp() = default;

int TessaluvineApp::run() {
    mainWindow_->show();
    return QApplication::exec();
}

}  // namespace tess
