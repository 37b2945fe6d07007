#pragma once

#include "studio/StudioSegment.h"
#include "visuals/VisualPreset.h"

#include <map>
#include <optional>
#include <vector>

namespace tess {

// Which visualizer and look each frame of an export shows: the section under the frame's time
// names the visualizer, whose look comes from the export's looks (its default look when it has
// none). A look is applied when the visualizer changes, so neighbouring sections with the same
// visualizer keep it; without sections nothing changes and the starting look stays throughout.
class SectionLooks {
public:
    struct Change {
        int scene = 0;
        VisualPreset look;
    };

    SectionLooks(std::vector<StudioSegment> segments, std::map<int, VisualPreset> looks);

    // What to apply for the frame at `time`, or none when the frame keeps what it has. Frames
    // are asked for in order.
    std::optional<Change> at(double time);

private:
    std::vector<StudioSegment> segments_;
    std::map<int, VisualPreset> looks_;
    bool applied_ = false;
    int lastScene_ = 0;
};

}  // namespace tess
