/*
 * Measures frames per second from the frames done since the last sample, blends the new rate into
 * the previous one, and divides the frames still to do by that rate.
 */
#include "export/RenderSpeed.h"

namespace tess {

bool RenderSpeed::frameDone(std::int64_t framesDone, double nowSeconds) {
    const double elapsed = nowSeconds - sampleTime_;
    if (elapsed < kSampleInterval) {
        return false;
    }
    double rate = static_cast<double>(framesDone - sampleFrames_) / elapsed;
    if (framesPerSecond_ != 0.0) {
        // A smoothed 20 fps and a new sample of 30 fps give 0.35·30 + 0.65·20 = 23.5 fps.
        rate = kNewWeight * rate + (1.0 - kNewWeight) * framesPerSecond_;
    }
    framesPerSecond_ = rate;
    sampleFrames_ = framesDone;
    sampleTime_ = nowSeconds;
    return true;
}

std::optional<double> RenderSpeed::remaining(std::optional<double> previous,
                                             std::int64_t framesDone, std::int64_t total) const {
    // With no speed yet, or with every frame done, the caller's previous estimate is returned
    // unchanged.
    if (framesPerSecond_ > 0.0 && framesDone < total) {
        return static_cast<double>(total - framesDone) / framesPerSecond_;
    }
    return previous;
}

}  // namespace tess
