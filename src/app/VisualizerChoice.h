#pragma once

#include <optional>
#include <vector>

namespace tess {

// The visualizer one step forward (+1) or back (−1) from `current` in `eligible`, wrapping at
// both ends. A current scene outside the list steps onto its first entry going forward and its
// last going back. Nothing for an empty list.
std::optional<int> steppedScene(const std::vector<int>& eligible, int current, int offset);

// Whether `eligible` holds a visualizer other than `current`, i.e. whether a random pick can
// change what is on screen.
bool hasOtherScene(const std::vector<int>& eligible, int current);

}  // namespace tess
