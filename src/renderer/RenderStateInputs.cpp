#include "renderer/RenderStateInputs.h"

#include "renderer/VisualizerRenderer.h"
#include "visuals/RenderState.h"
#include "visuals/VisualPreset.h"

namespace tess {

void applyLook(FrameInputs& inputs, const VisualPreset& look) {
    inputs.speed = look.speed;
    inputs.chaos = look.chaos;
    inputs.brightness = look.brightness;
    inputs.particleSize = look.particleSize;
    inputs.liquidDetail = look.liquidDetail;
    inputs.zoomSpeed = look.zoomSpeed;
    inputs.haloCount = look.haloCount;
    inputs.palette = look.palette;
    inputs.fog = look.fog;
    inputs.rotation = look.rotation;
    inputs.zoom = look.zoom;
    inputs.motionBlur = look.motionBlur;
    inputs.strobeEnabled = look.strobeEnabled;
    inputs.strobeSensitivity = look.strobeSensitivity;
    inputs.strobeStrength = look.strobeStrength;
}

FrameInputs frameInputs(const RenderState& state) {
    FrameInputs inputs;
    inputs.scene = state.scene();
    applyLook(inputs, state.look());
    inputs.paused = state.paused();
    inputs.audioPCM = state.audioPCM;
    inputs.projectMFramesPerSecond = state.projectMFramesPerSecond;
    inputs.audioBeatMotionTime = state.audioBeatMotionTime;
    inputs.audioTrebleAttackTime = state.audioTrebleAttackTime;
    inputs.audioTreblePulse = state.audioTreblePulse;
    inputs.audioMomentum = state.audioMomentum;
    inputs.audioPulse = state.audioPulse;
    inputs.audioBands = state.audioBands;
    inputs.audioEnvelopes = state.audioEnvelopes;
    inputs.audioSwell = state.audioSwell;
    inputs.playbackTime = state.playbackTime;
    return inputs;
}

RenderStatus renderOffscreen(VisualizerRenderer& renderer, RenderState& state,
                             const OfflineAudio& audio, double time) {
    const FrameInputs look = frameInputs(state);
    if (auto error = renderer.renderOffscreen(look, audio, time)) {
        return error;
    }
    const FrameInputs drawn = VisualizerRenderer::offlineInputs(look, audio, time);
    state.audioBeatMotionTime = drawn.audioBeatMotionTime;
    state.audioTrebleAttackTime = drawn.audioTrebleAttackTime;
    state.audioTreblePulse = drawn.audioTreblePulse;
    state.audioMomentum = drawn.audioMomentum;
    state.audioPulse = drawn.audioPulse;
    state.audioBands = drawn.audioBands;
    state.audioEnvelopes = drawn.audioEnvelopes;
    state.audioSwell = drawn.audioSwell;
    return std::nullopt;
}

}  // namespace tess
