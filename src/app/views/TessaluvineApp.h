#pragma once

#include <QApplication>

#include <memory>

namespace tess {

class AudioController;
class AudioVisualBridge;
class MainWindow;
class RenderState;
class StudioStore;

// The application: the Qt application object in the dark appearance, the long-lived controllers
// the windows share (render parameters, audio, the Studio store), and the main window. One exists for the run.
class TessaluvineApp {
public:
    TessaluvineApp(int& argc, char** argv);
    ~TessaluvineApp();

    TessaluvineApp(const TessaluvineApp&) = delete;
    TessaluvineApp& operator=(const TessaluvineApp&) = delete;

    // Shows the main window and runs until the application quits; returns the exit status.
    int run();

    MainWindow& mainWindow() { return *mainWindow_; }
    StudioStore& studio() { return *studio_; }

private:
    void mainWindowShown();

    QApplication application_;
    std::unique_ptr<RenderState> render_;
    std::unique_ptr<AudioController> audio_;
    std::unique_ptr<StudioStore> studio_;
    std::unique_ptr<MainWindow> mainWindow_;
    std::unique_ptr<AudioVisualBridge> bridge_;
};

}  // namespace tess
