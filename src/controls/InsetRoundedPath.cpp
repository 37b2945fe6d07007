/*
 * Builds the inset rounded rectangle with plain arithmetic.
 */
#include "controls/InsetRoundedPath.h"

#include <QtGlobal>

namespace tess {

QPainterPath insetRoundedPath(const QRectF& rect, qreal radius, qreal strokeWidth) {
    const qreal inset = strokeWidth / 2.0;
    const QRectF r = rect.adjusted(inset, inset, -inset, -inset);
    // E.g. rect 100×44, radius 22, stroke 2: inset 1, r is 98×42, rr = min(21, 21) = 21; a
    // negative result clamps to 0.
    const qreal rr = qMax<qreal>(0.0, qMin(radius - inset, qMin(r.width(), r.height()) / 2.0));
    QPainterPath path;
    path.addRoundedRect(r, rr, rr);
    return path;
}

}  // namespace tess
