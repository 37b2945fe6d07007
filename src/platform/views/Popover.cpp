/*
 * A frameless popup panel. showBelow sizes it to its content, turns the anchor into a global
 * rectangle, takes the anchor's screen area, and lets placement() choose the position before
 * showing it. paintEvent fills the window colour, then draws an optional faint tint wash and a
 * one-pixel edge. hideEvent emits closed(), so a click outside, Escape and close() all end in the
 * same signal.
 */
#include "platform/views/Popover.h"
#include "platform/views/ClickSequenceGuard.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include <algorithm>

namespace tess {

namespace {
constexpr int kGap = 6;           // between the anchor and the popover
constexpr int kScreenMargin = 8;  // kept free at the screen's edges
}  // namespace

Popover::Popover(QWidget* parent) : QFrame(parent, Qt::Popup) {
    // Closing only hides the popover, so its owner can show it again.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setFrameShape(QFrame::NoFrame);
    // Watches the presses from now on, so that a click that closes the popover keeps the rest.
    ClickSequenceGuard::instance();
}

void Popover::setTint(const QColor& tint) {
    tint_ = tint;
    update();
}

// Example: an anchor at x 100, y 100, size 40×20 and a popover of 100×200 give x = 100 + (40 −
// 100) / 2 = 70 and y = 119 + 1 + 6 = 126.
QPoint Popover::placement(const QRect& anchorRect, const QSize& size, const QRect& screen) {
    // QRect::center() rounds down a pixel for even widths; centre on the true middle.
    int x = anchorRect.x() + (anchorRect.width() - size.width()) / 2;
    int y = anchorRect.bottom() + 1 + kGap;
    const int screenBottom = screen.bottom() - kScreenMargin;
    if (y + size.height() - 1 > screenBottom) {
        const int above = anchorRect.top() - kGap - size.height();
        if (above >= screen.top() + kScreenMargin) {
            y = above;
        } else {
            // Room neither below nor above: it sits against the bottom margin, or against the top
            // margin when it is taller than the screen. With a screen bottom of 1079, 1071 − 200 +
            // 1 = 872.
            y = std::max(screen.top() + kScreenMargin, screenBottom - size.height() + 1);
        }
    }
    const int minX = screen.left() + kScreenMargin;
    const int maxX = screen.right() - kScreenMargin - size.width() + 1;
    // When the popover is wider than the room, max runs last, so the left margin wins.
    x = std::max(minX, std::min(x, maxX));
    return {x, y};
}

void Popover::showBelow(QWidget* anchor) {
    adjustSize();
    if (anchor == nullptr) {
        show();
        return;
    }
    const QRect anchorRect(anchor->mapToGlobal(QPoint(0, 0)), anchor->size());
    QScreen* screen =
        anchor->screen() != nullptr ? anchor->screen() : QGuiApplication::primaryScreen();
    const QRect available =
        screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 4096, 4096);
    move(placement(anchorRect, size(), available));
    show();
    // Activation gives the popover the keyboard, so Escape reaches it.
    activateWindow();
}

void Popover::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QColor base = palette().color(QPalette::Window);
    painter.fillRect(rect(), base);
    if (tint_.isValid()) {
        QColor wash = tint_;
        wash.setAlphaF(0.06f);
        painter.fillRect(rect(), wash);
    }
    QColor edge = tint_.isValid() ? tint_ : QColor(255, 255, 255);
    edge.setAlphaF(tint_.isValid() ? 0.45f : 0.14f);
    painter.setPen(QPen(edge, 1.0));
    // The half-pixel inset puts the one-pixel line on pixel centres, inside the widget.
    painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

void Popover::hideEvent(QHideEvent* event) {
    // The base handling runs first, so closed() is emitted once the popover is already hidden.
    QFrame::hideEvent(event);
    Q_EMIT closed();
}

}  // namespace tess
