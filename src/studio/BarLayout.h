#pragma once

#include "audio/SongSegmentation.h"
#include "studio/StudioSegment.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace tess {

// The bar arithmetic of the timeline: derived bar counts and laying sections out again along the
// bar lines of a beat grid (the section plan for 4 beats, one boundary per bar).
namespace BarLayout {

// A grid must end this close to the timeline's end to be used.
inline constexpr double kEndTolerance = 0.05;

// The tempo bar counts are derived with: the detected one when it is finite and positive, else
// 120 beats per minute.
double tempo(std::optional<double> bpm);

// The bars of a stretch of `seconds` at `bpm` (4 beats per bar), rounded half away from zero and
// clamped to 1...2^61 in floating point before the conversion, so no value is out of range; a
// length that is not a number gives 2^61, one past the largest accepted count.
std::int64_t derivedBars(double seconds, std::optional<double> bpm);

// At least two boundaries, the first exactly 0, all finite and strictly increasing, the last
// within kEndTolerance of `timelineEnd`.
bool usableGrid(std::span<const double> boundaries, double timelineEnd);

// The index of the boundary nearest `time`; the earlier one on a tie.
std::size_t nearestBoundary(std::span<const double> boundaries, double time);

// Lays sections out along a usable grid, starting with old section `from` (the ones before it are
// kept as they are) and ending at the last boundary. Section i takes old section i's scene (the
// old scenes repeat in order past the end of the old list) and `barsFor(i)` bars, or fewer when
// the grid ends first. None when a bar count is outside 1...2^61-1, a section would not move
// forward, or the section limit is reached before the grid's end. `old` must not be empty and
// `from` must be one of its indices.
using BarsFor = std::function<std::optional<std::int64_t>(std::size_t index)>;
std::optional<std::vector<StudioSegment>> layOut(std::span<const StudioSegment> old,
                                                 std::size_t from,
                                                 std::span<const double> boundaries,
                                                 const BarsFor& barsFor);

}  // namespace BarLayout

}  // namespace tess
