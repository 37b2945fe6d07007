/*
 * Two-integrator filter that produces low, band and high outputs from one input sample. setup
 * rewrites only the coefficients and leaves the integrator state alone, so it can be called
 * between samples to sweep the cutoff without resetting the sound.
 */
#pragma once

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tess::songgen {

// Trapezoidal (zero-delay feedback) state-variable filter: stays stable and smooth while its
// cutoff is swept every sample, which the risers and plucks do.
class StateVariableFilter {
public:
    struct Outputs {
        double low;
        double band;
        double high;
    };

    void setup(double cutoffHz, double q, double sampleRate) {
        // Keeps the tan argument at most π × 0.45, away from its pole at π/2; at 44.1 kHz the
        // cutoff range is 10 Hz to 19,845 Hz.
        const double cutoff = std::clamp(cutoffHz, 10.0, sampleRate * 0.45);
        const double g = std::tan(std::numbers::pi * cutoff / sampleRate);
        k_ = 1.0 / q;
        a1_ = 1.0 / (1.0 + g * (g + k_));
        a2_ = g * a1_;
        a3_ = g * a2_;
    }

    Outputs process(double v0) {
        const double v3 = v0 - ic2eq_;
        const double v1 = a1_ * ic1eq_ + a2_ * v3;
        const double v2 = ic2eq_ + a2_ * ic1eq_ + a3_ * v3;
        ic1eq_ = 2.0 * v1 - ic1eq_;
        ic2eq_ = 2.0 * v2 - ic2eq_;
        // The high-pass is what remains of the input after removing the damped band part and the
        // low part.
        return {v2, v1, v0 - k_ * v1 - v2};
    }

    double lowpass(double x) { return process(x).low; }
    double bandpass(double x) { return process(x).band; }
    double highpass(double x) { return process(x).high; }

private:
    double k_ = 1.0;
    double a1_ = 0.0;
    double a2_ = 0.0;
    double a3_ = 0.0;
    double ic1eq_ = 0.0;
    double ic2eq_ = 0.0;
};

}  // namespace tess::songgen
