#pragma once

#include "audio/HopPowers.h"
#include "values/AudioFeatures.h"

#include <optional>
#include <vector>

namespace tess {

// One attack of the rhythm: when (seconds) and how strong (0…1).
struct Attack {
    double time = 0;
    float strength = 0;
    bool operator==(const Attack&) const = default;
};

// The whole-file rhythm analysis on a grid of hops (about 10 ms): attacks, momentum, the motion
// clock, band envelopes and swells. Immutable once built; lookups are cheap and thread-safe.
struct RhythmTimeline {
    std::vector<Attack> attacks;        // combined beat, mid and treble strength
    std::vector<Attack> trebleAttacks;  // treble attacks with their own strength
    double hopSeconds = 0.01;
    std::vector<float> momentum;        // per hop, at its end
    std::vector<double> motionTimes;    // per hop boundary; one more than hops, first 0
    std::vector<Float4> bandEnvelopes;  // per hop
    std::vector<float> swells;          // per hop

    struct Values {
        float pulse = 0;
        float momentum = 0;
        double beatMotionTime = 0;
        float treblePulse = 0;
        std::optional<double> trebleAttackTime;
    };
    struct Envelopes {
        Float4 envelopes{};
        float swell = 0;
    };

    std::size_t hopCount() const { return momentum.size(); }

    // Pulse, momentum, motion clock and treble values at time t (finite, not negative; anything
    // else gives zeros). The frame interval does not change the result.
    Values at(double t, double frameInterval = 1.0 / 60.0) const;
    // Band envelopes and swell at time t, interpolated between hops.
    Envelopes envelopes(double t) const;

    // Builds the timeline from the hop powers of a whole file.
    static RhythmTimeline build(const HopPowers& powers, double hopSeconds);
};

// The stages of the build, exposed so that each can be checked on its own.
namespace rhythm {

struct Onsets {
    std::vector<Attack> attacks;
    std::vector<Attack> trebleAttacks;
    std::vector<float> momentum;
};

Onsets pickOnsets(const std::vector<float>& bassPower, const std::vector<float>& midPower,
                  const std::vector<float>& treblePower, double hopSeconds);
std::vector<double> motionClock(const std::vector<float>& momentum, double hopSeconds);
// The level of each lane that counts as full scale: the 95th percentile of audible hops.
Float4 envelopeNormalisers(const std::vector<Float4>& bandPower);
std::vector<Float4> bandEnvelopes(const std::vector<Float4>& bandPower, double hopSeconds);
std::vector<float> swells(const std::vector<Attack>& attacks, std::size_t hops, double hopSeconds);

}  // namespace rhythm
}  // namespace tess
