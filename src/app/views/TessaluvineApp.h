#pragma once

#include <QApplication>

#include <memory>

namespace tess {

class MainWindow;

// The application: the Qt application object in the dark appearance, the long-lived objects the
// windows share, and the main window. One exists for the whole run.
class TessaluvineApp {
public:
    TessaluvineApp(int& argc, char** argv);
    ~TessaluvineApp();

    TessaluvineApp(const TessaluvineApp&) = delete;
    TessaluvineApp& operator=(const TessaluvineApp&) = delete;

    // Shows the main window and runs until the application quits; returns the exit status.
    int run();

    MainWindow& mainWindow() { return *mainWindow_; }

private:
    QApplication application_;
    std::unique_ptr<MainWindow> mainWindow_;
};

}  // namespace tess
