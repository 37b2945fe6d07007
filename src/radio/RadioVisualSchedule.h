#pragma once

#include "audio/SongSegmentation.h"
#include "studio/StudioSegment.h"

#include <optional>
#include <vector>

namespace tess {

class RandomSource;

// Radio's visual plan of a song: one span per pair of consecutive section boundaries, each with
// a visualizer drawn from a bag of the pool's distinct scenes, so every scene shows once per
// refill and no scene follows itself, not even across a refill or after `previous`.
namespace RadioVisualSchedule {

std::vector<StudioSegment> make(const SongSegmentation& plan, const std::vector<int>& pool,
                                int bars, std::optional<int> previous, RandomSource& random);

}  // namespace RadioVisualSchedule

}  // namespace tess
