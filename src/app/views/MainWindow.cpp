#include "app/views/MainWindow.h"

#include "app/AppStrings.h"

namespace tess {

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(QString::fromUtf8(app_strings::kMainWindowTitle));
    setMinimumSize(kMinimumSize);
    resize(kDefaultSize);
    // Until the editor fills it, the window shows the dark background of the palette.
    auto* empty = new QWidget;
    empty->setAutoFillBackground(true);
    setContent(empty);
}

void MainWindow::setContent(QWidget* content) {
    setCentralWidget(content);  // deletes the previous content
}

}  // namespace tess
