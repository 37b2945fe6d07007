#pragma once

#include <cmath>
#include <numbers>

namespace tess::songgen {

// The two-sample polynomial correction of a unit step at phase 0 (PolyBLEP). Subtracting it from a
// naive waveform removes most of the energy that would otherwise fold back below Nyquist.
inline double polyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

inline double wrapPhase(double phase) {
    return phase - std::floor(phase);
}

// Band-limited sawtooth, -1…1, falling edge at phase 0.
class SawOscillator {
public:
    explicit SawOscillator(double phase = 0.0) : phase_(wrapPhase(phase)) {}

    double next(double cyclesPerSample) {
        const double value = 2.0 * phase_ - 1.0 - polyBlep(phase_, cyclesPerSample);
        advance(cyclesPerSample);
        return value;
    }

private:
    void advance(double dt) {
        phase_ += dt;
        if (phase_ >= 1.0)
            phase_ -= 1.0;
    }
    double phase_;
};

// Band-limited square, -1…1.
class SquareOscillator {
public:
    explicit SquareOscillator(double phase = 0.0) : phase_(wrapPhase(phase)) {}

    double next(double cyclesPerSample) {
        double value = phase_ < 0.5 ? 1.0 : -1.0;
        value += polyBlep(phase_, cyclesPerSample);
        value -= polyBlep(wrapPhase(phase_ + 0.5), cyclesPerSample);
        phase_ += cyclesPerSample;
        if (phase_ >= 1.0)
            phase_ -= 1.0;
        return value;
    }

private:
    double phase_;
};

// Sine with its own phase accumulator, so a changing frequency never jumps.
class SineOscillator {
public:
    explicit SineOscillator(double phase = 0.0) : phase_(wrapPhase(phase)) {}

    double next(double cyclesPerSample) {
        const double value = std::sin(2.0 * std::numbers::pi * phase_);
        phase_ += cyclesPerSample;
        if (phase_ >= 1.0)
            phase_ -= 1.0;
        return value;
    }

private:
    double phase_;
};

inline double midiToHz(double midi) {
    return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0);
}

}  // namespace tess::songgen
