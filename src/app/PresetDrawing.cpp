/*
 * Adapts the preset catalogue to projectM. presetLookup maps a scene index to its preset file and
 * texture folders, and presetDrawing makes factories whose bridges each use that lookup.
 */
#include "app/PresetDrawing.h"

#include "library/PresetCatalogue.h"

namespace tess {

ProjectMBridge::PresetLookup presetLookup(const PresetCatalogue& catalogue) {
    // The catalogue is captured by reference. A scene with no preset, or a preset with no file,
    // resolves to nothing.
    return [&catalogue](int scene) -> std::optional<ProjectMBridge::PresetLocation> {
        const ProjectMPreset* preset = catalogue.preset(scene);
        if (preset == nullptr) {
            return std::nullopt;
        }
        const auto file = catalogue.url(*preset);
        if (!file) {
            return std::nullopt;
        }
        return ProjectMBridge::PresetLocation{*file, catalogue.texturePaths(*preset)};
    };
}

ProjectMDrawingFactory presetDrawing(const PresetCatalogue& catalogue) {
    return [&catalogue]() -> std::unique_ptr<ProjectMDrawing> {
        return std::make_unique<ProjectMBridge>(presetLookup(catalogue));
    };
}

}  // namespace tess
