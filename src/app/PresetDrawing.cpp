#include "app/PresetDrawing.h"

#include "library/PresetCatalog.h"

namespace tess {

ProjectMBridge::PresetLookup presetLookup(const PresetCatalog& catalog) {
    return [&catalog](int scene) -> std::optional<ProjectMBridge::PresetLocation> {
        const ProjectMPreset* preset = catalog.preset(scene);
        if (preset == nullptr) {
            return std::nullopt;
        }
        const auto file = catalog.url(*preset);
        if (!file) {
            return std::nullopt;
        }
        return ProjectMBridge::PresetLocation{*file, catalog.texturePaths(*preset)};
    };
}

ProjectMDrawingFactory presetDrawing(const PresetCatalog& catalog) {
    return [&catalog]() -> std::unique_ptr<ProjectMDrawing> {
        return std::make_unique<ProjectMBridge>(presetLookup(catalog));
    };
}

}  // namespace tess
