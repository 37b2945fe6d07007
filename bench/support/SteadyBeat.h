#pragma once

#include "values/AudioFeatures.h"

#include <cmath>
#include <cstddef>

namespace tess::bench {

// Music as the renderer benchmarks play it: every band moving, a beat twice a second and the
// slow lanes half way up, so each frame draws the same kind of work.
inline AudioFeatures steadyBeatAt(double t) {
    AudioFeatures audio;
    for (std::size_t i = 0; i < audio.bands.size(); ++i) {
        audio.bands[i] = 0.4F + 0.3F * static_cast<float>(std::sin(t * 3.0 + i));
    }
    audio.pulse = static_cast<float>(std::fmod(t, 0.5) < 0.1 ? 0.9 : 0.1);
    audio.momentum = 0.5F;
    audio.swell = 0.6F;
    audio.beatMotionTime = t * 0.5;
    audio.envelopes = {0.6F, 0.5F, 0.4F, 0.5F};
    return audio;
}

}  // namespace tess::bench
