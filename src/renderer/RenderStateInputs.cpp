#include "renderer/RenderStateInputs.h"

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

}  // namespace tess
