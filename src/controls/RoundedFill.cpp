/*
 * Paints rounded surfaces with QPainter; paintRoundedSurface opens its own painter on the widget
 * and builds on fillRounded.
 */
#include "controls/RoundedFill.h"

#include <QPainter>
#include <QPainterPath>
#include <QWidget>

namespace tess {

void fillRounded(QPainter& painter, const QRectF& rect, qreal radius, const QColor& color) {
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(rect, radius, radius);
    painter.fillPath(shape, color);
}

void paintRoundedSurface(QWidget& widget, const QColor& fill, const QColor& border, qreal radius) {
    QPainter painter(&widget);
    const QRectF area(widget.rect());
    fillRounded(painter, area, radius, fill);
    if (border.alpha() > 0) {
        QPainterPath inner;
        // The border path sits half a pixel inside the edge so the one-pixel pen lies wholly
        // within the widget, and its radius shrinks by the same half pixel to stay concentric with
        // the fill.
        inner.addRoundedRect(area.adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5, radius - 0.5);
        painter.setPen(QPen(border, 1.0));
        painter.drawPath(inner);
    }
}

}  // namespace tess
