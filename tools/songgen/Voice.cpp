/*
 * Synthesizes single notes into an instrument bus. renderVoice picks a per-instrument function,
 * which builds fresh oscillators, filters and noise generators seeded from the placement and
 * chooses a duration. It then hands renderFrames a lambda that returns one stereo frame for a time
 * t. The lambdas advance oscillator phase and filter state on every call, so they rely on
 * renderFrames calling them once per frame in increasing order. Every voice adds into the bus, so
 * overlapping notes sum.
 */
#include "Voice.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "Envelope.h"
#include "Oscillator.h"
#include "Random.h"
#include "StateVariableFilter.h"

namespace tess::songgen {
namespace {

constexpr double kRate = Score::kSampleRate;

// Calls sample(t) -> {left, right} for every frame of a voice lasting `duration` seconds.
template <class SampleFn>
void renderFrames(StereoBuffer& bus, std::int64_t start, double duration, SampleFn&& sample) {
    // Rounds the length up so a voice never ends short: a 0.6 s kick covers 26,460 frames.
    const auto count = static_cast<std::int64_t>(std::ceil(duration * kRate));
    // Voices that run past the bus end are cut off; frames before 0 are skipped, while t still
    // counts from the note's own start.
    const auto end = std::min<std::int64_t>(start + count, static_cast<std::int64_t>(bus.frames()));
    for (std::int64_t frame = std::max<std::int64_t>(start, 0); frame < end; ++frame) {
        const double t = static_cast<double>(frame - start) / kRate;
        const auto [l, r] = sample(t);
        bus.add(static_cast<std::size_t>(frame), l, r);
    }
}

struct Frame {
    double left;
    double right;
};

Frame panned(double x, double pan) {
    const PanGains g = panGains(pan);
    return {x * g.left, x * g.right};
}

// Linear rise from 0 to 1 over the given seconds; callers pass sub-millisecond values so each
// onset starts from silence.
double attackRamp(double t, double seconds) {
    return std::min(1.0, t / seconds);
}

void kick(const NoteEvent& n, const VoicePlacement& p, StereoBuffer& bus) {
    constexpr double duration = 0.6;
    SineOscillator body;
    Random noise(p.seed);
    StateVariableFilter clickFilter;
    clickFilter.setup(3500.0, 0.8, kRate);
    renderFrames(bus, p.startFrame, duration, [&](double t) {
        // Pitch drops from 426 Hz at t = 0 to a 46 Hz body, through a fast 4 ms and a slower 32 ms
        // sweep.
        const double freq = 46.0 + 120.0 * std::exp(-t / 0.032) + 260.0 * std::exp(-t / 0.004);
        const double amp = attackRamp(t, 0.0008) * std::exp(-t / 0.13) * endFade(t, duration, 0.04);
        // tanh saturation normalised by tanh(1.8), so a full-amplitude sine still peaks at 1.
        const double thump = std::tanh(1.8 * body.next(freq / kRate) * amp) / std::tanh(1.8);
        // Band-passed noise decaying within about 3 ms adds a short transient at the onset.
        const double click = clickFilter.bandpass(noise.bipolar()) * std::exp(-t / 0.003) * 0.5;
        const double x = 0.55 * n.velocity * (thump + click * attackRamp(t, 0.0005));
        return Frame{x, x};
    });
}

void clap(const NoteEvent& n, const VoicePlacement& p, StereoBuffer& bus) {
    constexpr double duration = 0.4;
    Random noise(p.seed);
    StateVariableFilter band;
    band.setup(1400.0, 1.1, kRate);
    StateVariableFilter air;
    air.setup(5000.0, 0.7, kRate);
    renderFrames(bus, p.startFrame, duration, [&](double t) {
        double env = 0.0;
        // Three bursts at 0, 10 and 21 ms, each with a 0.5 ms rise and a 5 ms decay. Taking the
        // maximum rather than the sum keeps overlapping bursts from stacking.
        for (double burst : {0.0, 0.010, 0.021}) {
            if (t >= burst)
                env = std::max(env, attackRamp(t - burst, 0.0005) * std::exp(-(t - burst) / 0.005));
        }
        // From 28 ms a longer tail at 0.8, decaying over 85 ms, takes over.
        if (t >= 0.028)
            env = std::max(env, 0.8 * std::exp(-(t - 0.028) / 0.085));
        const double w = noise.bipolar();
        // The same noise sample feeds both filters, so the body and the air stay correlated.
        const double x =
            (band.bandpass(w) * 1.6 + air.highpass(w) * 0.25) * env * endFade(t, duration);
        return panned(0.7 * n.velocity * x, n.pan);
    });
}

void snare(const NoteEvent& n, const VoicePlacement& p, StereoBuffer& bus) {
    constexpr double duration = 0.3;
    Random noise(p.seed);
    SineOscillator body;
    StateVariableFilter hp;
    hp.setup(1800.0, 0.7, kRate);
    renderFrames(bus, p.startFrame, duration, [&](double t) {
        const double a = attackRamp(t, 0.0007) * endFade(t, duration, 0.02);
        const double tone =
            body.next((180.0 + 40.0 * std::exp(-t / 0.01)) / kRate) * std::exp(-t / 0.045);
        const double rattle = hp.highpass(noise.bipolar()) * std::exp(-t / 0.07);
        const double x = 0.3 * n.velocity * a * (0.5 * tone + 0.8 * rattle);
        // Placed at a fixed pan of 0.1; the note's own pan is not read.
        return panned(x, 0.1);
    });
}

void hat(const NoteEvent& n, const VoicePlacement& p, StereoBuffer& bus, bool open) {
    // Open hats decay about six times more slowly (0.16 s against 0.028 s) and last up to 0.9 s.
    const double decay = open ? 0.16 : 0.028;
    const double duration = open ? 0.9 : 0.2;
    Random noise(p.seed);
    StateVariableFilter hp;
    hp.setup(7500.0, 0.8, kRate);
    StateVariableFilter sheen;
    sheen.setup(11000.0, 1.5, kRate);
    renderFrames(bus, p.startFrame, duration, [&](double t) {
        const double w = noise.bipolar();
        const double env =
            attackRamp(t, 0.0006) * std::exp(-t / decay) * endFade(t, duration, 0.02);
        const double x = (hp.highpass(w) + 0.6 * sheen.bandpass(w)) * env;
        return panned((open ? 0.15 : 0.2) * n.velocity * x, n.pan);
    });
}

void crash(const NoteEvent& n, const VoicePlacement& p, StereoBuffer& bus) {
    constexpr double duration = 3.5;
    // Separate noise streams per channel, seeded differently, make the two sides uncorrelated.
    Random noiseL(p.seed);
    Random noiseR(mixSeed(p.seed, 1));
    std::array<StateVariableFilter, 2> hp;
    for (auto& f : hp)
        f.setup(4200.0, 0.6, kRate);
    renderFrames(bus, p.startFrame, duration, [&](double t) {
        const double env = attackRamp(t, 0.001) * std::exp(-t / 0.8) * endFade(t, duration, 0.2);
        const double g = 0.12 * n.velocity * env;
        return Frame{g * hp[0].highpass(noiseL.bipolar()), g * hp[1].highpass(noiseR.bipolar())};
    });
}

// Noise through a band-pass that sweeps from 250 Hz to 9 kHz while it grows; the two channels get
// their own noise so the swell fills the stereo field.
void riser(const NoteEvent& n, const VoicePlacement& p, StereoBuffer& bus) {
    const double duration = p.holdSeconds;
    Random noiseL(p.seed);
    Random noiseR(mixSeed(p.seed, 1));
    std::array<StateVariableFilter, 2> band;
    renderFrames(bus, p.startFrame, duration, [&](double t) {
        // progress squared shapes both sweep and level: the cutoff is about 612 Hz halfway (250 ×
        // 36^0.25), and the gain there is a quarter of its final value.
        const double progress = t / duration;
        const double cutoff = 250.0 * std::pow(36.0, progress * progress);
        // Recomputes the coefficients every sample; the filters keep their state across setup
        // calls.
        for (auto& f : band)
            f.setup(cutoff, 2.5, kRate);
        const double g = 0.15 * n.velocity * progress * progress * endFade(t, duration, 0.05);
        return Frame{g * band[0].bandpass(noiseL.bipolar()),
                     g * band[1].bandpass(noiseR.bipolar())};
    });
}

void impact(const NoteEvent& n, const VoicePlacement& p, StereoBuffer& bus) {
    constexpr double duration = 2.0;
    SineOscillator boom;
    renderFrames(bus, p.startFrame, duration, [&](double t) {
        // Pitch glides from 62 Hz down toward 32 Hz.
        const double freq = 32.0 + 30.0 * std::exp(-t / 0.35);
        const double env = attackRamp(t, 0.003) * std::exp(-t / 0.45) * endFade(t, duration, 0.1);
        const double x = 0.35 * n.velocity * env * boom.next(freq / kRate);
        return Frame{x, x};
    });
}

void bass(const NoteEvent& n, const VoicePlacement& p, StereoBuffer& bus) {
    const Adsr adsr{0.003, 0.12, 0.7, 0.03};
    const double duration = adsr.duration(p.holdSeconds);
    const double f = midiToHz(n.midi);
    SawOscillator saw;
    SineOscillator sub;
    StateVariableFilter lp;
    renderFrames(bus, p.startFrame, duration, [&](double t) {
        // The opening follows brightness and a 60 ms decay: brightness 0.75 starts at 1452.5 Hz
        // and settles near 327.5 Hz.
        const double cutoff = 140.0 + n.brightness * (250.0 + 1500.0 * std::exp(-t / 0.06));
        lp.setup(cutoff, 1.0, kRate);
        // The sub sine sits an octave below the saw.
        const double tone = lp.lowpass(saw.next(f / kRate)) * 0.7 + sub.next(f * 0.5 / kRate) * 0.5;
        const double x =
            0.4 * n.velocity * adsr.level(t, p.holdSeconds) * endFade(t, duration) * tone;
        return Frame{x, x};
    });
}

// Five detuned saws per note spread across the stereo field, each side through its own low-pass.
void pad(const NoteEvent& n, const VoicePlacement& p, StereoBuffer& bus) {
    const Adsr adsr{0.25, 0.6, 0.8, 0.5};
    const double duration = adsr.duration(p.holdSeconds);
    const double f = midiToHz(n.midi);
    static constexpr std::array<double, 5> detuneCents = {-13.0, -6.0, 0.0, 6.5, 12.5};
    static constexpr std::array<double, 5> pans = {-0.9, 0.45, 0.0, -0.45, 0.9};
    Random phases(p.seed);
    std::array<SawOscillator, 5> saws;
    std::array<double, 5> increments{};
    std::array<PanGains, 5> gains{};
    for (std::size_t i = 0; i < saws.size(); ++i) {
        // Random start phases per saw keep the five oscillators from lining up at each note's
        // start.
        saws[i] = SawOscillator(phases.unit());
        // Converts cents to a frequency ratio: −13 cents gives 2^(−13/1200) ≈ 0.9925 of the pitch.
        increments[i] = f * std::pow(2.0, detuneCents[i] / 1200.0) / kRate;
        gains[i] = panGains(pans[i]);
    }
    std::array<StateVariableFilter, 2> lp;
    for (auto& filter : lp)
        filter.setup(350.0 + n.brightness * 3800.0, 0.75, kRate);
    renderFrames(bus, p.startFrame, duration, [&](double t) {
        double l = 0.0;
        double r = 0.0;
        for (std::size_t i = 0; i < saws.size(); ++i) {
            const double s = saws[i].next(increments[i]);
            l += s * gains[i].left;
            r += s * gains[i].right;
        }
        const double g = 0.05 * n.velocity * adsr.level(t, p.holdSeconds) * endFade(t, duration);
        return Frame{g * lp[0].lowpass(l), g * lp[1].lowpass(r)};
    });
}

void arp(const NoteEvent& n, const VoicePlacement& p, StereoBuffer& bus) {
    const Adsr adsr{0.002, 0.09, 0.0, 0.05};
    const double duration = adsr.duration(p.holdSeconds);
    const double f = midiToHz(n.midi);
    SquareOscillator square;
    SawOscillator saw(0.25);
    StateVariableFilter lp;
    renderFrames(bus, p.startFrame, duration, [&](double t) {
        // At brightness 0.85, as in the drop, the cutoff opens to 300 + 0.85 × 5200 = 4720 Hz at
        // the onset and settles toward 895 Hz.
        const double cutoff = 300.0 + n.brightness * (700.0 + 4500.0 * std::exp(-t / 0.08));
        lp.setup(cutoff, 1.4, kRate);
        const double tone = lp.lowpass(0.55 * square.next(f / kRate) + 0.45 * saw.next(f / kRate));
        const double x =
            0.17 * n.velocity * adsr.level(t, p.holdSeconds) * endFade(t, duration) * tone;
        return panned(x, n.pan);
    });
}

// Two saws a few cents apart on either side plus a square an octave below, with a delayed vibrato.
void lead(const NoteEvent& n, const VoicePlacement& p, StereoBuffer& bus) {
    const Adsr adsr{0.004, 0.25, 0.75, 0.12};
    const double duration = adsr.duration(p.holdSeconds);
    const double f = midiToHz(n.midi);
    SawOscillator sawL(0.1);
    SawOscillator sawR(0.6);
    SquareOscillator sub;
    SineOscillator vibrato;
    std::array<StateVariableFilter, 2> lp;
    const PanGains left = panGains(-0.35);
    const PanGains right = panGains(0.35);
    renderFrames(bus, p.startFrame, duration, [&](double t) {
        // No vibrato for the first 0.2 s, then it deepens to 0.12 semitones by 0.5 s.
        const double depth = 0.12 * std::clamp((t - 0.2) / 0.3, 0.0, 1.0);
        // Converts depth in semitones to a frequency ratio; at full depth the pitch swings about
        // ±0.7%.
        const double bend = std::pow(2.0, depth * vibrato.next(5.5 / kRate) / 12.0);
        const double cutoff = 700.0 + n.brightness * (2200.0 + 3000.0 * std::exp(-t / 0.18));
        for (auto& filter : lp)
            filter.setup(cutoff, 0.8, kRate);
        // The left and right saws sit about ±0.4% off pitch, so the two beat slowly against each
        // other.
        const double a = sawL.next(f * bend * 1.004 / kRate);
        const double b = sawR.next(f * bend * 0.996 / kRate);
        // The square runs at half frequency, an octave below, and feeds both sides equally.
        const double c = 0.35 * sub.next(f * bend * 0.5 / kRate);
        const double l = lp[0].lowpass(a * left.left + b * right.left + c * 0.7);
        const double r = lp[1].lowpass(a * left.right + b * right.right + c * 0.7);
        const double g = 0.18 * n.velocity * adsr.level(t, p.holdSeconds) * endFade(t, duration);
        return Frame{g * l, g * r};
    });
}

// Additive bell: a few sine partials, the higher ones dying sooner; nothing above 3 kHz.
void bell(const NoteEvent& n, const VoicePlacement& p, StereoBuffer& bus) {
    // Lasts the note's length plus two seconds so the partials can ring out.
    const double duration = p.holdSeconds + 2.0;
    const double f = midiToHz(n.midi);
    struct Partial {
        double ratio;
        double amplitude;
        double decay;
    };
    static constexpr std::array<Partial, 4> partials = {
        {{1.0, 1.0, 1.1}, {2.0, 0.45, 0.5}, {3.0, 0.2, 0.25}, {4.0, 0.12, 0.15}}};
    std::array<SineOscillator, 4> oscillators;
    renderFrames(bus, p.startFrame, duration, [&](double t) {
        double x = 0.0;
        for (std::size_t i = 0; i < partials.size(); ++i)
            x += partials[i].amplitude * std::exp(-t / partials[i].decay) *
                 oscillators[i].next(f * partials[i].ratio / kRate);
        // Applies overall level, a 2 ms attack and a 0.3 s fade at the end of the tail.
        x *= 0.08 * n.velocity * attackRamp(t, 0.002) * endFade(t, duration, 0.3);
        return Frame{x, x};
    });
}

}  // namespace

// Each instrument value has its own case; open and closed hats share one function, chosen by a
// flag.
void renderVoice(const NoteEvent& note, const VoicePlacement& placement, StereoBuffer& bus) {
    switch (note.instrument) {
        case Instrument::Kick:
            return kick(note, placement, bus);
        case Instrument::Clap:
            return clap(note, placement, bus);
        case Instrument::Snare:
            return snare(note, placement, bus);
        case Instrument::ClosedHat:
            return hat(note, placement, bus, false);
        case Instrument::OpenHat:
            return hat(note, placement, bus, true);
        case Instrument::Crash:
            return crash(note, placement, bus);
        case Instrument::Riser:
            return riser(note, placement, bus);
        case Instrument::Impact:
            return impact(note, placement, bus);
        case Instrument::Bass:
            return bass(note, placement, bus);
        case Instrument::Pad:
            return pad(note, placement, bus);
        case Instrument::Arp:
            return arp(note, placement, bus);
        case Instrument::Lead:
            return lead(note, placement, bus);
        case Instrument::Bell:
            return bell(note, placement, bus);
    }
}

}  // namespace tess::songgen
