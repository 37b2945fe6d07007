#pragma once

#include <QColor>
#include <QRectF>

class QPainter;
class QWidget;

namespace tess {

// Fills `rect` rounded by `radius` with `color`. The painter draws antialiased from then on, so
// what is drawn over the fill has smooth edges too.
void fillRounded(QPainter& painter, const QRectF& rect, qreal radius, const QColor& color);

// Paints `widget`'s rectangle rounded by `radius`: `fill`, and a one-pixel inner border in
// `border` when that is not transparent.
void paintRoundedSurface(QWidget& widget, const QColor& fill, const QColor& border, qreal radius);

}  // namespace tess
