#pragma once

#include "audio/RhythmTimeline.h"

#include <optional>
#include <vector>

namespace tess {

// Section boundaries in seconds (first 0, last the song's duration, ascending) and the detected
// tempo, if a reliable one was found.
struct SongSegmentation {
    std::vector<double> boundaries;
    std::optional<double> bpm;

    bool operator==(const SongSegmentation&) const = default;

    // Estimates the beat period and phase from the strong attacks and cuts the song into sections
    // of beatsPerSection beats (at least 1), each boundary pulled onto a nearby strong attack.
    static SongSegmentation plan(const std::vector<Attack>& attacks, std::size_t hops,
                                 double hopSeconds, double duration, int beatsPerSection);
};

}  // namespace tess
