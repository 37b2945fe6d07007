/*
 * Plain functions for the timeline's bar arithmetic. tempo feeds derivedBars. layOut expects a
 * grid that usableGrid has accepted: it snaps the first rebuilt section to the grid line nearest
 * its old start with nearestBoundary, then walks the grid one section at a time, asking barsFor
 * for each length, until it reaches the last boundary or the section limit.
 */
#include "studio/BarLayout.h"

#include "studio/StudioTimeline.h"

#include <algorithm>
#include <cmath>

namespace tess::BarLayout {

double tempo(std::optional<double> bpm) {
    if (bpm && std::isfinite(*bpm) && *bpm > 0) {
        return *bpm;
    }
    return 120;
}

std::int64_t derivedBars(double seconds, std::optional<double> bpm) {
    constexpr double kCeiling = 0x1p61;  // one past the largest accepted count, exact in a double
    // 240 is 4 beats per bar times 60 seconds per minute; e.g. 120 bpm over 30 s gives 120 * 30 /
    // 240 = 15 bars.
    const double bars = std::round(tempo(bpm) * seconds / 240);
    // NaN, infinite and huge results are caught here because the conversion to int64 below is only
    // defined for values in range.
    if (std::isnan(bars) || bars >= kCeiling) {
        return static_cast<std::int64_t>(kCeiling);
    }
    if (bars < 1) {
        return 1;
    }
    return static_cast<std::int64_t>(bars);
}

bool usableGrid(std::span<const double> boundaries, double timelineEnd) {
    if (boundaries.size() < 2 || boundaries.front() != 0) {
        return false;
    }
    for (std::size_t i = 0; i < boundaries.size(); ++i) {
        // The negated comparison also rejects two equal neighbours, not only a decreasing pair.
        if (!std::isfinite(boundaries[i]) || (i > 0 && !(boundaries[i] > boundaries[i - 1]))) {
            return false;
        }
    }
    return std::fabs(boundaries.back() - timelineEnd) < kEndTolerance;
}

std::size_t nearestBoundary(std::span<const double> boundaries, double time) {
    // The boundaries increase, so the nearest is the first at or after the time or the one before.
    const auto after = std::lower_bound(boundaries.begin(), boundaries.end(), time);
    if (after == boundaries.begin()) {
        return 0;
    }
    if (after == boundaries.end()) {
        return boundaries.size() - 1;
    }
    const auto before = after - 1;
    const auto index = static_cast<std::size_t>(after - boundaries.begin());
    // E.g. boundaries {0, 2, 4} and time 3: after points at 4 and before at 2, the distances tie
    // at 1, and index 1 is returned.
    return (time - *before) <= (*after - time) ? index - 1 : index;
}

std::optional<std::vector<StudioSegment>> layOut(std::span<const StudioSegment> old,
                                                 std::size_t from,
                                                 std::span<const double> boundaries,
                                                 const BarsFor& barsFor) {
    std::vector<StudioSegment> laidOut(old.begin(),
                                       old.begin() + static_cast<std::ptrdiff_t>(from));
    const std::size_t last = boundaries.size() - 1;
    const double finish = boundaries[last];
    // The cursor starts at the old section's own start, which need not lie on a grid line; only
    // the end of each section is taken from the grid.
    double cursor = old[from].start;
    std::size_t boundary = nearestBoundary(boundaries, cursor);
    std::size_t i = from;
    while (cursor < finish && laidOut.size() < StudioTimeline::kMaxSections) {
        const std::optional<std::int64_t> bars = barsFor(i);
        if (!bars || *bars < 1 || *bars > StudioTimeline::kMaxBars) {
            return std::nullopt;
        }
        // The step is capped at the boundaries left, so the last section ends exactly on the final
        // boundary.
        const std::size_t step = static_cast<std::size_t>(
            std::min<std::uint64_t>(std::uint64_t(*bars), last - boundary));
        const double end = boundaries[boundary + step];
        if (!(end > cursor)) {
            return std::nullopt;
        }
        // The modulo makes the old scenes repeat in order once i runs past the old list.
        laidOut.push_back({cursor, end, old[i % old.size()].scene, *bars});
        boundary += step;
        cursor = end;
        ++i;
    }
    // Only reached short of the finish when the loop stopped on the section limit.
    if (cursor != finish) {
        return std::nullopt;
    }
    return laidOut;
}

}  // namespace tess::BarLayout
