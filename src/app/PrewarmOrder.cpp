/*
 * Collects scenes through one deduplicating helper: the sections come first, then the strip's
 * neighbours, and each scene is added once.
 */
#include "app/PrewarmOrder.h"

#include <algorithm>
#include <set>

namespace tess {

std::vector<int> prewarmOrder(const std::vector<StudioSegment>& sections,
                              const std::vector<int>& strip, int current, int neighbours) {
    std::vector<int> order;
    // Seeding the set with current keeps the scene on screen out of the result.
    std::set<int> seen{current};
    const auto add = [&](int scene) {
        if (seen.insert(scene).second) {
            order.push_back(scene);
        }
    };
    for (const StudioSegment& section : sections) {
        add(section.scene);
    }
    const auto at = std::find(strip.begin(), strip.end(), current);
    // When current is not in the strip, only the sections are returned.
    if (at == strip.end()) {
        return order;
    }
    const auto position = at - strip.begin();
    const auto size = static_cast<std::ptrdiff_t>(strip.size());
    // For example, strip {1,2,3,4,5}, current 3 and neighbours 2 add 4, 2, 5, 1, skipping any
    // index past either end.
    for (int step = 1; step <= neighbours; ++step) {
        if (position + step < size) {
            add(strip[static_cast<std::size_t>(position + step)]);
        }
        if (position - step >= 0) {
            add(strip[static_cast<std::size_t>(position - step)]);
        }
    }
    return order;
}

}  // namespace tess
