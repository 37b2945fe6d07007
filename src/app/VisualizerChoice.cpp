#include "app/VisualizerChoice.h"

#include <algorithm>

namespace tess {

std::optional<int> steppedScene(const std::vector<int>& eligible, int current, int offset) {
    if (eligible.empty()) {
        return std::nullopt;
    }
    const long long count = static_cast<long long>(eligible.size());
    const auto found = std::find(eligible.begin(), eligible.end(), current);
    const long long position =
        found != eligible.end() ? found - eligible.begin() : (offset > 0 ? -1 : 0);
    // The remainder is taken twice so that any offset, not only ±1, lands inside the list.
    const long long next = ((position + offset) % count + count) % count;
    return eligible[static_cast<std::size_t>(next)];
}

bool hasOtherScene(const std::vector<int>& eligible, int current) {
    return std::any_of(eligible.begin(), eligible.end(),
                       [current](int scene) { return scene != current; });
}

}  // namespace tess
