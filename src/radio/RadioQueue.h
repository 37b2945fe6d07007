#pragma once

#include <optional>
#include <vector>

namespace tess {

class RandomSource;

// Decides which position of a song list Radio plays next. Order mode steps forward; shuffle mode
// deals positions from a bag, so every song is heard once per cycle and the song playing now is
// never dealt while another is left. Knows nothing of catalogues: the owner translates positions
// and empties the bag whenever the list they refer to may change.
class RadioQueue {
public:
    void reset() { remaining_.clear(); }

    // The position to play next in a list of `count` songs, `current` being the position playing
    // now (none when no song of this list plays).
    std::optional<int> next(int count, std::optional<int> current, bool shuffle,
                            RandomSource& random);

    // The bag, dealt from its end.
    const std::vector<int>& remaining() const { return remaining_; }
    void setRemaining(std::vector<int> remaining) { remaining_ = std::move(remaining); }

private:
    std::optional<int> deal();

    std::vector<int> remaining_;
};

// A uniformly random order of `values` (Fisher–Yates).
void shuffleInPlace(std::vector<int>& values, RandomSource& random);

}  // namespace tess
