#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

namespace tess {

class KeyDownMonitor;
class PresentationWindow;

// Full screen for the Radio screen, one per screen: it follows whether the screen's window is in
// full screen however it got there, toggles it, lets Escape (without modifiers) leave it unless
// something over the screen takes the key first (an open sheet or menu closes first), and when
// the screen goes away takes the window out of full screen again if it was windowed when the
// screen first saw it. Window state is asked for and arrives when the window system makes it:
// at once on a bare X server, later under a window manager; both work.
class RadioPresentationController : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isFullScreen READ isFullScreen NOTIFY isFullScreenChanged)
public:
    // Whether something over the screen takes Escape before full screen does; none: nothing.
    using EscapeTaken = std::function<bool()>;

    explicit RadioPresentationController(EscapeTaken escapeTaken = {}, QObject* parent = nullptr);
    ~RadioPresentationController() override;

    bool isFullScreen() const { return isFullScreen_; }
    // Whether the window was in full screen when it was first attached; none before that.
    std::optional<bool> startedFullScreen() const { return startedFullScreen_; }
    bool isMonitoringEscape() const { return keyboard_ != nullptr; }

    // The screen's window, each time the screen moves to one; null forgets it.
    void attach(PresentationWindow* window);
    // Enters or leaves full screen; nothing without a window.
    void toggle();
    // The screen went away.
    void restore();

Q_SIGNALS:
    void isFullScreenChanged(bool fullScreen);

private:
    void entered();
    void exited();
    void setFullScreen(bool fullScreen);
    void request(bool fullScreen);

    EscapeTaken escapeTaken_;
    QPointer<PresentationWindow> window_;
    bool isFullScreen_ = false;
    std::optional<bool> startedFullScreen_;
    std::unique_ptr<KeyDownMonitor> keyboard_;
    // Full screen was asked for and has not arrived yet.
    bool entering_ = false;
    // The screen went away while the window was still on its way into full screen.
    bool leaveOnArrival_ = false;
    // The Escape press being held left full screen.
    bool leftByEscape_ = false;
};

}  // namespace tess
