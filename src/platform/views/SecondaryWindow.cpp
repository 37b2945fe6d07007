#include "platform/views/SecondaryWindow.h"

#include <QGuiApplication>
#include <QScreen>
#include <QShortcut>
#include <QWidget>

#include <algorithm>

namespace tess::secondary_window {
namespace {

// Moves the span [start, start + length) as little as needed into [low, high); a span longer
// than the room starts at `low`.
int fitted(int start, int length, int low, int high) {
    return std::max(low, std::min(start, high - length));
}

}  // namespace

QRect centredFrame(QSize size, QMargins decorations, const QRect& over, const QRect& screen) {
    const QSize frame = size.grownBy(decorations);
    QRect placed(QPoint(0, 0), frame);
    placed.moveCenter(over.center());
    if (screen.isValid()) {
        placed.moveTopLeft(
            {fitted(placed.left(), frame.width(), screen.left(), screen.right() + 1),
             fitted(placed.top(), frame.height(), screen.top(), screen.bottom() + 1)});
    }
    return placed;
}

void showCentredOn(QWidget* window, const QWidget* over) {
    if (window == nullptr) {
        return;
    }
    if (!window->isVisible() && over != nullptr) {
        const QWidget* owner = over->window();
        // A window not yet shown has no frame of its own: it will get the one its owner has.
        const QRect outer = owner->frameGeometry();
        const QRect inner = owner->geometry();
        const QMargins decorations(inner.left() - outer.left(), inner.top() - outer.top(),
                                   outer.right() - inner.right(), outer.bottom() - inner.bottom());
        const QScreen* screen =
            owner->screen() != nullptr ? owner->screen() : QGuiApplication::primaryScreen();
        const QRect room = screen != nullptr ? screen->availableGeometry() : QRect();
        window->ensurePolished();
        const QSize size = window->size().expandedTo(window->minimumSizeHint());
        // move() places the frame, decorations included.
        window->move(centredFrame(size, decorations, outer, room).topLeft());
    }
    window->show();
    window->raise();
    window->activateWindow();
}

void closeOnEscape(QWidget* window) {
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), window);
    escape->setContext(Qt::WindowShortcut);
    QObject::connect(escape, &QShortcut::activated, window, &QWidget::close);
}

}  // namespace tess::secondary_window
