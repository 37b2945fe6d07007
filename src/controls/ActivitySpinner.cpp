/*
 * Draws a spinner: a faint full ring and a 100° arc whose start moves 30° on each 50 ms tick, one
 * turn every 600 ms. turn_ runs only between showEvent and hideEvent.
 */
#include "controls/ActivitySpinner.h"

#include <QPainter>
#include <QPen>

namespace tess {
namespace {

// extraLarge, and any value not listed, falls through to 48.
int sideOf(ActivitySpinner::Size size) {
    switch (size) {
        case ActivitySpinner::Size::small:
            return 16;
        case ActivitySpinner::Size::regular:
            return 24;
        case ActivitySpinner::Size::large:
            return 32;
        case ActivitySpinner::Size::extraLarge:
            break;
    }
    return 48;
}

}  // namespace

ActivitySpinner::ActivitySpinner(Size size, QColor color, QWidget* parent)
    : QWidget(parent), side_(sideOf(size)), color_(color) {
    setFixedSize(side_, side_);
    turn_.setInterval(50);
    connect(&turn_, &QTimer::timeout, this, [this] {
        // Twelve steps make a full turn.
        angle_ = (angle_ + 30) % 360;
        update();
    });
}

QSize ActivitySpinner::sizeHint() const {
    return {side_, side_};
}

void ActivitySpinner::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The pen is an eighth of the side, 3 px at 24, and the rectangle is inset by it so the stroke
    // stays inside the widget.
    const qreal width = side_ / 8.0;
    const QRectF arc = QRectF(rect()).adjusted(width, width, -width, -width);
    QColor track = color_;
    // The track is a faint ring of the same colour, whatever the colour's own opacity.
    track.setAlphaF(color_.alphaF() * 0.25f);
    painter.setPen(QPen(track, width));
    painter.drawEllipse(arc);
    // The start angle is negated, so the arc moves clockwise as angle_ grows.
    painter.setPen(QPen(color_, width, Qt::SolidLine, Qt::RoundCap));
    // Qt measures arcs in sixteenths of a degree, counter-clockwise.
    painter.drawArc(arc, -angle_ * 16, 100 * 16);
}

void ActivitySpinner::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    turn_.start();
}

void ActivitySpinner::hideEvent(QHideEvent* event) {
    // The timer stops before the base handler, so no ticks repaint a hidden widget.
    turn_.stop();
    QWidget::hideEvent(event);
}

}  // namespace tess
