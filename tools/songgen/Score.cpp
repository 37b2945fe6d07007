/*
 * Builds a fixed song as a list of timed note events and converts beat positions to sample frames.
 * composeScore fills a Composer's Score with six sections, then calls one function per section.
 * Each section function writes events through Composer helpers, which place notes by bar and beat
 * and take pitches from a four-chord loop and an eight-bar melody table. Events are appended out
 * of time order and sorted by beat at the end, so callers receive them ascending. The free
 * functions and Score's frame arithmetic read only the score and the fixed tables.
 */
#include "Score.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tess::songgen {

// True for the five percussion hits; every other instrument, including crash, riser and impact,
// returns false.
bool isDrum(Instrument instrument) {
    switch (instrument) {
        case Instrument::Kick:
        case Instrument::Clap:
        case Instrument::Snare:
        case Instrument::ClosedHat:
        case Instrument::OpenHat:
            return true;
        default:
            return false;
    }
}

const char* instrumentName(Instrument instrument) {
    // Indexed by the enum's underlying value, so the thirteen names must stay in the enum's
    // declaration order, with the length that kInstrumentCount fixes.
    static constexpr std::array<const char*, kInstrumentCount> names = {
        "kick",   "clap", "snare", "closed hat", "open hat", "crash", "riser",
        "impact", "bass", "pad",   "arp",        "lead",     "bell"};
    return names[static_cast<std::size_t>(instrument)];
}

int Score::totalBars() const {
    // Takes the furthest section end rather than summing lengths, so overlapping or out-of-order
    // sections still work; with no sections the result is 0. For the composed song the Outro gives
    // 64 + 8 = 72.
    int bars = 0;
    for (const Section& s : sections)
        bars = std::max(bars, s.firstBar + s.bars);
    return bars;
}

std::int64_t Score::frameOfBeat(double beat) const {
    // At 120 BPM a beat is 22050 frames, so beat 1.5 gives frame 33075; rounding to nearest stops
    // fractional beats from drifting down.
    return std::llround(beat * framesPerBeat());
}

std::int64_t Score::totalFrames() const {
    // For the composed song: 72 bars × 4 beats = 288 beats, and 288 × 22050 = 6,350,400 frames.
    return frameOfBeat(totalBars() * kBeatsPerBar);
}

namespace {

// i–VI–III–VII in A minor, one chord per bar: Am, F, C, G.
struct Chord {
    int bassMidi;            // the root, lowest octave
    std::array<int, 4> pad;  // voicing with smooth voice leading
    std::array<int, 4> arp;  // chord tones an octave above the pad
};

// Each row is bassMidi, pad voicing, arp tones; the arp row repeats the pad's top note and adds
// the lower three an octave up, e.g. Am pad 57, 60, 64, 69 gives arp 69, 72, 76, 81.
constexpr std::array<Chord, 4> kProgression = {{
    {33, {57, 60, 64, 69}, {69, 72, 76, 81}},  // Am
    {29, {57, 60, 65, 69}, {69, 72, 77, 81}},  // F
    {36, {55, 60, 64, 67}, {67, 72, 76, 79}},  // C
    {31, {55, 59, 62, 67}, {67, 71, 74, 79}},  // G
}};

const Chord& chordOfBar(int bar) {
    // Bars cycle the progression by absolute bar number, not per section: bar 17 gives index 1,
    // the F chord. Every section here starts on a multiple of four, so each begins on Am.
    return kProgression[static_cast<std::size_t>(bar % 4)];
}

// The hook: eight bars over two turns of the progression, in sixteenths.
struct MelodyNote {
    int bar;
    int start16;
    int length16;
    int midi;
};

// A note's bar field, not its position in the array, decides where hook() plays it. Each bar's
// starts and lengths tile sixteen sixteenths, e.g. 0+3, 3+3, 6+4, 10+2, 12+4.
constexpr std::array<MelodyNote, 39> kHook = {{
    {0, 0, 3, 69}, {0, 3, 3, 72}, {0, 6, 4, 76}, {0, 10, 2, 74}, {0, 12, 4, 72},  // Am
    {1, 0, 3, 69}, {1, 3, 3, 72}, {1, 6, 4, 77}, {1, 10, 2, 76}, {1, 12, 4, 72},  // F
    {2, 0, 3, 67}, {2, 3, 3, 72}, {2, 6, 4, 76}, {2, 10, 2, 74}, {2, 12, 4, 76},  // C
    {3, 0, 3, 74}, {3, 3, 3, 71}, {3, 6, 6, 67}, {3, 12, 2, 71}, {3, 14, 2, 74},  // G
    {4, 0, 3, 69}, {4, 3, 3, 72}, {4, 6, 4, 76}, {4, 10, 2, 79}, {4, 12, 4, 76},  // Am
    {5, 0, 3, 72}, {5, 3, 3, 77}, {5, 6, 4, 81}, {5, 10, 2, 79}, {5, 12, 4, 77},  // F
    {6, 0, 3, 79}, {6, 3, 3, 76}, {6, 6, 4, 72}, {6, 10, 2, 74}, {6, 12, 4, 76},  // C
    {7, 0, 3, 74}, {7, 3, 3, 71}, {7, 6, 4, 74}, {7, 10, 6, 76},                  // G
}};

// Arpeggio: indices into the chord's four arp tones, one per sixteenth.
constexpr std::array<int, 16> kArpPattern = {0, 2, 1, 3, 2, 1, 3, 2, 0, 2, 1, 3, 2, 3, 1, 2};

// Collects events into score. Every helper takes an absolute bar and appends through add, so call
// order only affects the order of events that share a beat after the final stable sort.
class Composer {
public:
    Score score;

