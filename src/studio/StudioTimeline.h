#pragma once

#include "studio/StudioSegment.h"
#include "visuals/RandomSource.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <vector>

namespace tess {

// The pure algorithms every user of a timeline relies on: which section is under a time, whether
// a list of sections is a well-formed timeline, and a random visualizer for every section. No
// state; safe on any thread.
namespace StudioTimeline {

inline constexpr std::size_t kMaxSections = 10000;
// How closely a section must start at the previous section's end, in seconds.
inline constexpr double kBoundaryTolerance = 0.001;
// The largest bar count: its fourfold (the beats) still fits a signed 64-bit integer.
inline constexpr std::int64_t kMaxBars = std::numeric_limits<std::int64_t>::max() / 4;

// The section under `time` in a list ordered by start: the last one starting at or before the
// time, 0 for an earlier time or a time that is not a number, and none only for an empty list.
// A binary search without allocation.
std::optional<int> index(double time, std::span<const StudioSegment> segments);

// Whether the list is a well-formed timeline: at most kMaxSections sections; each with finite
// bounds, 0 <= start < end, bars none or 1...kMaxBars and 0 <= scene < sceneCount; the first
// starting at exactly 0; each later one starting after the previous start and within
// kBoundaryTolerance of the previous end. An empty list is valid; a negative scene count
// accepts no section.
bool valid(std::span<const StudioSegment> segments, int sceneCount);

// A new scene for every section. `current` holds the sections' present scenes, `favorites` the
// scenes to prefer, `available` the scenes that may be chosen. None when there is no available
// scene, or when repeats are not allowed and there are fewer distinct available scenes than
// sections. Otherwise one entry per section: with enough scenes each is used at most once,
// favorites first; with repeats allowed and too few scenes, every scene is used once per round
// in a fresh random order. A section avoids its present scene and its neighbour's where it can.
std::optional<std::vector<int>> randomizedScenes(std::span<const int> current,
                                                 std::span<const int> favorites,
                                                 std::span<const int> available, bool allowRepeats,
                                                 RandomSource& random);

}  // namespace StudioTimeline

}  // namespace tess
