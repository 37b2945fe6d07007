#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tess {

// One rendered video frame: BGRA pixels, 8 bits a channel, rows from the top, tightly packed.
// Alpha is ignored by everything that reads it.
struct BgraFrame {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;

    BgraFrame() = default;
    BgraFrame(int w, int h)
        : width(w),
          height(h),
          pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4) {}

    int bytesPerRow() const { return width * 4; }
};

}  // namespace tess
