#pragma once

#include <cstdint>

#include "Score.h"
#include "StereoBuffer.h"

namespace tess::songgen {

// Where and how one note is drawn into its instrument's bus.
struct VoicePlacement {
    std::int64_t startFrame;  // frame of the bus at which the note starts (≥ 0)
    double holdSeconds;       // how long the note is held before its release
    std::uint64_t seed;       // the note's own noise stream
};

// Adds one note of any instrument to `bus`, cut at the bus's end.
void renderVoice(const NoteEvent& note, const VoicePlacement& placement, StereoBuffer& bus);

}  // namespace tess::songgen
