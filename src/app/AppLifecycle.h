#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <vector>

namespace tess {

class AudioController;
class RadioPort;

// Decides when the application ends and makes sure that, when it does, Radio lets go of its work
// and the soundtrack stops. The application ends when its last main window closes, even while the
// Settings or "Legal & Credits" window is still open, and through the usual quitting. It never
// owns the controllers; the application does.
class AppLifecycle : public QObject {
    Q_OBJECT

public:
    // `terminate` ends the application; it runs on the main loop after the closing window is done.
    // By default it quits the Qt application.
    explicit AppLifecycle(std::function<void()> terminate = {}, QObject* parent = nullptr);

    // Keeps both controllers weakly; a later call replaces them. Radio may be absent.
    void attach(AudioController* audio, RadioPort* radio);

    // Counts `window` as a main window; null does nothing.
    void track(QObject* window);
    // How many tracked main windows are still alive.
    int trackedWindowCount() const;

    // The platform ends the application when its last window of any kind closes.
    static constexpr bool applicationShouldTerminateAfterLastWindowClosed() { return true; }

    // The application is about to end: shut down.
    void applicationWillTerminate();
    // `window` is about to close. Untracked windows change nothing; when the last tracked main
    // window goes, the controllers shut down and the application is asked to end.
    void windowWillClose(QObject* window);

private:
    void shutdown();
    void pruneWindows();

    std::function<void()> terminate_;
    std::vector<QPointer<QObject>> primaryWindows_;
    QPointer<AudioController> audio_;
    QPointer<RadioPort> radio_;
};

}  // namespace tess
