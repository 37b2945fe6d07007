/*
 * Copies a render state's scene, look, pause flag, audio window, projectM rate, audio record and
 * playback time into a frame's inputs, and draws offline frames from that snapshot.
 */
#include "renderer/RenderStateInputs.h"

#include "renderer/VisualizerRenderer.h"
#include "visuals/RenderState.h"

namespace tess {

FrameInputs frameInputs(const RenderState& state) {
    FrameInputs inputs;
    inputs.scene = state.scene();
    inputs.look = state.look();
    inputs.paused = state.paused();
    inputs.audioPCM = state.audioPCM;
    inputs.projectMFramesPerSecond = state.projectMFramesPerSecond;
    inputs.audio = state.audio;
    inputs.playbackTime = state.playbackTime;
    return inputs;
}

RenderStatus renderOffscreen(VisualizerRenderer& renderer, RenderState& state,
                             const AudioFeatures& audio, double time) {
    const FrameInputs look = frameInputs(state);
    if (auto error = renderer.renderOffscreen(look, audio, time)) {
        return error;
    }
    // Written only after a successful draw, from the same look, audio and time that were drawn; on
    // failure the state's audio record stays as it was.
    state.audio = VisualizerRenderer::offlineInputs(look, audio, time).audio;
    return std::nullopt;
}

}  // namespace tess
