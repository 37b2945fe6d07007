/*
 * Turns per-hop band powers into a rhythm timeline and samples it at any time. build() runs the
 * stages in order: pickOnsets yields attacks and momentum, motionClock integrates momentum into a
 * clock, bandEnvelopes normalises and smooths the bands, and swells spreads the attacks over the
 * hops that follow them. at() and envelopes() read the result: they binary-search the attack
 * lists, which pickOnsets emits in increasing time, and interpolate the per-hop arrays, where hop
 * i starts at i × hopSeconds.
 */
#include "audio/RhythmTimeline.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tess {
namespace rhythm {
namespace {

// Callers keep back ≤ j so the window stays in range; for example, back 2 at j = 5 averages hops 3
// to 5 and takes the square root.
float windowLevel(const std::vector<float>& power, std::size_t j, std::size_t back) {
    float sum = 0;
    for (std::size_t i = j - back; i <= j; ++i) {
        sum += power[i];
    }
    return std::sqrt(sum / static_cast<float>(back + 1));
}

// A hop index for a non-negative time, limited to [0, limit] before any integer conversion.
std::size_t hopIndex(double t, double hopSeconds, std::size_t limit) {
    const double p = t / hopSeconds;
    // Written as !(p > 0) so NaN and negative values return 0 before the cast.
    if (!(p > 0)) {
        return 0;
    }
    // Clamping before the cast keeps very large times from overflowing size_t.
    if (p >= static_cast<double>(limit)) {
        return limit;
    }
    return static_cast<std::size_t>(p);
}

}  // namespace

// Three detectors compare each hop's rise over the previous hop against baselines that follow the
// level. Bass, mid and treble each have their own minimum gap between onsets: 85, 75 and 35 ms.
Onsets pickOnsets(const std::vector<float>& bassPower, const std::vector<float>& midPower,
                  const std::vector<float>& treblePower, double hopSeconds) {
    Onsets out;
    const std::size_t hops = bassPower.size();
    out.momentum.reserve(hops);
    // Per-hop factors from time constants: with hopSeconds 0.01, momentum decays by about 0.986
    // each hop and baselines move about 4.4% toward the level.
    const float momentumDecay = static_cast<float>(std::exp(-hopSeconds / 0.7));
    const float follow = static_cast<float>(1.0 - std::exp(-hopSeconds / 0.22));
    // Minus infinity lets the first onset of each kind pass its gap test.
    constexpr double kNever = -std::numeric_limits<double>::infinity();
    float baseBass = 0, baseMid = 0, baseTreble = 0;
    float prevBass = 0, prevMid = 0, prevTreble = 0;
    double lastBeat = kNever, lastMid = kNever, lastTreble = kNever;
    float mom = 0;
    for (std::size_t j = 0; j < hops; ++j) {
        // min(j, 2) shortens the window over the first hops so it never starts before index 0.
        const float bass = windowLevel(bassPower, j, std::min<std::size_t>(j, 2));
        const float mid = windowLevel(midPower, j, std::min<std::size_t>(j, 2));
        const float treble = windowLevel(treblePower, j, std::min<std::size_t>(j, 1));
        const float rb = std::max(0.0f, bass - prevBass);
        const float rm = std::max(0.0f, mid - prevMid);
        const float rt = std::max(0.0f, treble - prevTreble);
        // The end of hop j moved 8 ms earlier and floored at 0; with hopSeconds 0.01, hop 0 gives
        // 0.002.
        const double t = std::max(0.0, static_cast<double>(j + 1) * hopSeconds - 0.008);

        float strength = 0;
        // Bass needs its rise above both 0.0012 and 20% of its baseline, a level 30% over the
        // baseline, and 85 ms since the last bass onset. Strength is the rise against 65% of the
        // baseline, capped at 1; with a zero baseline the divisor is 0.003.
        if (rb > std::max(0.0012f, 0.2f * baseBass) && bass > 1.3f * baseBass &&
            t - lastBeat > 0.085) {
            strength = std::max(strength, std::min(1.0f, rb / std::max(0.003f, 0.65f * baseBass)));
            lastBeat = t;
        }
        // Mid also requires treble to be at least 8% of the mid level, and never below 0.001.
        if (rm > std::max(0.0025f, 0.32f * baseMid) && mid > 1.5f * baseMid &&
            treble > std::max(0.001f, 0.08f * mid) && t - lastMid > 0.075) {
            strength = std::max(strength, std::min(1.0f, rm / std::max(0.005f, 0.8f * baseMid)));
            lastMid = t;
        }
        // A treble onset needs its rise to exceed a tenth of the bass rise. It is stored in
        // trebleAttacks at full strength, but adds only 0.42 of that to the combined strength.
        if (rt > std::max(0.001f, 0.4f * baseTreble) && treble > 1.5f * baseTreble &&
            rt > 0.1f * rb && t - lastTreble > 0.035) {
            const float st = std::min(1.0f, rt / std::max(0.0015f, 0.8f * baseTreble));
            lastTreble = t;
            out.trebleAttacks.push_back({t, st});
            strength = std::max(strength, 0.42f * st);
        }
        // Only strengths above 0.08 become attacks, but every strength feeds momentum.
        if (strength > 0.08f) {
            out.attacks.push_back({t, strength});
        }
        // Even an attack too faint to list keeps the rhythm busy.
        mom = std::min(1.0f, mom * momentumDecay + 0.24f * strength);
        out.momentum.push_back(mom);

        // Baselines move only after detection, so each hop is tested against the baseline from
        // before it.
        baseBass += (bass - baseBass) * follow;
        baseMid += (mid - baseMid) * follow;
        baseTreble += (treble - baseTreble) * follow;
        prevBass = bass;
        prevMid = mid;
        prevTreble = treble;
    }
    return out;
}

// times[k] is the sum of hopSeconds × momentum over the first k hops, with one more entry than
// hops. With hop 0.01 and momentum 0.5, 1 the clock is 0, 0.005, 0.015.
std::vector<double> motionClock(const std::vector<float>& momentum, double hopSeconds) {
    std::vector<double> times;
    times.reserve(momentum.size() + 1);
    times.push_back(0.0);
    for (const float m : momentum) {
        times.push_back(times.back() + hopSeconds * static_cast<double>(m));
    }
    return times;
}

// For each lane, the 95th percentile of amplitudes above 0.0001 becomes the normaliser; a lane
// with no such amplitude gets 1.
Float4 envelopeNormalisers(const std::vector<Float4>& bandPower) {
    Float4 normalisers{};
    std::vector<float> audible;
    audible.reserve(bandPower.size());
    for (std::size_t lane = 0; lane < 4; ++lane) {
        audible.clear();
        for (const auto& power : bandPower) {
            // NaN power also fails power > 0 and becomes 0.
            const float level = power[lane] > 0 ? std::sqrt(power[lane]) : 0.0f;
            // The filter comes before the sort, so nothing unordered ever reaches it.
            if (level > 0.0001f) {
                audible.push_back(level);
            }
        }
        if (audible.empty()) {
            normalisers[lane] = 1.0f;
            continue;
        }
        std::sort(audible.begin(), audible.end());
        const std::size_t n = audible.size();
        // With 20 values the index is 19, the loudest; with 100 it is 95. The min guards the top
        // end.
        const auto index = std::min(n - 1, static_cast<std::size_t>(0.95 * static_cast<double>(n)));
        normalisers[lane] = std::max(0.0001f, audible[index]);
    }
    return normalisers;
}

// Each amplitude is divided by its lane's normaliser, capped at 1.15 and scaled by 0.87, so a
// capped level is about 1.0. It is then followed with an 18 ms attack and a 95 ms release.
std::vector<Float4> bandEnvelopes(const std::vector<Float4>& bandPower, double hopSeconds) {
    const Float4 norm = envelopeNormalisers(bandPower);
    const float attack = static_cast<float>(1.0 - std::exp(-hopSeconds / 0.018));
    const float release = static_cast<float>(1.0 - std::exp(-hopSeconds / 0.095));
    std::vector<Float4> out;
    out.reserve(bandPower.size());
    Float4 e{};
    for (const auto& power : bandPower) {
        for (std::size_t lane = 0; lane < 4; ++lane) {
            const float level = power[lane] > 0 ? std::sqrt(power[lane]) : 0.0f;
            const float v = std::min(level / norm[lane], 1.15f) * 0.87f;
            e[lane] += (v - e[lane]) * (v > e[lane] ? attack : release);
        }
        out.push_back(e);
    }
    return out;
}

// Each attack paints its strength over about 0.35 s from its own hop, decaying with a 65 ms
// constant. The attack's own hop, which starts at or before the attack, gets full strength. The
// maximum per hop is then smoothed with a 20 ms rise and a 0.25 s fall.
std::vector<float> swells(const std::vector<Attack>& attacks, std::size_t hops, double hopSeconds) {
    std::vector<float> raw(hops, 0.0f);
    const auto span = static_cast<std::size_t>(std::floor(0.35 / hopSeconds));
    for (const Attack& attack : attacks) {
        const std::size_t k0 = hopIndex(attack.time, hopSeconds, hops);
        // Painting stops at the last hop.
        const std::size_t k1 = std::min(k0 + span, hops);
        for (std::size_t k = k0; k < k1; ++k) {
            const double d = static_cast<double>(k) * hopSeconds - attack.time;
            const float contribution =
                d < 0 ? attack.strength
                      : attack.strength * static_cast<float>(std::exp(-d / 0.065));
            raw[k] = std::max(raw[k], contribution);
        }
    }
    const float rise = static_cast<float>(1.0 - std::exp(-hopSeconds / 0.02));
    const float fall = static_cast<float>(1.0 - std::exp(-4.0 * hopSeconds));
    std::vector<float> out;
    out.reserve(hops);
    float w = 0;
    for (const float r : raw) {
        w += (r - w) * (w < r ? rise : fall);
        out.push_back(w);
    }
    return out;
}

}  // namespace rhythm

