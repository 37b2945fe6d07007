/*
 * Tracks the main windows weakly and ends the application when the last one closes, stopping Radio
 * and the soundtrack first. Windows are held as QPointers, so destroyed ones are pruned rather
 * than left dangling, and track ignores duplicates. windowWillClose and applicationWillTerminate
 * both reach shutdown, but only windowWillClose posts terminate_ to the event loop.
 */
#include "app/AppLifecycle.h"

#include "app/RadioPort.h"
#include "audio/AudioController.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <algorithm>

namespace tess {

AppLifecycle::AppLifecycle(std::function<void()> terminate, QObject* parent)
    : QObject(parent), terminate_(std::move(terminate)) {
    if (!terminate_) {
        // With no callback given, ending the application means quitting the Qt event loop.
        terminate_ = [] { QCoreApplication::quit(); };
    }
}

void AppLifecycle::attach(AudioController* audio, RadioPort* radio) {
    audio_ = audio;
    radio_ = radio;
}

void AppLifecycle::track(QObject* window) {
    if (window == nullptr) {
        return;
    }
    // Pruning here keeps the list from growing with destroyed windows when track is called again
    // and again.
    pruneWindows();
    const bool known = std::any_of(primaryWindows_.begin(), primaryWindows_.end(),
                                   [window](const QPointer<QObject>& w) { return w == window; });
    if (!known) {
        primaryWindows_.emplace_back(window);
    }
}

int AppLifecycle::trackedWindowCount() const {
    return static_cast<int>(std::count_if(primaryWindows_.begin(), primaryWindows_.end(),
                                          [](const QPointer<QObject>& w) { return !w.isNull(); }));
}

void AppLifecycle::applicationWillTerminate() {
    shutdown();
}

void AppLifecycle::windowWillClose(QObject* window) {
    const auto found = std::find_if(primaryWindows_.begin(), primaryWindows_.end(),
                                    [window](const QPointer<QObject>& w) { return w == window; });
    // A null or untracked window, such as Settings, leaves the list and the application alone.
    if (window == nullptr || found == primaryWindows_.end()) {
        return;
    }
    primaryWindows_.erase(found);
    pruneWindows();
    // Any other live main window keeps the application running.
    if (!primaryWindows_.empty()) {
        return;
    }
    shutdown();
    // Posted, so that the window finishes closing before the application ends.
    QMetaObject::invokeMethod(
        this, [this] { terminate_(); }, Qt::QueuedConnection);
}

void AppLifecycle::shutdown() {
    // Radio is shut down before the soundtrack stops; a controller that is already destroyed is
    // skipped through its QPointer.
    if (!radio_.isNull()) {
        radio_->shutdown();
    }
    if (!audio_.isNull()) {
        audio_->stop();
    }
}

void AppLifecycle::pruneWindows() {
    std::erase_if(primaryWindows_, [](const QPointer<QObject>& w) { return w.isNull(); });
}

}  // namespace tess
