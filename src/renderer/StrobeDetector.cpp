/*
 * Decides per frame whether the white flash is lit, in one of two ways that share the timing
 * state. nextFrame watches the average of the top spectral bands jump above an adaptive noise
 * floor. nextSourceFrame takes attack times reported by an analysed soundtrack. Both first call
 * prepare, which resets everything when time runs backwards or skips more than a quarter second.
 * Both answer with result(), so a hit keeps the flash lit until flashUntil_. A second call at the
 * same time changes nothing and gives the same answer.
 */
#include "renderer/StrobeDetector.h"

#include <algorithm>
#include <cmath>

namespace tess {

namespace {

constexpr std::size_t kFirstTopBand = 24;
constexpr std::size_t kBandLimit = 32;
// The noise-floor weight of one 1/60-second step: 1 − exp(−(1/60) / 0.4).
constexpr double kFirstStepWeight = 0.040810542890861834;

// Averages bands 24 to 31, each clamped to 0…1, with non-finite bands counting as 0. With 28
// bands, four are averaged and the divisor is 4. With 24 bands or fewer the result is 0.
float topBandEnergy(std::span<const float> bands) {
    if (bands.size() <= kFirstTopBand) {
        return 0.0F;
    }
    const std::size_t end = std::min(kBandLimit, bands.size());
    float sum = 0.0F;
    for (std::size_t i = kFirstTopBand; i < end; ++i) {
        const float band = bands[i];
        sum += std::isfinite(band) ? std::clamp(band, 0.0F, 1.0F) : 0.0F;
    }
    return sum / static_cast<float>(end - kFirstTopBand);
}

}  // namespace

float strobeSensitivity(float sensitivity) {
    if (std::isnan(sensitivity)) {
        return 4.0F;
    }
    return std::clamp(sensitivity, 0.25F, 4.0F);
}

bool StrobeDetector::prepare(double time) {
    if (!std::isfinite(time)) {
        return false;
    }
    if (time < lastTime_ || time - lastTime_ > 0.25) {
        reset();
    }
    return true;
}

float StrobeDetector::nextFrame(double time, std::span<const float> bands, float sensitivity) {
    if (!prepare(time)) {
        return 0.0F;
    }
    if (time == lastTime_) {
        return result(time);
    }
    const float s = strobeSensitivity(sensitivity);
    const float energy = topBandEnergy(bands);
    const float rise = energy - previousEnergy_;
    // At sensitivity 1, energy rising from 0.2 to 0.3 over a floor of 0.2 fires: the rise is 0.1 >
    // 0.055, and 0.3 > max(0.1, 0.216). It still does not fire if the last attack was under 35 ms
    // ago. Higher sensitivity divides both thresholds down.
    const bool hit = rise > 0.055F / s && energy > std::max(0.1F / s, noiseFloor_ * 1.08F) &&
                     time - lastAttack_ >= 0.035;
    if (hit) {
        lastAttack_ = time;
        flashUntil_ = time + 0.025;
    }
    // Weighting by the elapsed time makes the floor's decay the same at any frame rate. Right
    // after a reset there is no previous time, so the weight of one 60 Hz step is used.
    const double weight =
        std::isfinite(lastTime_) ? 1.0 - std::exp(-(time - lastTime_) / 0.4) : kFirstStepWeight;
    noiseFloor_ += static_cast<float>((energy - noiseFloor_) * weight);
    previousEnergy_ = energy;
    lastTime_ = time;
    return result(time);
}

float StrobeDetector::nextSourceFrame(double time, std::optional<double> attackTime, float strength,
                                      float sensitivity) {
    if (!prepare(time)) {
        return 0.0F;
    }
    if (time == lastTime_) {
        return result(time);
    }
    const float s = strobeSensitivity(sensitivity);
    // An attack counts only if it falls within the last frame's span, clamped to 25–100 ms.
    // Requiring it to be later than lastAttack_ keeps a repeated report from firing twice.
    const double window =
        std::isfinite(lastTime_) ? std::clamp(time - lastTime_, 0.025, 0.1) : 0.025;
    if (attackTime) {
        const double a = *attackTime;
        const bool hit =
            a <= time && time - a <= window && a > lastAttack_ && strength >= 0.22F / s;
        if (hit) {
            lastAttack_ = a;
            flashUntil_ = time + 0.02;
        }
    }
    lastTime_ = time;
    return result(time);
}

}  // namespace tess
