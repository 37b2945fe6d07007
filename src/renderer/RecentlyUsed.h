#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <vector>

namespace tess {

// The items used most recently, at most `limit` of them, the latest first. Using an item that
// does not fit any more pushes out the one used least recently, which the caller then lets go.
template <typename Item>
class RecentlyUsed {
public:
    explicit RecentlyUsed(std::size_t limit) : limit_(std::max<std::size_t>(limit, 1)) {}

    // Counts `item` as used now; the item pushed out by it, if any.
    std::optional<Item> use(const Item& item) {
        if (!items_.empty() && items_.front() == item) {
            return std::nullopt;
        }
        const auto known = std::find(items_.begin(), items_.end(), item);
        if (known != items_.end()) {
            std::rotate(items_.begin(), known, known + 1);
            return std::nullopt;
        }
        items_.insert(items_.begin(), item);
        if (items_.size() <= limit_) {
            return std::nullopt;
        }
        std::optional<Item> out = std::move(items_.back());
        items_.pop_back();
        return out;
    }

    std::size_t limit() const { return limit_; }
    std::size_t size() const { return items_.size(); }
    // Latest first.
    const std::vector<Item>& items() const { return items_; }

private:
    std::size_t limit_;
    std::vector<Item> items_;
};

}  // namespace tess
