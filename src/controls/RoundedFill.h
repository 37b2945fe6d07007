#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

namespace tess {

// Fills `rect` rounded by `radius` with `color`. The painter draws antialiased from then on, so
// what is drawn over the fill has smooth edges too.
void fillRounded(QPainter& painter, const QRectF& rect, qreal radius, const QColor& color);

}  // namespace tess
