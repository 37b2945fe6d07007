#pragma once

#include <QSizeF>

#include <optional>

namespace tess {

// The size of the presented canvas in an area of `available` size: the whole area, or, given a
// width-to-height ratio, the largest size of that ratio that fits (black bars fill the rest).
QSizeF presentationCanvasSize(QSizeF available, std::optional<double> ratio);

}  // namespace tess
