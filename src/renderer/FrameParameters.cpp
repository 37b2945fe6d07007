/*
 * Copies the inputs and clamps only their audio features; the scene, the look and the other fields
 * pass through unchanged.
 */
#include "renderer/FrameParameters.h"

#include <algorithm>
#include <cmath>

namespace tess {

namespace {

float clampedUnit(float value) {
    // Infinities go to the matching end (+inf gives 1, -inf gives 0), and NaN, which is not above
    // 0, gives 0.
    return std::isfinite(value) ? std::clamp(value, 0.0F, 1.0F) : (value > 0 ? 1.0F : 0.0F);
}

}  // namespace

AudioFeatures clampedFeatures(const AudioFeatures& audio) {
    AudioFeatures drawn = audio;
    // A NaN, infinite or negative beat clock restarts at 0.
    drawn.beatMotionTime = std::isfinite(audio.beatMotionTime) && audio.beatMotionTime >= 0.0
                               ? audio.beatMotionTime
                               : 0.0;
    drawn.momentum = clampedUnit(audio.momentum);
    drawn.pulse = clampedUnit(audio.pulse);
    drawn.swell = clampedUnit(audio.swell);
    for (float& band : drawn.bands) {
        band = clampedUnit(band);
    }
    for (float& envelope : drawn.envelopes) {
        // std::clamp already sends infinities to the ends, so only NaN needs its own case here.
        envelope = std::isnan(envelope) ? 0.0F : std::clamp(envelope, 0.0F, 1.0F);
    }
    return drawn;
}

FrameInputs clampedInputs(const FrameInputs& inputs) {
    FrameInputs clamped = inputs;
    if (clamped.audio) {
        clamped.audio = clampedFeatures(*clamped.audio);
    }
    return clamped;
}

}  // namespace tess
