#pragma once

#include "renderer/FrameInputs.h"
#include "renderer/RenderError.h"

namespace tess {

class RenderState;
class VisualizerRenderer;

// The frame's snapshot of the shared render parameters.
FrameInputs frameInputs(const RenderState& state);

// An offline frame of a render state (the export's private one): draws its scene and look with
// the frame's audio and leaves that audio, clamped as drawn, in the state's audio record.
RenderStatus renderOffscreen(VisualizerRenderer& renderer, RenderState& state,
                             const AudioFeatures& audio, double time);

}  // namespace tess
