#pragma once

#include "export/BgraFrame.h"
#include "export/FfmpegHandles.h"

namespace tess {

// Turns rendered BGRA frames into the encoder's 4:2:0 pictures with the BT.709 matrix in limited
// range (16–235 luma), the colours the video's tags announce. FFmpeg's scaler would otherwise use
// the BT.601 matrix and shift every colour against the tags.
class Bt709Converter {
public:
    // False from valid() when the scaler cannot be made for this size.
    Bt709Converter(int width, int height);

    bool valid() const { return scaler_ != nullptr; }
    // Writes `frame` into `picture` (YUV420P of the same size, writable). False on failure.
    bool convert(const BgraFrame& frame, AVFrame& picture) const;

private:
    int width_;
    int height_;
    ffmpeg::Scaler scaler_;
};

}  // namespace tess
