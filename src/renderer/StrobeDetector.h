#pragma once

#include <limits>
#include <optional>
#include <span>

namespace tess {

// Decides frame by frame whether the white flash is lit: from a sudden rise of the top bands
// above an adaptive noise floor, or from the treble attacks an analysed soundtrack reports. A hit
// holds the flash for a short fixed time; hits that come too close together are ignored.
class StrobeDetector {
public:
    void reset() { *this = StrobeDetector(); }

    // Spectral detection; returns 1 while the flash is lit at `time`, else 0.
    float nextFrame(double time, std::span<const float> bands, float sensitivity);

    // Detection from analysed attacks; returns 1 while the flash is lit at `time`, else 0.
    float nextSourceFrame(double time, std::optional<double> attackTime, float strength,
                          float sensitivity);

    float previousEnergy() const { return previousEnergy_; }
    float noiseFloor() const { return noiseFloor_; }
    double lastTime() const { return lastTime_; }

private:
    static constexpr double kNever = -std::numeric_limits<double>::infinity();

    // Steps 1–3 shared by both detections; false when the time cannot be used at all.
    bool prepare(double time);
    float result(double time) const { return time < flashUntil_ ? 1.0F : 0.0F; }

    float previousEnergy_ = 0.0F;
    float noiseFloor_ = 0.0F;
    double lastTime_ = kNever;
    double lastAttack_ = kNever;
    double flashUntil_ = kNever;
};

// Sensitivity as the detector uses it: clamped to 0.25…4, not a number counting as 4.
float strobeSensitivity(float sensitivity);

}  // namespace tess
