#pragma once

#include <vector>

#include "studio/StudioSegment.h"

namespace tess {

// The scenes whose programs the canvas has built first, after the one on screen: the Studio
// timeline's sections in time order, then the strip's pills next to the current one, nearest
// first, alternating right and left. Each scene once; the current scene is left out.
std::vector<int> prewarmOrder(const std::vector<StudioSegment>& sections,
                              const std::vector<int>& strip, int current, int neighbours = 4);

}  // namespace tess
