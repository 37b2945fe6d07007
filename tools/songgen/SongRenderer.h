#pragma once

#include <cstdint>

#include "Score.h"
#include "StereoBuffer.h"

namespace tess::songgen {

inline constexpr std::uint64_t kDefaultSeed = 0x7E55A1u;

// Bars [firstBar, endBar) of the score. Notes that start before firstBar are left out and the
// effects start from silence, so an excerpt is reproducible on its own.
struct BarRange {
    int firstBar;
    int endBar;
};

// Renders the unmastered mix: every note into its instrument's bus, the pad chorus, sends to the
// shared echo and room, side-chain pumping from the kick, and the fade over the song's last bars.
// The same score, range and seed always give the same samples.
StereoBuffer renderMix(const Score& score, BarRange range, std::uint64_t seed = kDefaultSeed);

}  // namespace tess::songgen
