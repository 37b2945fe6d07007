#include "renderer/RenderMath.h"

#include <algorithm>
#include <cmath>

namespace tess::render_math {

namespace {

float clampUnitOrZero(float value) {
    if (!std::isfinite(value) && !(value > 1.0F)) {
        return 0.0F;
    }
    return std::clamp(value, 0.0F, 1.0F);
}

}  // namespace

float chaosAmount(float chaos) {
    if (!std::isfinite(chaos)) {
        return 0.5F;
    }
    return std::clamp(chaos, 0.0F, 1.0F);
}

float unitClamp(float value) {
    if (std::isnan(value) || value < 0.0F) {
        return 0.0F;
    }
    return std::min(value, 1.0F);
}

std::array<float, 4> visualLevels(const std::array<float, 4>& envelopes, float response) {
    std::array<float, 4> levels{};
    for (std::size_t i = 0; i < levels.size(); ++i) {
        levels[i] = clampUnitOrZero(envelopes[i]) * response;
    }
    return levels;
}

float clockSpeed(float speed) {
    if (!std::isfinite(speed)) {
        return 0.0F;
    }
    return std::max(speed, 0.0F);
}

float animationTime(double t, const FrameInputs& inputs) {
    const double beat = inputs.music().beatMotionTime;
    const double motion = std::isfinite(beat) && beat >= 0.0 ? beat : 0.0;
    const double response = chaosAmount(inputs.look.chaos);
    const auto narrowed = static_cast<float>(t + motion * response * 3.0);
    return narrowed * clockSpeed(inputs.look.speed);
}

float liveFrameStep(double previousHostTime, double nowHostTime) {
    if (previousHostTime == 0.0) {
        return 1.0F / 60.0F;
    }
    const double elapsed = nowHostTime - previousHostTime;
    if (!(elapsed > 0.0)) {
        return 0.0F;
    }
    return static_cast<float>(std::min(elapsed, 0.05));
}

std::optional<float> forwardZoomSpeed(float zoomSpeed, bool travels) {
    if (travels || !std::isfinite(zoomSpeed) || zoomSpeed <= 0.0F) {
        return std::nullopt;
    }
    return std::min(zoomSpeed, 3.0F);
}

float forwardZoomPhase(float zoomSpeed, float animationTime) {
    return zoomSpeed * animationTime * 0.16F;
}

bool blurRuns(float motionBlur) {
    return motionBlur > 0.001F;
}

float blurRadius(float motionBlur, int width, int height) {
    const float strength = std::isnan(motionBlur) ? 0.0F : std::clamp(motionBlur, 0.0F, 1.0F);
    return static_cast<float>(std::min(width, height)) * strength * 0.003F;
}

float flashAmount(float flash, float strength) {
    const float amount = flash * strength;
    if (std::isnan(amount)) {
        return 0.0F;
    }
    return std::clamp(amount, 0.0F, 1.0F);
}

}  // namespace tess::render_math
