/*
 * Draws an indeterminate progress ring: a faint full circle with a brighter arc that a timer
 * turns, one step per tick. The timer runs only between show and hide events. Its callback and
 * paintEvent share only angle_: each tick advances the angle and schedules a repaint, and the
 * paint code places the arc from it.
 */
#include "studio/views/BusySpinner.h"

#include <QPainter>
#include <QTimer>

#include <algorithm>

namespace tess {
namespace {

constexpr int kStepDegrees = 30;
constexpr int kStepMs = 80;

}  // namespace

BusySpinner::BusySpinner(int size, QColor color, QWidget* parent)
    : QWidget(parent), color_(color), timer_(new QTimer(this)) {
    setFixedSize(size, size);
    timer_->setInterval(kStepMs);
    connect(timer_, &QTimer::timeout, this, [this] {
        // Twelve 30-degree steps make a turn, so at 80 ms a step one turn takes 960 ms; the modulo
        // keeps the angle in 0..330.
        angle_ = (angle_ + kStepDegrees) % 360;
        update();
    });
}

void BusySpinner::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal pen = std::max(1.5, width() / 9.0);
    // Insetting by a full pen width keeps the round-capped stroke inside the widget; a 36-pixel
    // spinner gets a 4-pixel pen and a 28-pixel ring.
    const QRectF box = QRectF(rect()).adjusted(pen, pen, -pen, -pen);
    QColor faint = color_;
    faint.setAlphaF(color_.alphaF() * 0.2f);
    painter.setPen(QPen(faint, pen));
    painter.drawEllipse(box);
    painter.setPen(QPen(color_, pen, Qt::SolidLine, Qt::RoundCap));
    // Qt counts arcs in sixteenths of a degree, counter-clockwise from three o'clock.
    painter.drawArc(box, -angle_ * 16, 100 * 16);
}

void BusySpinner::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    timer_->start();
}

void BusySpinner::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    timer_->stop();
}

}  // namespace tess
