#pragma once

#include "export/BgraFrame.h"

#include <QImage>

namespace tess {

// The small picture of the latest frame shown while an export runs: at most 480 pixels on its
// long edge, never larger than the frame.
class FramePreview {
public:
    static constexpr int kLongEdge = 480;
    // Seconds between two previews; the first and the last frame always get one.
    static constexpr double kInterval = 0.2;

    struct Size {
        int width = 0;
        int height = 0;
        bool operator==(const Size&) const = default;
    };
    static Size sizeFor(int width, int height);

    // The preview of `frame`, opaque; a null image when the frame is empty.
    static QImage of(const BgraFrame& frame);
};

}  // namespace tess
