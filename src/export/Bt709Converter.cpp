/*
 * Wraps one FFmpeg scaling context that converts BGRA frames to YUV420P pictures of the same size.
 * The constructor sets the context up for BT.709 and drops it on any failure, so convert checks
 * for the context and for every size before it scales.
 */
#include "export/Bt709Converter.h"

namespace tess {

Bt709Converter::Bt709Converter(int width, int height) : width_(width), height_(height) {
    scaler_.reset(sws_getContext(width, height, AV_PIX_FMT_BGRA, width, height, AV_PIX_FMT_YUV420P,
                                 SWS_BILINEAR | SWS_ACCURATE_RND, nullptr, nullptr, nullptr));
    if (!scaler_) {
        return;
    }
    const int* bt709 = sws_getCoefficients(SWS_CS_ITU709);
    // sws_setColorspaceDetails takes the source range and then the destination range: full-range
    // RGB in, limited-range YUV out.
    constexpr int kFullRange = 1;
    constexpr int kLimitedRange = 0;
    // 1 << 16 is 1.0 in 16.16 fixed point; with brightness 0, this contrast and this saturation
    // leave the picture unchanged.
    constexpr int kNeutral = 1 << 16;
    if (sws_setColorspaceDetails(scaler_.get(), bt709, kFullRange, bt709, kLimitedRange, 0,
                                 kNeutral, kNeutral) < 0) {
        scaler_.reset();
    }
}

bool Bt709Converter::convert(const BgraFrame& frame, AVFrame& picture) const {
    if (!scaler_ || frame.width != width_ || frame.height != height_ || picture.width != width_ ||
        picture.height != height_) {
        return false;
    }
    const std::uint8_t* const source[] = {frame.pixels.data()};
    const int sourceStride[] = {frame.bytesPerRow()};
    // sws_scale returns the height of the slice it wrote, so a complete frame gives exactly
    // height_ rows.
    return sws_scale(scaler_.get(), source, sourceStride, 0, height_, picture.data,
                     picture.linesize) == height_;
}

}  // namespace tess
