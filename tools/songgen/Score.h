#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tess::songgen {

enum class Instrument {
    Kick,
    Clap,
    Snare,
    ClosedHat,
    OpenHat,
    Crash,
    Riser,
    Impact,
    Bass,
    Pad,
    Arp,
    Lead,
    Bell,
};

inline constexpr int kInstrumentCount = static_cast<int>(Instrument::Bell) + 1;

// Kick, clap, snare and hats: the beat that a breakdown leaves out.
bool isDrum(Instrument instrument);
const char* instrumentName(Instrument instrument);

// One note or hit. Times are in beats from the start of the song.
struct NoteEvent {
    Instrument instrument;
    double beat;
    double lengthBeats;
    int midi;           // pitch for tonal instruments, 0 for the rest
    double velocity;    // 0…1
    double brightness;  // 0…1: filter opening for synths, unused by drums
    double pan;         // -1 (left) … 1 (right)
};

struct Section {
    std::string name;
    int firstBar;
    int bars;
};

struct Score {
    static constexpr int kSampleRate = 44100;
    static constexpr int kBeatsPerBar = 4;

    double bpm = 120.0;
    std::vector<Section> sections;
    std::vector<NoteEvent> events;  // ascending by beat

    int totalBars() const;
    double secondsPerBeat() const { return 60.0 / bpm; }
    double framesPerBeat() const { return kSampleRate * secondsPerBeat(); }
    double framesPerBar() const { return framesPerBeat() * kBeatsPerBar; }
    // The frame at which a beat position starts (rounded to the nearest frame).
    std::int64_t frameOfBeat(double beat) const;
    std::int64_t totalFrames() const;
    double durationSeconds() const { return totalBars() * kBeatsPerBar * secondsPerBeat(); }
};

// The song: A minor, 120 BPM, i–VI–III–VII, in six sections.
Score composeScore();

}  // namespace tess::songgen
