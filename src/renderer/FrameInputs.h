#pragma once

#include <optional>
#include <vector>

#include "values/AudioFeatures.h"
#include "visuals/VisualPreset.h"

namespace tess {

// One frame's view of the render parameters: the scene, its look as the user set it and the audio
// features of the instant being drawn, copied out of the shared render state so that the frame
// encoder is a function of plain values. Nothing here is clamped; the renderer applies its own
// clamps.
struct FrameInputs {
    int scene = 101;
    VisualPreset look;
    bool paused = false;

    std::vector<float> audioPCM;
    int projectMFramesPerSecond = 60;
    // None while no soundtrack is chosen: the frame hears silence and the white flash follows the
    // bands instead of the soundtrack's treble attacks.
    std::optional<AudioFeatures> audio;
    std::optional<double> playbackTime;

    // The features the frame is drawn with: the audio, or silence when there is none.
    const AudioFeatures& music() const {
        static const AudioFeatures silence = AudioFeatures::silence();
        return audio ? *audio : silence;
    }
};

}  // namespace tess
