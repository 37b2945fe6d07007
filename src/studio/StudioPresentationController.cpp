/*
 * Drives a full-screen presentation on a PresentationWindow. present saves the background, paints
 * it black, asks for full screen when the window is not already there, and filters the
 * application's key events: Escape ends the presentation and Space toggles playback. The window's
 * full-screen signals, connected in attach, complete or undo this, because full screen may arrive
 * after the request or be left by other means. presented_ and ownsFullScreen_ carry the state
 * between the calls.
 */
#include "studio/StudioPresentationController.h"

#include "audio/AudioController.h"
#include "studio/PresentationWindow.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace tess {
namespace {

bool isPresentationKey(const QKeyEvent& key) {
    return key.key() == Qt::Key_Escape || key.key() == Qt::Key_Space;
}

// Escape or Space with a modifier belongs to the rest of the application.
bool hasCommandModifier(const QKeyEvent& key) {
    constexpr Qt::KeyboardModifiers held =
        Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    return (key.modifiers() & held) != 0;
}

}  // namespace

StudioPresentationController::StudioPresentationController(FocusKeeps focusKeeps, QObject* parent)
    : QObject(parent), focusKeeps_(std::move(focusKeeps)) {}

StudioPresentationController::~StudioPresentationController() {
    stopMonitoringKeyboard();
}

void StudioPresentationController::attach(PresentationWindow* window) {
    // Attaching the same window again changes nothing. A new window first loses the old one's
    // connections, and nullptr only detaches.
    if (window == window_) {
        return;
    }
    if (window_ != nullptr) {
        disconnect(window_, nullptr, this, nullptr);
    }
    window_ = window;
    if (window == nullptr) {
        return;
    }
    connect(window, &PresentationWindow::enteredFullScreen, this,
            &StudioPresentationController::enteredFullScreen);
    connect(window, &PresentationWindow::exitedFullScreen, this,
            &StudioPresentationController::exitedFullScreen);
}

bool StudioPresentationController::present(AudioController& audio, Mode mode) {
    if (window_ == nullptr || presented_) {
        return false;
    }
    originalBackground_ = window_->background();
    window_->setBackground(Qt::black);
    // Only a presentation that put the window into full screen takes it out again; a window
    // already in full screen stays there.
    ownsFullScreen_ = !window_->isFullScreen();
    if (mode_ != mode) {
        mode_ = mode;
        Q_EMIT modeChanged();
    }
    setPresented(true);
    window_->bringToFront();
    audio_ = &audio;
    if (!monitoringKeyboard_ && QCoreApplication::instance() != nullptr) {
        QCoreApplication::instance()->installEventFilter(this);
        monitoringKeyboard_ = true;
    }
    // Requested last, after presented_ is set: the window may report entering at once, and
    // enteredFullScreen would take it straight out again if no presentation were on.
    if (ownsFullScreen_) {
        window_->requestFullScreen(true);
    }
    return true;
}

void StudioPresentationController::dismiss() {
    if (!presented_) {
        return;
    }
    stopMonitoringKeyboard();
    setPresented(false);
    if (!ownsFullScreen_) {
        restoreBackground();
        return;
    }
    // Still on its way into full screen, the window is taken out when it arrives; the background
    // comes back when it has left.
    if (window_ != nullptr && window_->isFullScreen()) {
        window_->requestFullScreen(false);
    }
}

bool StudioPresentationController::canPresentEditorSheet() const {
    return window_ != nullptr && window_->canShowSheet();
}

bool StudioPresentationController::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // Only key presses and shortcut overrides are handled, and only while presenting.
    if (!presented_ || keysHeld_ ||
        (type != QEvent::KeyPress && type != QEvent::ShortcutOverride)) {
        return QObject::eventFilter(watched, event);
    }
    const auto& key = static_cast<const QKeyEvent&>(*event);
    // Returning false lets the key go on to its target, so modified keys and keys the focus
    // callback claims keep their usual meaning.
    if (!isPresentationKey(key) || hasCommandModifier(key) || (focusKeeps_ && focusKeeps_(key))) {
        return false;
    }
    if (type == QEvent::ShortcutOverride) {
        // Keeps shortcuts from taking the key, so it arrives here as a key press.
        event->accept();
        return true;
    }
    if (key.isAutoRepeat()) {
        return true;  // holding the key must not toggle again and again
    }
    // Escape pauses the audio before dismissing; Space toggles playback and leaves the
    // presentation on.
    if (key.key() == Qt::Key_Escape) {
        if (audio_ != nullptr) {
            audio_->pause();
        }
        dismiss();
        return true;
    }
    if (audio_ != nullptr) {
        audio_->playPause();
    }
    return true;
}

void StudioPresentationController::enteredFullScreen() {
    // Full screen arrived after dismiss, so the presentation that asked for it leaves it now.
    if (ownsFullScreen_ && !presented_ && window_ != nullptr) {
        window_->requestFullScreen(false);
    }
}

void StudioPresentationController::exitedFullScreen() {
    // Any exit ends the presentation, including one made through the window manager.
    stopMonitoringKeyboard();
    restoreBackground();
    ownsFullScreen_ = false;
    setPresented(false);
}

void StudioPresentationController::setPresented(bool presented) {
    if (presented_ == presented) {
        return;
    }
    presented_ = presented;
    Q_EMIT isPresentedChanged(presented);
}

void StudioPresentationController::stopMonitoringKeyboard() {
    // The flag is cleared even without an application instance, so a later present installs the
    // filter again.
    if (monitoringKeyboard_ && QCoreApplication::instance() != nullptr) {
        QCoreApplication::instance()->removeEventFilter(this);
    }
    monitoringKeyboard_ = false;
}

void StudioPresentationController::restoreBackground() {
    if (originalBackground_ && window_ != nullptr) {
        window_->setBackground(*originalBackground_);
    }
    originalBackground_.reset();
}

}  // namespace tess
