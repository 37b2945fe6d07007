#pragma once

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tess::songgen {

// Attack-decay-sustain-release envelope evaluated from the time since note-on, so a voice can be
// rendered from any frame without carrying state. Every segment joins the next without a step:
// the attack is a raised cosine, decay and release are exponentials (time constants in seconds).
struct Adsr {
    double attack;
    double decay;
    double sustain;
    double release;

    double held(double t) const {
        if (t < attack)
            return 0.5 - 0.5 * std::cos(std::numbers::pi * t / attack);
        return sustain + (1.0 - sustain) * std::exp(-(t - attack) / decay);
    }

    // Level at time t of a note held for holdSeconds.
    double level(double t, double holdSeconds) const {
        if (t < 0.0)
            return 0.0;
        if (t < holdSeconds)
            return held(t);
        return held(holdSeconds) * std::exp(-(t - holdSeconds) / release);
    }

    // How long the voice must run: by then the release has fallen below -70 dB.
    double duration(double holdSeconds) const { return holdSeconds + 8.0 * release; }
};

// A linear fade over the last `fadeSeconds` of a voice of `durationSeconds`; multiplying by it
// guarantees that a voice ends at exactly zero, so cutting it off can never click.
inline double endFade(double t, double durationSeconds, double fadeSeconds = 0.01) {
    return std::clamp((durationSeconds - t) / fadeSeconds, 0.0, 1.0);
}

// Constant-power pan; position -1 (left) … 1 (right).
struct PanGains {
    double left;
    double right;
};

inline PanGains panGains(double position) {
    const double angle = (std::clamp(position, -1.0, 1.0) + 1.0) * std::numbers::pi / 4.0;
    return {std::cos(angle), std::sin(angle)};
}

}  // namespace tess::songgen
