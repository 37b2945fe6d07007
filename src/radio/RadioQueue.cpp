#include "radio/RadioQueue.h"

#include "visuals/RandomSource.h"

#include <algorithm>
#include <numeric>

namespace tess {

void shuffleInPlace(std::vector<int>& values, RandomSource& random) {
    for (std::size_t i = values.size(); i > 1; --i) {
        const auto j = static_cast<std::size_t>(random.uniform(i - 1));
        std::swap(values[i - 1], values[j]);
    }
}

std::optional<int> RadioQueue::deal() {
    if (remaining_.empty()) {
        return std::nullopt;
    }
    const int position = remaining_.back();
    remaining_.pop_back();
    return position;
}

std::optional<int> RadioQueue::next(int count, std::optional<int> current, bool shuffle,
                                    RandomSource& random) {
    if (count <= 0) {
        return std::nullopt;
    }
    if (!shuffle) {
        return current ? (*current + 1) % count : 0;
    }
    // Positions from a longer list can only come from a bag the owner forgot to empty; they
    // would name songs that are not there.
    if (std::any_of(remaining_.begin(), remaining_.end(),
                    [count](int position) { return position < 0 || position >= count; })) {
        remaining_.clear();
    }
    // The cycle ends early rather than repeat the song that is playing.
    if (remaining_.size() == 1 && count > 1 && current && remaining_.front() == *current) {
        remaining_.clear();
    }
    if (remaining_.empty()) {
        remaining_.resize(static_cast<std::size_t>(count));
        std::iota(remaining_.begin(), remaining_.end(), 0);
        shuffleInPlace(remaining_, random);
    }
    if (count == 1 || !current || remaining_.back() != *current) {
        return deal();
    }
    for (auto it = remaining_.rbegin(); it != remaining_.rend(); ++it) {
        if (*it != *current) {
            std::swap(*it, remaining_.back());
            break;
        }
    }
    return deal();
}

}  // namespace tess
