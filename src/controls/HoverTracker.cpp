/*
 * Tracks whether the pointer is over one widget by filtering two objects: the widget itself, for
 * show, reparent, hide, enter and leave, and the top-level QWindow it sits in, whose mouse moves
 * and enters are hit-tested. attach keeps the window filter on the widget's current window as it
 * is shown or reparented. set emits changed only when the value really changes, so listeners see
 * each transition once.
 */
#include "controls/HoverTracker.h"

#include <QEvent>
#include <QMouseEvent>

namespace tess {

HoverTracker::HoverTracker(QWidget* widget) : QObject(widget), widget_(widget) {
    widget->installEventFilter(this);
    attach();
}

void HoverTracker::attach() {
    // windowHandle is null until the top-level window exists, so this may leave no window filter;
    // the Show and ParentChange cases below call attach again.
    QWindow* window = widget_->window()->windowHandle();
    if (window == window_) {
        return;
    }
    if (window_ != nullptr) {
        window_->removeEventFilter(this);
    }
    window_ = window;
    if (window_ != nullptr) {
        window_->installEventFilter(this);
    }
}

void HoverTracker::set(bool hovering) {
    if (hovering == hovering_) {
        return;
    }
    hovering_ = hovering;
    Q_EMIT changed(hovering);
}

// Every path returns false, so each event still reaches its usual receiver; the tracker only
// watches.
bool HoverTracker::eventFilter(QObject* watched, QEvent* event) {
    if (watched == widget_) {
        switch (event->type()) {
            case QEvent::Show:
            case QEvent::ParentChange:
                attach();
                break;
            case QEvent::Hide:
                set(false);
                break;
            case QEvent::Enter:
                set(true);
                break;
            case QEvent::Leave:
                set(false);
                break;
            default:
                break;
        }
        return false;
    }
    if (watched != window_) {
        return false;
    }
    if (event->type() == QEvent::Leave) {
        set(false);
    } else if (event->type() == QEvent::MouseMove || event->type() == QEvent::Enter) {
        // Hover holds while the widget is visible and the widget under the pointer is it or one of
        // its descendants, so the pointer over a child inside the widget still counts.
        QWidget* top = widget_->window();
        QPointF pos;
        if (event->type() == QEvent::MouseMove) {
            pos = static_cast<QMouseEvent*>(event)->position();
        } else {
            pos = static_cast<QEnterEvent*>(event)->position();
        }
        // The deepest widget under the pointer, disabled ones included; an overlay on top wins.
        QWidget* under = top->childAt(pos.toPoint());
        set(widget_->isVisible() && under != nullptr &&
            (under == widget_ || widget_->isAncestorOf(under)));
    }
    return false;
}

}  // namespace tess
