/*
 * Turns one frame's speed, zoom speed, chaos and beat time into phase, travel and beat clock. Each
 * setting change is folded into an offset, so the outputs do not jump.
 */
#include "renderer/NativeMotion.h"

#include <algorithm>
#include <cmath>

#include "renderer/RenderMath.h"

namespace tess {

NativeTimes NativeMotion::advance(const Frame& frame) {
    const float v = std::isfinite(frame.speed) ? std::max(frame.speed, 0.0F) : 1.0F;
    const float z = std::isfinite(frame.zoomSpeed) ? std::clamp(frame.zoomSpeed, 0.0F, 3.0F) : 0.0F;
    const double b = std::isfinite(frame.beatMotionTime) && frame.beatMotionTime >= 0.0
                         ? frame.beatMotionTime
                         : 0.0;
    const double s = frame.sourceTime;
    const float c = render_math::chaosAmount(frame.chaos);
    const float k = v * c;

    // Continuity holds only for an onscreen frame of the same scene whose source time moved
    // forward by less than half a second; otherwise every offset restarts at zero.
    const bool continuous = lastSource.has_value() && !frame.offscreen && frame.scene == scene &&
                            s - *lastSource >= 0.0 && s - *lastSource < 0.5;
    if (continuous) {
        // The offset absorbs a speed change at time s. With s = 10, a zero offset and speed going
        // from 1 to 2, timeOffset becomes 10 * (1 - 2) = -10, so the phase stays 10 * 2 - 10 = 10.
        timeOffset += s * (static_cast<double>(speed) - v);
        travelOffset += (s * v + timeOffset) * (static_cast<double>(zoomSpeed) - z);
        clockOffset += b * (static_cast<double>(clockScale) - k);
        if (frame.expansion) {
            musicTravelOffset +=
                b * 1.6 *
                (static_cast<double>(zoomSpeed) * clockScale - static_cast<double>(z) * k);
        }
    } else {
        timeOffset = 0.0;
        travelOffset = 0.0;
        clockOffset = 0.0;
        musicTravelOffset = 0.0;
    }
    // With chaos at zero, k is zero, so clearing these offsets pins the beat clock and the music
    // travel at zero.
    if (c == 0.0F) {
        clockOffset = 0.0;
        musicTravelOffset = 0.0;
    }
    if (z == 0.0F) {
        musicTravelOffset = 0.0;
    }
    scene = frame.scene;
    lastSource = s;
    speed = v;
    zoomSpeed = z;
    clockScale = k;

    const double phase = s * v + timeOffset;
    double travel = travelOffset + phase * z;
    if (frame.expansion) {
        travel += b * z * k * 1.6 + musicTravelOffset;
    }
    const double beatClock = clockOffset + b * k;
    return {static_cast<float>(phase), static_cast<float>(travel), static_cast<float>(beatClock)};
}

}  // namespace tess
