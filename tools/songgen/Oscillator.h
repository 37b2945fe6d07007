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

// The phase of an oscillator in cycles, 0…1, advanced sample by sample, so a changing frequency
// never jumps.
class Phase {
public:
    explicit Phase(double phase = 0.0) : value_(wrapPhase(phase)) {}

    double value() const { return value_; }
    void advance(double cyclesPerSample) {
        value_ += cyclesPerSample;
        if (value_ >= 1.0)
            value_ -= 1.0;
    }

private:
    double value_;
};

// Band-limited sawtooth, -1…1, falling edge at phase 0.
class SawOscillator {
public:
    explicit SawOscillator(double phase = 0.0) : phase_(phase) {}

    double next(double cyclesPerSample) {
        const double p = phase_.value();
        const double value = 2.0 * p - 1.0 - polyBlep(p, cyclesPerSample);
        phase_.advance(cyclesPerSample);
        return value;
    }

private:
    Phase phase_;
};

// Band-limited square, -1…1.
class SquareOscillator {
public:
    explicit SquareOscillator(double phase = 0.0) : phase_(phase) {}

    double next(double cyclesPerSample) {
        const double p = phase_.value();
        double value = p < 0.5 ? 1.0 : -1.0;
        value += polyBlep(p, cyclesPerSample);
        value -= polyBlep(wrapPhase(p + 0.5), cyclesPerSample);
        phase_.advance(cyclesPerSample);
        return value;
    }

private:
    Phase phase_;
};

// Sine with its own phase accumulator, so a changing frequency never jumps.
class SineOscillator {
public:
    explicit SineOscillator(double phase = 0.0) : phase_(phase) {}

    double next(double cyclesPerSample) {
        const double value = std::sin(2.0 * std::numbers::pi * phase_.value());
        phase_.advance(cyclesPerSample);
        return value;
    }

private:
    Phase phase_;
};

inline double midiToHz(double midi) {
    return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0);
}

}  // namespace tess::songgen
