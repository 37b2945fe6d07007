/*
 * Finds the section under a playback time, checks that a list of sections forms a gapless timeline
 * starting at zero, and deals a new scene to every section. randomizedScenes builds one pool of
 * shuffled favorites followed by the shuffled other scenes. It hands the pool to noRepeatMethod
 * when there is a scene for every section, or to bagMethod when repeats are allowed and there
 * isn't. Both fill sections in order, trying first to move each one off its present scene. The
 * only state is the caller's random source, which is drawn from in a fixed order.
 */
#include "studio/StudioTimeline.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace tess::StudioTimeline {
namespace {

// A uniform Fisher–Yates shuffle.
void shuffle(std::vector<int>& items, RandomSource& random) {
    // Walks from the back; a list of zero or one items draws nothing from the source.
    for (std::size_t i = items.size(); i > 1; --i) {
        const auto j = static_cast<std::size_t>(random.uniform(i - 1));
        std::swap(items[i - 1], items[j]);
    }
}

bool validSection(const StudioSegment& segment, int sceneCount) {
    // Written so that a comparison with NaN fails.
    if (!std::isfinite(segment.start) || !std::isfinite(segment.end) || !(segment.start >= 0) ||
        !(segment.start < segment.end)) {
        return false;
    }
    if (segment.bars && (*segment.bars < 1 || *segment.bars > kMaxBars)) {
        return false;
    }
    return segment.scene >= 0 && segment.scene < sceneCount;
}

// Takes the first entry of `from` for which `acceptable` holds, else the first entry; removes it.
template <typename Acceptable>
int takeFirst(std::vector<int>& from, std::size_t window, Acceptable acceptable) {
    // The window is clamped to the list's size. Callers keep `from` non-empty, because the
    // fallback erases begin().
    auto end = from.begin() + static_cast<std::ptrdiff_t>(std::min(window, from.size()));
    auto found = std::find_if(from.begin(), end, acceptable);
    if (found == end) {
        found = from.begin();
    }
    const int taken = *found;
    from.erase(found);
    return taken;
}

// Deals from a bag that is refilled with a freshly shuffled pool whenever it runs dry, so each
// round uses every scene once. Example: pool {1, 2}, current {1, 1, 1}, first bag [2, 1]. Section
// 0 takes 2. Section 1 can't avoid its old 1, but 1 still differs from its neighbour 2. A new bag
// then serves section 2 with 2, giving {2, 1, 2}.
std::vector<int> bagMethod(std::span<const int> current, const std::vector<int>& pool,
                           RandomSource& random) {
    std::vector<int> result;
    result.reserve(current.size());
    std::vector<int> bag;
    for (std::size_t i = 0; i < current.size(); ++i) {
        if (bag.empty()) {
            bag = pool;
            shuffle(bag, random);
        }
        const int old = current[i];
        // The first section has no neighbour to avoid.
        const auto apartFromNeighbour = [&](int scene) { return i == 0 || scene != result[i - 1]; };
        auto pick = std::find_if(bag.begin(), bag.end(), [&](int scene) {
            return scene != old && apartFromNeighbour(scene);
        });
        // Avoiding the old scene is dropped first, then avoiding the neighbour, and each only when
        // the bag has nothing else.
        if (pick == bag.end()) {
            pick = std::find_if(bag.begin(), bag.end(), apartFromNeighbour);
        }
        if (pick == bag.end()) {
            pick = bag.begin();
        }
        result.push_back(*pick);
        bag.erase(pick);
    }
    return result;
}

std::vector<int> noRepeatMethod(std::span<const int> current, std::vector<int> pool,
                                const std::unordered_set<int>& favorites) {
    const std::size_t n = current.size();
    std::vector<int> result;
    result.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const int old = current[i];
        // The pool starts with the favorites and taking from it keeps them at the front, so this
        // counts the favorites still left.
        const auto leadingFavorites = static_cast<std::size_t>(
            std::find_if(pool.begin(), pool.end(),
                         [&](int scene) { return !favorites.count(scene); }) -
            pool.begin());
        // While the remaining favorites can fill every section still to go, only they are
        // searched. Otherwise the whole pool is searched, and it still offers favorites first.
        const std::size_t window = leadingFavorites >= n - i ? leadingFavorites : pool.size();
        const int taken = takeFirst(pool, window, [&](int scene) { return scene != old; });
        result.push_back(taken);
        if (i == 0 || taken != old) {
            continue;
        }
        // A section left with its old scene trades with an earlier section that neither holds nor
        // held that scene. Example: current {3, 1}, pool {2, 1}. Section 0 takes 2, section 1 is
        // left with its old 1, and the swap gives {1, 2}.
        for (std::size_t k = 0; k < i; ++k) {
            if (result[k] != old && current[k] != old) {
                std::swap(result[k], result[i]);
                break;
            }
        }
    }
    return result;
}

}  // namespace

