#include "controls/RoundedFill.h"

#include <QPainter>
#include <QPainterPath>

namespace tess {

void fillRounded(QPainter& painter, const QRectF& rect, qreal radius, const QColor& color) {
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(rect, radius, radius);
    painter.fillPath(shape, color);
}

}  // namespace tess
