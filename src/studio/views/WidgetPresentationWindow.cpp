/*
 * Presents a top-level QWidget as a PresentationWindow. Full-screen requests, the background
 * colour and raising are passed straight to the widget. An event filter installed on the widget
 * turns its window-state changes into entered and exited full-screen signals. of() finds or makes
 * the one watcher parented to a widget, so every caller shares it and it goes away with the
 * widget.
 */
#include "studio/views/WidgetPresentationWindow.h"

#include "platform/views/SheetHost.h"

#include <QApplication>
#include <QEvent>

namespace tess {

WidgetPresentationWindow::WidgetPresentationWindow(QWidget& window)
    : PresentationWindow(&window), window_(window), wasFullScreen_(window.isFullScreen()) {
    window_.installEventFilter(this);
}

WidgetPresentationWindow& WidgetPresentationWindow::of(QWidget& window) {
    auto* watcher =
        window.findChild<WidgetPresentationWindow*>(QString(), Qt::FindDirectChildrenOnly);
    // Only direct children are searched, so a watcher made for a nested child window is never
    // mistaken for this widget's. A new watcher belongs to the widget through that parent link,
    // not to the caller.
    return watcher != nullptr ? *watcher : *new WidgetPresentationWindow(window);
}

bool WidgetPresentationWindow::isFullScreen() const {
    return window_.isFullScreen();
}

void WidgetPresentationWindow::requestFullScreen(bool on) {
    // Only the full-screen bit is flipped; any maximised or minimised bits already in the state
    // are kept. The resulting change is reported later through eventFilter, not here.
    window_.setWindowState(on ? window_.windowState() | Qt::WindowFullScreen
                              : window_.windowState() & ~Qt::WindowFullScreen);
}

QColor WidgetPresentationWindow::background() const {
    return window_.palette().color(QPalette::Window);
}

void WidgetPresentationWindow::setBackground(const QColor& color) {
    QPalette palette = window_.palette();
    palette.setColor(QPalette::Window, color);
    window_.setPalette(palette);
}

void WidgetPresentationWindow::bringToFront() {
    window_.raise();
    window_.activateWindow();
}

bool WidgetPresentationWindow::canShowSheet() const {
    // Sheets are overlays inside the window; a window with one up takes no other.
    const auto* sheets = window_.findChild<SheetHost*>(QString(), Qt::FindDirectChildrenOnly);
    // Every condition must hold: no sheet already up in this window, the application active, this
    // window active, and no modal dialog or popup open anywhere in the application.
    return (sheets == nullptr || !sheets->hasSheet()) &&
           QGuiApplication::applicationState() == Qt::ApplicationActive &&
           window_.isActiveWindow() && QApplication::activeModalWidget() == nullptr &&
           QApplication::activePopupWidget() == nullptr;
}

bool WidgetPresentationWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &window_ && event->type() == QEvent::WindowStateChange) {
        // Window managers may report one state more than once; only a real change counts.
        const bool fullScreen = window_.isFullScreen();
        if (fullScreen != wasFullScreen_) {
            wasFullScreen_ = fullScreen;
            if (fullScreen) {
                Q_EMIT enteredFullScreen();
            } else {
                Q_EMIT exitedFullScreen();
            }
        }
    }
    // The base filter's answer is returned, so the state-change event still reaches the widget.
    return PresentationWindow::eventFilter(watched, event);
}

}  // namespace tess