    void add(Instrument instrument, double beat, double length, int midi, double velocity,
             double brightness = 0.0, double pan = 0.0) {
        // Field order in the braces must match NoteEvent's declaration order: instrument, beat,
        // length, midi, velocity, brightness, pan.
        score.events.push_back({instrument, beat, length, midi, velocity, brightness, pan});
    }

    static double beatOf(int bar, double beatInBar = 0.0) {
        // Bar 3, beat 2.5 gives 3 × 4 + 2.5 = 14.5 beats from the song's start.
        return bar * Score::kBeatsPerBar + beatInBar;
    }

    void kicks(int bar) {
        for (int b = 0; b < 4; ++b)
            add(Instrument::Kick, beatOf(bar, b), 0.25, 0, 1.0);
    }

    void claps(int bar, double velocity = 1.0) {
        // Claps fall on beats 2 and 4 of the bar (offsets 1 and 3), nudged slightly left and then
        // right.
        add(Instrument::Clap, beatOf(bar, 1), 0.25, 0, velocity, 0.0, -0.05);
        add(Instrument::Clap, beatOf(bar, 3), 0.25, 0, velocity, 0.0, 0.05);
    }

    void offbeatHats(int bar, double velocity) {
        // Hats fall on each offbeat between the kicks: 0.5, 1.5, 2.5 and 3.5.
        for (int b = 0; b < 4; ++b)
            add(Instrument::ClosedHat, beatOf(bar, b + 0.5), 0.25, 0, velocity, 0.0, 0.25);
    }

    void sixteenthHats(int bar, double velocity) {
        // Accent follows the position within each beat, so the offbeat sixteenth is loudest: at
        // velocity 0.9 the four hits of a beat get 0.405, 0.54, 0.9 and 0.54.
        static constexpr std::array<double, 4> accents = {0.45, 0.6, 1.0, 0.6};
        for (int s = 0; s < 16; ++s)
            add(Instrument::ClosedHat, beatOf(bar, s * 0.25), 0.25, 0,
                velocity * accents[static_cast<std::size_t>(s % 4)], 0.0, 0.25);
    }

    void openHats(int bar, double velocity) {
        for (int b = 0; b < 4; ++b)
            add(Instrument::OpenHat, beatOf(bar, b + 0.5), 0.5, 0, velocity, 0.0, -0.2);
    }

    void offbeatBass(int bar, double brightness) {
        // One octave above the chord's root; all four notes of the bar use this same pitch.
        const int midi = chordOfBar(bar).bassMidi + 12;
        for (int b = 0; b < 4; ++b)
            add(Instrument::Bass, beatOf(bar, b + 0.5), 0.4, midi, 0.95, brightness);
    }

    // Three sixteenths after every kick, the octave on the last one of the bar.
    void rollingBass(int bar, double brightness) {
        const int midi = chordOfBar(bar).bassMidi + 12;
        // velocities[s - 1] maps sixteenths 2, 3 and 4 of each beat to 0.6, 1.0 and 0.75; the
        // downbeat itself is left to the kick.
        static constexpr std::array<double, 3> velocities = {0.6, 1.0, 0.75};
        for (int b = 0; b < 4; ++b) {
            for (int s = 1; s < 4; ++s) {
                // Only the last sixteenth of the bar (beat 3 + 0.75) jumps a further octave.
                const bool octave = b == 3 && s == 3;
                add(Instrument::Bass, beatOf(bar, b + s * 0.25), 0.22, octave ? midi + 12 : midi,
                    velocities[static_cast<std::size_t>(s - 1)], brightness);
            }
        }
    }

    void pad(int bar, double velocity, double brightness, double lengthBars = 1.0) {
        // Four notes, each held lengthBars bars from the bar's downbeat.
        padChord(chordOfBar(bar), bar, velocity, brightness, lengthBars);
    }

