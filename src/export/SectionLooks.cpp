#include "export/SectionLooks.h"

#include "studio/StudioTimeline.h"

namespace tess {

SectionLooks::SectionLooks(std::vector<StudioSegment> segments, std::map<int, VisualPreset> looks)
    : segments_(std::move(segments)), looks_(std::move(looks)) {}

std::optional<SectionLooks::Change> SectionLooks::at(double time) {
    const auto index = StudioTimeline::index(time, segments_);
    if (!index) {
        return std::nullopt;
    }
    // The section's own index decides, also when the render state stores a replacement for a
    // retired scene.
    const int scene = segments_[static_cast<std::size_t>(*index)].scene;
    if (applied_ && scene == lastScene_) {
        return std::nullopt;
    }
    applied_ = true;
    lastScene_ = scene;
    const auto look = looks_.find(scene);
    return Change{scene, look != looks_.end() ? look->second : VisualPreset::defaults(scene)};
}

}  // namespace tess
