/*
 * Fits the full height at the ratio, or the full width when that is too wide; e.g. 1000×500 at
 * 16/9 gives about 888.9×500.
 */
#include "studio/PresentationCanvas.h"

#include <algorithm>

namespace tess {

QSizeF presentationCanvasSize(QSizeF available, std::optional<double> ratio) {
    if (!ratio || *ratio <= 0.0) {
        return available;
    }
    const double width = std::min(available.height() * *ratio, available.width());
    return {width, width / *ratio};
}

}  // namespace tess
