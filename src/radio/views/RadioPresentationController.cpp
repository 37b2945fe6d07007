/*
 * Mirrors an attached PresentationWindow's full-screen state through its entered and exited
 * signals. Each change it asks for goes through request, which marks a pending entry in entering_
 * so that toggle and restore act right before the window answers. The first attach with a window
 * records startedFullScreen_ and makes the Escape monitor. restore drops the monitor and leaves
 * full screen only if the window began windowed.
 */
#include "radio/views/RadioPresentationController.h"

#include "platform/views/KeyDownMonitor.h"
#include "studio/PresentationWindow.h"

namespace tess {

RadioPresentationController::RadioPresentationController(EscapeTaken escapeTaken, QObject* parent)
    : QObject(parent), escapeTaken_(std::move(escapeTaken)) {}

RadioPresentationController::~RadioPresentationController() = default;

void RadioPresentationController::attach(PresentationWindow* window) {
    if (window != window_) {
        if (window_ != nullptr) {
            // Signals from the old window would otherwise still move this state; its pending entry
            // and leave flags are cleared with it.
            disconnect(window_, nullptr, this, nullptr);
        }
        window_ = window;
        entering_ = false;
        leaveOnArrival_ = false;
        if (window != nullptr) {
            connect(window, &PresentationWindow::enteredFullScreen, this,
                    &RadioPresentationController::entered);
            connect(window, &PresentationWindow::exitedFullScreen, this,
                    &RadioPresentationController::exited);
        }
    }
    if (window == nullptr) {
        return;
    }
    const bool fullScreen = window->isFullScreen();
    // Only the first attach with a window sets it; a later window, even one already in full
    // screen, leaves it unchanged.
    if (!startedFullScreen_) {
        startedFullScreen_ = fullScreen;
    }
    setFullScreen(fullScreen);
    if (keyboard_ == nullptr) {
        keyboard_ = std::make_unique<KeyDownMonitor>([this](const KeyPress& key) {
            const bool escape = key.key == Qt::Key_Escape && !key.anyModifier();
            // Holding the key leaves full screen once; its repeats are swallowed, also once the
            // window has already left.
            if (escape && key.autoRepeat && leftByEscape_) {
                return KeyVerdict::Consume;
            }
            // Any key event not swallowed above clears the flag, so only the repeats of the press
            // that left full screen are swallowed.
            leftByEscape_ = false;
            if (!isFullScreen_ || !escape || (escapeTaken_ && escapeTaken_())) {
                return KeyVerdict::Pass;
            }
            // A repeat that arrives in full screen without having left, such as one held since
            // before entry, is swallowed but changes nothing.
            if (!key.autoRepeat && window_ != nullptr) {
                leftByEscape_ = true;
                request(false);
            }
            return KeyVerdict::Consume;
        });
    }
}

void RadioPresentationController::toggle() {
    if (window_ == nullptr) {
        return;
    }
    // While entering, the window may still report windowed, so toggle then asks to leave rather
    // than to enter again.
    request(!(window_->isFullScreen() || entering_));
}

void RadioPresentationController::restore() {
    keyboard_.reset();
    // True or none (never attached with a window) both leave nothing to undo; the Escape monitor
    // is dropped even then.
    if (startedFullScreen_ != false || window_ == nullptr) {
        return;
    }
    if (window_->isFullScreen()) {
        request(false);
    } else if (entering_) {
        // Taken out when it arrives.
        leaveOnArrival_ = true;
    }
}

void RadioPresentationController::request(bool fullScreen) {
    entering_ = fullScreen && !window_->isFullScreen();
    leaveOnArrival_ = false;
    window_->requestFullScreen(fullScreen);
}

void RadioPresentationController::entered() {
    entering_ = false;
    setFullScreen(true);
    if (leaveOnArrival_ && window_ != nullptr) {
        leaveOnArrival_ = false;
        window_->requestFullScreen(false);
    }
}

void RadioPresentationController::exited() {
    entering_ = false;
    leaveOnArrival_ = false;
    setFullScreen(false);
}

void RadioPresentationController::setFullScreen(bool fullScreen) {
    if (isFullScreen_ == fullScreen) {
        return;
    }
    isFullScreen_ = fullScreen;
    Q_EMIT isFullScreenChanged(fullScreen);
}

}  // namespace tess
