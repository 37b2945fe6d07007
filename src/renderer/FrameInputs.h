#pragma once

#include <array>
#include <optional>
#include <vector>

namespace tess {

// One frame's view of the render parameters: the look as the user set it and the audio features
// of the instant being drawn, copied out of the shared render state so that the frame encoder is
// a function of plain values. Nothing here is clamped; the renderer applies its own clamps.
struct FrameInputs {
    int scene = 101;

    // The look.
    float speed = 1.0F;
    float chaos = 0.5F;
    float brightness = 1.0F;
    float particleSize = 1.0F;
    float liquidDetail = 0.6F;
    float zoomSpeed = 1.5F;
    int haloCount = 6;
    int palette = 0;
    float fog = 0.5F;
    float rotation = 0.0F;
    float zoom = 1.0F;
    float motionBlur = 0.0F;
    bool strobeEnabled = false;
    float strobeSensitivity = 1.0F;
    float strobeStrength = 1.0F;
    bool paused = false;

    // The audio of the instant.
    std::vector<float> audioPCM;
    int projectMFramesPerSecond = 60;
    double audioBeatMotionTime = 0.0;
    std::optional<double> audioTrebleAttackTime;
    std::optional<float> audioTreblePulse;
    float audioMomentum = 0.0F;
    float audioPulse = 0.0F;
    std::array<float, 32> audioBands{};
    std::array<float, 4> audioEnvelopes{};
    float audioSwell = 0.0F;
    std::optional<double> playbackTime;
};

}  // namespace tess
