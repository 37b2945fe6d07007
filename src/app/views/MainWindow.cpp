#include "app/views/MainWindow.h"

#include "app/AppStrings.h"
#include "audio/views/PlaySoundtrackAction.h"
#include "renderer/views/VisualizerView.h"

#include <QMenuBar>

namespace tess {

MainWindow::MainWindow(RenderState& render, AudioController& audio, QWidget* parent)
    : QMainWindow(parent) {
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(QString::fromUtf8(app_strings::kMainWindowTitle));
    setMinimumSize(kMinimumSize);
    resize(kDefaultSize);
    setContent(new VisualizerView(&render));
    buildPreviewMenu(audio);
}

void MainWindow::setContent(QWidget* content) {
    setCentralWidget(content);  // deletes the previous content
}

void MainWindow::buildPreviewMenu(AudioController& audio) {
    QMenu* preview = menuBar()->addMenu(QString::fromUtf8(app_strings::kPreviewMenu));
    preview->addAction(new PlaySoundtrackAction(audio, preview));
}

}  // namespace tess