    void padChord(const Chord& chord, int bar, double velocity, double brightness,
                  double lengthBars) {
        for (int midi : chord.pad)
            add(Instrument::Pad, beatOf(bar), lengthBars * Score::kBeatsPerBar, midi, velocity,
                brightness);
    }

    void arp(int bar, double velocity, double brightness) {
        const Chord& chord = chordOfBar(bar);
        for (int s = 0; s < 16; ++s) {
            // Two-level lookup: the pattern picks a slot 0..3 and the chord supplies that slot's
            // pitch. For example, sixteenth 1 gives slot 2, which is 76 on Am.
            const int midi =
                chord.arp[static_cast<std::size_t>(kArpPattern[static_cast<std::size_t>(s)])];
            // Alternates sides every sixteenth: even steps go left at -0.35, odd ones right at
            // 0.35.
            add(Instrument::Arp, beatOf(bar, s * 0.25), 0.2, midi, velocity, brightness,
                s % 2 == 0 ? -0.35 : 0.35);
        }
    }

    // Plays hook bars [fromHookBar, fromHookBar + count) starting at `bar`.
    void hook(Instrument instrument, int bar, int fromHookBar, int count, int transpose,
              double velocity, double brightnessStart, double brightnessEnd) {
        for (const MelodyNote& n : kHook) {
            // Keeps only notes whose hook bar lies in the window; fromHookBar 0 with count 4 plays
            // bars 0–3, one turn of the progression.
            if (n.bar < fromHookBar || n.bar >= fromHookBar + count)
                continue;
            const int offset = n.bar - fromHookBar;
            // Brightness ramps linearly by bar, not by note. With count 8 the bar at offset 7 gets
            // progress 1.0 and so brightnessEnd; a single bar uses brightnessStart.
            const double progress = count > 1 ? static_cast<double>(offset) / (count - 1) : 0.0;
            const double brightness =
                brightnessStart + (brightnessEnd - brightnessStart) * progress;
            // Notes sound for 90% of their written length, leaving a gap: a 4-sixteenth note at
            // sixteenth 6 plays from beat 1.5 for 0.9 beats.
            add(instrument, beatOf(bar + offset, n.start16 * 0.25), n.length16 * 0.25 * 0.9,
                n.midi + transpose, velocity, brightness);
        }
    }

    void snareRoll(int bar, int hitsPerBar, double velocityStart, double velocityEnd) {
        for (int i = 0; i < hitsPerBar; ++i) {
            // The ramp stops one step short of velocityEnd: 8 hits from 0.3 to 0.45 end at 0.3 +
            // 0.15 × 7/8 ≈ 0.431.
            const double v = velocityStart + (velocityEnd - velocityStart) * i / hitsPerBar;
            // Hits spread evenly over the bar's four beats: 8 hits land every half beat, 32 every
            // eighth of a beat.
            add(Instrument::Snare, beatOf(bar, 4.0 * i / hitsPerBar), 0.1, 0, v);
        }
    }

