#pragma once

#include "renderer/FrameInputs.h"

namespace tess {

class RenderState;
struct VisualPreset;
struct AudioFeatures;

// The frame's snapshot of the shared render parameters.
FrameInputs frameInputs(const RenderState& state);

// Writes a look into a snapshot (the fifteen look values; scene and audio stay).
void applyLook(FrameInputs& inputs, const VisualPreset& look);

}  // namespace tess
