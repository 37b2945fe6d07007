#pragma once

#include <optional>

#include "renderer/FrameInputs.h"
#include "renderer/SceneCatalogue.h"

namespace tess {

// Everything one frame is drawn from, built once per frame for live and offline frames alike:
// the render parameters with the audio clamped to the ranges the scenes read, the catalogue
// entry of the scene, the target size and the renderer's clocks at that frame.
struct FrameParameters {
    FrameInputs inputs;
    std::optional<NativeSceneInfo> entry;  // none for a preset or an index outside the catalogue
    int width = 0;
    int height = 0;
    float time = 0.0F;        // animation time
    double sourceTime = 0.0;  // the timeline time, or the renderer's own clock without one
    bool offscreen = false;   // an export frame: its motion depends on its time alone
    bool preview = false;     // a live frame: projectM may draw at its preview size

    // Whether the scene flies forward itself, so that no forward zoom goes over it.
    bool travels() const { return entry && entry->travels; }
};

// The features with every value in the range the scenes read: levels, bands and envelopes in
// 0…1 (not a number gives 0), the beat clock finite and never negative.
AudioFeatures clampedFeatures(const AudioFeatures& audio);

// The inputs with their audio, when there is any, clamped.
FrameInputs clampedInputs(const FrameInputs& inputs);

}  // namespace tess
