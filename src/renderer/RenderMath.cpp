#include "renderer/RenderMath.h"

#include <algorithm>
#include <cmath>
#include <numbers>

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

namespace {

// The zoom that moves in with the song: octaves a cycle, the fastest rate in octaves a second
// and the zoom speed (times the look's speed) at which the rate is two thirds of the way there.
// Faster looks move in a little faster but never return more often than every four seconds or so.
constexpr double kCycleOctaves = 0.3;
constexpr double kFastestRate = 0.08;
constexpr double kRateKnee = 1.5;
// How much deeper the picture drifts, ever more slowly, while it waits for an attack.
constexpr double kWaitOctaves = 0.06;

// The breathing zoom without a song: its depth and its cycle in units of zoom phase.
constexpr double kBreathOctaves = 0.22;
constexpr double kBreathPhase = 24.0;

std::optional<double> songClock(const FrameInputs& inputs) {
    if (!inputs.audio || !inputs.playbackTime || chaosAmount(inputs.look.chaos) <= 0.0F) {
        return std::nullopt;
    }
    const double t = *inputs.playbackTime;
    if (!std::isfinite(t) || t < 0.0) {
        return std::nullopt;
    }
    return t;
}

}  // namespace

float forwardZoomDepth(float zoomSpeed, const FrameInputs& inputs, float animationTime) {
    const auto song = songClock(inputs);
    if (!song) {
        const double phase = forwardZoomPhase(zoomSpeed, animationTime);
        const double cycle = phase / kBreathPhase - std::floor(phase / kBreathPhase);
        return static_cast<float>(kBreathOctaves *
                                  (0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * cycle)));
    }
    const double pace = static_cast<double>(zoomSpeed) * clockSpeed(inputs.look.speed);
    const double rate = kFastestRate * (1.0 - std::exp(-pace / kRateKnee));
    // The cycle in which the latest attack fell: the picture last returned at the first attack
    // of that cycle, so it has moved in ever since, by the rate over the time since the cycle
    // began and a little more for however long that first attack came after the cycle's start.
    const auto attack = inputs.audio->trebleAttackTime;
    const double attackAt =
        attack && std::isfinite(*attack) ? std::clamp(*attack, 0.0, *song) : 0.0;
    const double cycles = std::floor(rate * attackAt / kCycleOctaves);
    const double travelled = rate * *song - cycles * kCycleOctaves;
    if (travelled <= kCycleOctaves) {
        return static_cast<float>(travelled);
    }
    const double waited = (travelled - kCycleOctaves) / kWaitOctaves;
    return static_cast<float>(kCycleOctaves + kWaitOctaves * (1.0 - std::exp(-waited)));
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
