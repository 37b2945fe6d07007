/*
 * Builds Radio's visual plan for a song. It deals scenes from a reshuffled bag of the pool's
 * distinct values, one segment per pair of neighbouring boundaries.
 */
#include "radio/RadioVisualSchedule.h"

#include "radio/RadioQueue.h"
#include "visuals/RandomSource.h"

#include <algorithm>

namespace tess::RadioVisualSchedule {

std::vector<StudioSegment> make(const SongSegmentation& plan, const std::vector<int>& pool,
                                int bars, std::optional<int> previous, RandomSource& random) {
    // Duplicates in the pool are dropped so a repeated scene is not dealt twice per refill.
    std::vector<int> candidates;
    for (const int scene : pool) {
        if (std::find(candidates.begin(), candidates.end(), scene) == candidates.end()) {
            candidates.push_back(scene);
        }
    }
    const auto& boundaries = plan.boundaries;
    std::vector<StudioSegment> segments;
    if (candidates.empty() || boundaries.size() < 2) {
        return segments;
    }
    segments.reserve(boundaries.size() - 1);
    std::vector<int> bag;
    std::optional<int> last = previous;
    for (std::size_t i = 0; i + 1 < boundaries.size(); ++i) {
        if (bag.empty()) {
            bag = candidates;
            shuffleInPlace(bag, random);
            // After a refill, the scene about to be dealt is the bag's end. When it equals the
            // last one shown, it is swapped to the front: for example, bag {3,5,7} after scene 7
            // becomes {7,5,3} and deals 3 first.
            if (bag.size() > 1 && last && bag.back() == *last) {
                std::swap(bag.front(), bag.back());
            }
        }
        const int scene = bag.back();
        bag.pop_back();
        segments.push_back({boundaries[i], boundaries[i + 1], scene, bars});
        last = scene;
    }
    return segments;
}

}  // namespace tess::RadioVisualSchedule