// The order matters: motionClock needs momentum and swells needs attacks, with one swell value per
// momentum entry.
RhythmTimeline RhythmTimeline::build(const HopPowers& powers, double hopSeconds) {
    RhythmTimeline timeline;
    timeline.hopSeconds = hopSeconds;
    auto onsets = rhythm::pickOnsets(powers.bass, powers.mid, powers.treble, hopSeconds);
    timeline.attacks = std::move(onsets.attacks);
    timeline.trebleAttacks = std::move(onsets.trebleAttacks);
    timeline.momentum = std::move(onsets.momentum);
    timeline.motionTimes = rhythm::motionClock(timeline.momentum, hopSeconds);
    timeline.bandEnvelopes = rhythm::bandEnvelopes(powers.bands, hopSeconds);
    timeline.swells = rhythm::swells(timeline.attacks, timeline.momentum.size(), hopSeconds);
    return timeline;
}

RhythmTimeline::Values RhythmTimeline::at(double t, double /*frameInterval*/) const {
    Values out;
    // Negative, NaN or infinite times give default values.
    if (!std::isfinite(t) || t < 0) {
        return out;
    }
    const auto byTime = [](const Attack& a, double time) { return a.time <= time; };
    // Attacks at or before t end where the first later one begins.
    auto end = std::partition_point(attacks.begin(), attacks.end(),
                                    [&](const Attack& a) { return byTime(a, t); });
    // Walks back from the latest attack at or before t and stops at the first one older than 0.32
    // s, since every earlier one is older still. For example, strength 1 at age 0.065 gives a
    // pulse of about 0.37.
    for (auto it = end; it != attacks.begin();) {
        --it;
        const double age = t - it->time;
        if (age > 0.32) {
            break;
        }
        out.pulse = std::max(out.pulse, it->strength * static_cast<float>(std::exp(-age / 0.065)));
    }
    auto trebleEnd = std::partition_point(trebleAttacks.begin(), trebleAttacks.end(),
                                          [&](const Attack& a) { return byTime(a, t); });
    // treblePulse holds the latest treble attack's full strength for 100 ms and then drops to 0;
    // trebleAttackTime keeps that attack's time either way.
    if (trebleEnd != trebleAttacks.begin()) {
        const Attack& latest = *(trebleEnd - 1);
        out.trebleAttackTime = latest.time;
        out.treblePulse = t - latest.time < 0.1 ? latest.strength : 0.0f;
    }
    const std::size_t hops = hopCount();
    if (hops == 0) {
        return out;
    }
    const double position = t / hopSeconds;
    // Past the end, p is hops and i is hops − 1, so beatMotionTime stops at motionTimes[hops], the
    // clock's final value.
    const double p = std::min(position, static_cast<double>(hops));
    const auto i = static_cast<std::size_t>(std::min(p, static_cast<double>(hops - 1)));
    out.momentum = momentum[i];
    out.beatMotionTime = motionTimes[i] + hopSeconds * static_cast<double>(momentum[i]) *
                                              (p - static_cast<double>(i));
    return out;
}

RhythmTimeline::Envelopes RhythmTimeline::envelopes(double t) const {
    Envelopes out;
    const std::size_t hops = hopCount();
    // A timeline whose envelope count differs from its hop count returns defaults.
    if (hops == 0 || bandEnvelopes.size() != hops || !std::isfinite(t) || t < 0) {
        return out;
    }
    // Linear interpolation between hops i and i + 1: t = 2.5 hops gives i = 2 and f = 0.5. At the
    // last hop j equals i and f is 0.
    const double p = std::min(t / hopSeconds, static_cast<double>(hops - 1));
    const auto i = static_cast<std::size_t>(p);
    const std::size_t j = std::min(i + 1, hops - 1);
    const float f = static_cast<float>(p - static_cast<double>(i));
    for (std::size_t lane = 0; lane < 4; ++lane) {
        out.envelopes[lane] =
            bandEnvelopes[i][lane] + (bandEnvelopes[j][lane] - bandEnvelopes[i][lane]) * f;
    }
    out.swell = swells[i] + (swells[j] - swells[i]) * f;
    return out;
}

}  // namespace tess
