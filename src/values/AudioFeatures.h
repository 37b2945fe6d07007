#pragma once

#include <array>
#include <optional>

namespace tess {

// Four single-precision lanes, one per analysis band (below 123 Hz, 123–552 Hz, 552–2960 Hz,
// above 2960 Hz).
using Float4 = std::array<float, 4>;

// The audio analysis at one instant, as every visual consumer reads it. It travels whole, from
// the analyser through the audio controller and the render parameters to the frame encoder and
// the export; nobody unpacks it into loose fields.
struct AudioFeatures {
    static constexpr int kBandCount = 32;

    std::array<float, kBandCount> bands{};
    float pulse = 0;
    float momentum = 0;
    double beatMotionTime = 0;
    float treblePulse = 0;
    std::optional<double> trebleAttackTime;
    Float4 envelopes{};
    float swell = 0;

    // No audio: every level zero, no treble attack yet.
    static AudioFeatures silence() { return AudioFeatures{}; }

    bool operator==(const AudioFeatures&) const = default;
};

}  // namespace tess