// Finds the first section that starts after the time; the section before it is the answer. With
// starts {0, 10, 20}, times 10 and 15 give 1, time 25 gives 2, and time -1 gives 0.
std::optional<int> index(double time, std::span<const StudioSegment> segments) {
    if (segments.empty()) {
        return std::nullopt;
    }
    std::size_t lo = 0;
    std::size_t hi = segments.size();
    while (lo < hi) {
        const std::size_t mid = (lo + hi) / 2;
        // A NaN time makes the comparison false, which counts as "starts after the time".
        if (!(segments[mid].start <= time)) {
            hi = mid;
        } else {
            lo = mid + 1;
        }
    }
    return lo > 0 ? static_cast<int>(lo - 1) : 0;
}

bool valid(std::span<const StudioSegment> segments, int sceneCount) {
    // Checked before any section, so an oversized list is rejected without a scan.
    if (segments.size() > kMaxSections) {
        return false;
    }
    if (segments.empty()) {
        return true;
    }
    for (const StudioSegment& segment : segments) {
        if (!validSection(segment, sceneCount)) {
            return false;
        }
    }
    // The first start must be exactly zero; only the later boundaries get the tolerance.
    if (segments.front().start != 0) {
        return false;
    }
    for (std::size_t i = 1; i < segments.size(); ++i) {
        const StudioSegment& previous = segments[i - 1];
        const StudioSegment& segment = segments[i];
        // Sections shorter than the tolerance must not let a start fall back.
        if (!(segment.start > previous.start) ||
            !(std::fabs(previous.end - segment.start) < kBoundaryTolerance)) {
            return false;
        }
    }
    return true;
}

std::optional<std::vector<int>> randomizedScenes(std::span<const int> current,
                                                 std::span<const int> favorites,
                                                 std::span<const int> available, bool allowRepeats,
                                                 RandomSource& random) {
    // Distinct values in their first order, so that a replayed random source repeats the result.
    std::vector<int> distinct;
    std::unordered_set<int> seen;
    for (const int scene : available) {
        if (seen.insert(scene).second) {
            distinct.push_back(scene);
        }
    }
    // Favorites that are not among the available scenes drop out here.
    const std::unordered_set<int> wanted(favorites.begin(), favorites.end());
    std::vector<int> preferred;
    std::vector<int> others;
    for (const int scene : distinct) {
        (wanted.count(scene) ? preferred : others).push_back(scene);
    }
    // Favorites are shuffled before the rest, and this order of draws is what lets a replayed
    // source give the same result.
    shuffle(preferred, random);
    shuffle(others, random);
    // Built before the move empties `preferred`.
    const std::unordered_set<int> favoriteSet(preferred.begin(), preferred.end());
    std::vector<int> pool = std::move(preferred);
    pool.insert(pool.end(), others.begin(), others.end());

    if (pool.empty()) {
        return std::nullopt;
    }
    if (allowRepeats && pool.size() < current.size()) {
        return bagMethod(current, pool, random);
    }
    // Also reached with repeats allowed when the pool is large enough. An empty `current` yields
    // an empty list.
    if (pool.size() >= current.size()) {
        return noRepeatMethod(current, std::move(pool), favoriteSet);
    }
    return std::nullopt;
}

}  // namespace tess::StudioTimeline