    void crash(int bar) { add(Instrument::Crash, beatOf(bar), 8.0, 0, 1.0); }
    void impact(int bar) { add(Instrument::Impact, beatOf(bar), 4.0, 0, 1.0); }
    void riser(int bar, int bars) {
        // Length spans all the given bars, so the riser keeps building until the bar where it
        // ends.
        add(Instrument::Riser, beatOf(bar), bars * Score::kBeatsPerBar, 0, 1.0);
    }
};

void intro(Composer& c, int first) {
    for (int i = 0; i < 8; ++i) {
        const int bar = first + i;
        // Over the 8 bars pad velocity climbs from 0.55 to 0.83 and brightness from 0.12 to 0.54;
        // kicks and hats enter at the fifth bar.
        c.pad(bar, 0.55 + 0.04 * i, 0.12 + 0.06 * i);
        c.arp(bar, 0.55, 0.08 + 0.05 * i);
        if (i >= 4) {
            c.kicks(bar);
            c.offbeatHats(bar, 0.55 + 0.1 * (i - 4));
        }
    }
}

void buildUp(Composer& c, int first) {
    for (int i = 0; i < 8; ++i) {
        const int bar = first + i;
        c.pad(bar, 0.7, 0.55 + 0.04 * i);
        c.arp(bar, 0.6, 0.45 + 0.07 * i);
        // The last bar drops kicks, claps and bass, leaving pad, arp, snare roll and riser to lead
        // into the drop.
        if (i < 7) {
            c.kicks(bar);
            c.claps(bar, 0.8);
            c.offbeatBass(bar, 0.3 + 0.05 * i);
        }
        if (i < 4)
            c.offbeatHats(bar, 0.8);
        if (i >= 4 && i < 7)
            c.sixteenthHats(bar, 0.8);
    }
    // Roll density doubles toward the drop: 8, 8, 16, then 32 hits over the last four bars, with
    // velocity rising from 0.3 to near 1.0.
    c.snareRoll(first + 4, 8, 0.3, 0.45);
    c.snareRoll(first + 5, 8, 0.45, 0.6);
    c.snareRoll(first + 6, 16, 0.6, 0.8);
    c.snareRoll(first + 7, 32, 0.8, 1.0);
    c.riser(first, 8);
}

void drop(Composer& c, int first, bool second) {
    for (int i = 0; i < 16; ++i) {
        const int bar = first + i;
        c.kicks(bar);
        c.claps(bar);
        c.sixteenthHats(bar, 0.9);
        c.openHats(bar, second ? 0.9 : 0.75);
        c.rollingBass(bar, 0.75);
        c.pad(bar, 0.8, 0.75);
        c.arp(bar, 0.65, 0.85);
    }
    // The eight-bar hook plays twice to fill sixteen bars, and a crash opens each pass.
    for (int half = 0; half < 2; ++half) {
        const int bar = first + half * 8;
        c.crash(bar);
        c.hook(Instrument::Lead, bar, 0, 8, 0, 0.9, 0.8, 0.8);
        // The second drop doubles the lead an octave up at lower velocity.
        if (second)
            c.hook(Instrument::Lead, bar, 0, 8, 12, 0.4, 0.6, 0.6);
    }
    c.impact(first);
    if (second) {
        // A clap fill into the second half and into the outro.
        c.add(Instrument::Clap, Composer::beatOf(first + 7, 3.5), 0.25, 0, 0.7);
        c.add(Instrument::Clap, Composer::beatOf(first + 15, 3.5), 0.25, 0, 0.7);
        c.add(Instrument::Clap, Composer::beatOf(first + 15, 3.75), 0.25, 0, 0.85);
    }
}

void breakdown(Composer& c, int first) {
    for (int i = 0; i < 16; ++i) {
        const int bar = first + i;
        // Flat for the first eight bars, then 0 to 1 over bars 8–15: bar 15 gives (15 − 8) / 7 =
        // 1.
        const double rise = i < 8 ? 0.0 : (i - 8) / 7.0;
        c.pad(bar, 0.75 + 0.1 * rise, 0.4 + 0.4 * rise);
        if (i >= 8)
            c.arp(bar, 0.45 + 0.15 * rise, 0.2 + 0.6 * rise);
    }
    // The bell carries the hook over the quiet half; the lead takes it over the rising half,
    // opening from brightness 0.15 to 0.7.
    c.hook(Instrument::Bell, first, 0, 8, 0, 0.8, 0.0, 0.0);
    c.hook(Instrument::Lead, first + 8, 0, 8, 0, 0.75, 0.15, 0.7);
    // The four-bar riser covers bars 12–15 and ends exactly where the section ends.
    c.riser(first + 12, 4);
}

void outro(Composer& c, int first) {
    for (int i = 0; i < 8; ++i) {
        const int bar = first + i;
        // Parts drop out in stages: claps, open hats and bass after four bars, then kicks, hats,
        // pad and arp after six.
        if (i < 6) {
            c.kicks(bar);
            c.offbeatHats(bar, 0.8 - 0.08 * i);
            c.pad(bar, 0.7, 0.6 - 0.05 * i);
            c.arp(bar, 0.55, 0.7 - 0.1 * i);
        }
        if (i < 4) {
            c.claps(bar, 0.8);
            c.openHats(bar, 0.6);
            c.offbeatBass(bar, 0.5 - 0.08 * i);
        }
    }
    c.crash(first);
    // Only the first four hook bars, one turn of the progression.
    c.hook(Instrument::Bell, first, 0, 4, 0, 0.6, 0.0, 0.0);
    // The tonic rings out over the final two bars while the song fades.
    c.padChord(kProgression[0], first + 6, 0.7, 0.3, 2.0);
}

}  // namespace

Score composeScore() {
    Composer c;
    // 120 BPM, which the frame examples above assume.
    c.score.bpm = 120.0;
    // Section bars must match the first-bar arguments passed below. totalBars reads only these
    // sections and renderMix clamps its range to that total, so events past the last section's end
    // would not be rendered.
    c.score.sections = {
        {"Intro", 0, 8},       {"Build-up", 8, 8},      {"Drop", 16, 16},
        {"Breakdown", 32, 16}, {"Second drop", 48, 16}, {"Outro", 64, 8},
    };
    intro(c, 0);
    buildUp(c, 8);
    drop(c, 16, false);
    breakdown(c, 32);
    drop(c, 48, true);
    outro(c, 64);
    // Sorts by beat alone and is stable, so events at the same beat keep the order the section
    // functions added them. This gives the ascending order that Score::events declares.
    std::stable_sort(c.score.events.begin(), c.score.events.end(),
                     [](const NoteEvent& a, const NoteEvent& b) { return a.beat < b.beat; });
    return c.score;
}

}  // namespace tess::songgen
