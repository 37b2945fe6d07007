#include "app/views/TessaluvineApp.h"

#include "app/AppStrings.h"
#include "app/AudioVisualBridge.h"
#include "app/views/MainWindow.h"
#include "audio/AudioController.h"
#include "audio/AudioOutput.h"
#include "controls/StudioTheme.h"
#include "library/ProjectMPresets.h"
#include "platform/MainLoop.h"
#include "platform/SettingsStore.h"
#include "studio/StudioStore.h"
#include "visuals/RenderState.h"

#include <QIcon>
#include <QTimer>

namespace tess {

TessaluvineApp::TessaluvineApp(int& argc, char** argv) : application_(argc, argv) {
    QApplication::setApplicationName(QString::fromUtf8(app_strings::kApplicationName));
    QApplication::setApplicationDisplayName(QString::fromUtf8(app_strings::kApplicationName));
    // Matches the installed desktop entry, so the desktop shows the right name and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("tessaluvine"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("tessaluvine")));
    StudioTheme::apply(application_);

    ProjectMPresets::installSceneNamesSource();
    render_ = std::make_unique<RenderState>();
    audio_ = std::make_unique<AudioController>(MainLoop::qt(), makeDefaultAudioOutput());
    studio_ = std::make_unique<StudioStore>(SettingsStore::shared(), ProjectMPresets::shared());
    mainWindow_ = std::make_unique<MainWindow>(*render_, *audio_);
    bridge_ = std::make_unique<AudioVisualBridge>(*audio_, *render_);

    // At the end of the run the sound stops before the output and the windows go away.
    QObject::connect(&application_, &QCoreApplication::aboutToQuit, audio_.get(),
                     [audio = audio_.get()] { audio->stop(); });
}

TessaluvineApp::~TessaluvineApp() = default;

int TessaluvineApp::run() {
    mainWindow_->show();
    // Once the window is on screen, the built-in song loads if nothing else was chosen.
    QTimer::singleShot(0, mainWindow_.get(), [this] { mainWindowShown(); });
    return QApplication::exec();
}

void TessaluvineApp::mainWindowShown() {
    audio_->loadDefaultSoundtrackIfNeeded();
}

}  // namespace tess
