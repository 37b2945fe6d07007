#pragma once

#include "renderer/FrameInputs.h"
#include "renderer/RenderError.h"

namespace tess {

class RenderState;
class VisualizerRenderer;
struct OfflineAudio;
struct VisualPreset;

// The frame's snapshot of the shared render parameters.
FrameInputs frameInputs(const RenderState& state);

// Writes a look into a snapshot (the fifteen look values; scene and audio stay).
void applyLook(FrameInputs& inputs, const VisualPreset& look);

// An offline frame of a render state (the export's private one): draws its scene and look with
// the frame's audio and leaves that audio, clamped as drawn, in the state's audio fields.
RenderStatus renderOffscreen(VisualizerRenderer& renderer, RenderState& state,
                             const OfflineAudio& audio, double time);

}  // namespace tess
