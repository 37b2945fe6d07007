#include "platform/views/ClickSequenceGuard.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QStyleHints>

#include <cstdlib>

namespace tess {

ClickSequenceGuard::ClickSequenceGuard(QObject* parent) : ApplicationEventMonitor(parent) {
    setObjectName(QStringLiteral("ClickSequenceGuard"));
}

ClickSequenceGuard* ClickSequenceGuard::instance() {
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr) {
        return nullptr;
    }
    if (auto* existing =
            app->findChild<ClickSequenceGuard*>(QString(), Qt::FindDirectChildrenOnly)) {
        return existing;
    }
    return new ClickSequenceGuard(app);
}

void ClickSequenceGuard::panelClosing(const QWidget* closing) {
    if (closing == nullptr || !last_.valid || last_.widget == nullptr) {
        return;
    }
    if (last_.widget != closing && !closing->isAncestorOf(last_.widget)) {
        return;
    }
    holding_ = true;
    held_ = QGuiApplication::mouseButtons();
}

void ClickSequenceGuard::letGo() {
    holding_ = false;
    held_ = {};
}

bool ClickSequenceGuard::continuesSequence(const QMouseEvent& press) const {
    if (!last_.valid) {
        return false;
    }
    const QStyleHints* hints = QGuiApplication::styleHints();
    const QPoint global = press.globalPosition().toPoint();
    const int distance = hints->mouseDoubleClickDistance();
    return press.timestamp() >= last_.timestamp &&
           press.timestamp() - last_.timestamp < quint64(hints->mouseDoubleClickInterval()) &&
           std::abs(global.x() - last_.global.x()) <= distance &&
           std::abs(global.y() - last_.global.y()) <= distance;
}

bool ClickSequenceGuard::hold(QEvent::Type type, const QMouseEvent& event) {
    switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            const bool continues = continuesSequence(event);
            // Widgets get the second press of a double click as the double click alone.
            last_ = Press{nullptr, event.globalPosition().toPoint(), event.timestamp(), true};
            if (!holding_) {
                return false;
            }
            if (!continues) {
                letGo();
                return false;
            }
            held_ |= event.button();
            return true;
        }
        case QEvent::MouseButtonRelease:
            if (!holding_ || !(held_ & event.button())) {
                return false;
            }
            held_ &= ~event.button();
            return true;
        case QEvent::MouseMove:
            return holding_ && (event.buttons() & held_);
        default:
            return false;
    }
}

bool ClickSequenceGuard::eventFilter(QObject* watched, QEvent* event) {
    // A pop-up that closes under the click made in it (a menu item, a popover's button).
    if (event->type() == QEvent::Hide && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        // Only a press inside it: one outside that closes it is the platform's to hand on.
        if (widget->windowType() == Qt::Popup && widget->isWindow() &&
            widget->geometry().contains(last_.global)) {
            panelClosing(widget);
        }
        return false;
    }
    // Widgets only: their windows have done their own bookkeeping (the implicit grab, the
    // widget under the pointer) by the time an event reaches them, so holding one leaves no
    // stale state behind. Events made up by code are not the user's sequence.
    if (!watched->isWidgetType() || !event->spontaneous()) {
        return false;
    }
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick &&
        type != QEvent::MouseButtonRelease && type != QEvent::MouseMove) {
        return false;
    }
    const auto& mouse = *static_cast<QMouseEvent*>(event);
    // A press that a child left unaccepted comes again to its parent: it is the same press.
    const bool repeated =
        (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) && last_.valid &&
        mouse.timestamp() == last_.timestamp && mouse.globalPosition().toPoint() == last_.global &&
        !holding_;
    if (repeated) {
        return false;
    }
    const bool held = hold(type, mouse);
    if (!held && (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick)) {
        last_.widget = static_cast<QWidget*>(watched);
    }
    return held;
}

}  // namespace tess
