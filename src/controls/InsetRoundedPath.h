#pragma once

#include <QPainterPath>
#include <QRectF>

namespace tess {

// A rounded rectangle inset by half `strokeWidth`, so a stroke of that width drawn on it stays
// inside `rect`. The corner radius shrinks with the inset and never exceeds half the shorter side
// (a capsule at most). With a stroke width of 0 it is the fill shape of the same control.
QPainterPath insetRoundedPath(const QRectF& rect, qreal radius, qreal strokeWidth);

}  // namespace tess
