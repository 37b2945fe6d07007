#include "export/FramePreview.h"

#include <algorithm>
#include <cmath>

namespace tess {

FramePreview::Size FramePreview::sizeFor(int width, int height) {
    const double scale =
        std::min(static_cast<double>(kLongEdge) / std::max({width, height, 1}), 1.0);
    return {std::max(1, static_cast<int>(std::floor(scale * width))),
            std::max(1, static_cast<int>(std::floor(scale * height)))};
}

QImage FramePreview::of(const BgraFrame& frame) {
    if (frame.width <= 0 || frame.height <= 0 || frame.pixels.empty()) {
        return {};
    }
    // BGRA bytes are Qt's 32-bit RGB on a little-endian machine; alpha is ignored.
    const QImage view(frame.pixels.data(), frame.width, frame.height, frame.bytesPerRow(),
                      QImage::Format_RGB32);
    const Size size = sizeFor(frame.width, frame.height);
    if (size.width == frame.width && size.height == frame.height) {
        // A deep copy: the frame's buffer is reused for later frames.
        return view.copy();
    }
    // Nearest-pixel sampling: cheap even for a 4K frame, and the preview is small.
    return view.scaled(size.width, size.height, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

}  // namespace tess
