#pragma once

#include <optional>

#include "renderer/NativeUniforms.h"

namespace tess {

// Keeps a native scene's phase, travel and beat clock continuous when the user changes speed,
// zoom speed or music response while it plays: at the change, the new product plus the new offset
// equals the old product plus the old offset. Any jump of the source time, a scene change and
// every offline frame start from zero offsets, so offline frames depend on their time alone.
struct NativeMotion {
    int scene = -1;
    std::optional<double> lastSource;
    float speed = 1.0F;
    float zoomSpeed = 0.0F;
    float clockScale = 0.0F;
    double timeOffset = 0.0;
    double travelOffset = 0.0;
    double clockOffset = 0.0;
    double musicTravelOffset = 0.0;

    struct Frame {
        int scene = 0;
        double sourceTime = 0.0;
        float speed = 1.0F;
        float zoomSpeed = 0.0F;
        float chaos = 0.5F;
        double beatMotionTime = 0.0;
        bool expansion = false;
        bool offscreen = false;
    };

    // Advances the record to the frame and returns the values for the shader.
    NativeTimes advance(const Frame& frame);
};

}  // namespace tess
