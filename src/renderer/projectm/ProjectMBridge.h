#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "renderer/ProjectMDrawing.h"
#include "renderer/projectm/ProjectMEngine.h"

namespace tess {

// The renderer's projectM door: finds the preset of a scene index through the lookup it is given
// (the application's entry builds it on the visualizer library), keeps one engine while presets
// are shown, and hands the renderer the texture of each frame.
class ProjectMBridge : public ProjectMDrawing {
public:
    struct PresetLocation {
        std::filesystem::path file;
        std::vector<std::filesystem::path> texturePaths;
    };
    // The preset file and texture folders of a scene index; none when no preset draws it.
    using PresetLookup = std::function<std::optional<PresetLocation>(int scene)>;
    using EngineFactory = std::function<ProjectMResult<std::unique_ptr<ProjectMEngine>>()>;

    explicit ProjectMBridge(PresetLookup lookup, EngineFactory makeEngine = nullptr);

    bool hasPreset(int scene) const override;
    RenderResult<Frame> frame(const Request& request) override;
    RenderStatus prepare(const Request& request) override;
    void release() override;

    bool hasEngine() const { return engine_ != nullptr; }

private:
    // The location of a scene, looked up once per scene shown: the canvas asks for it on every
    // tick and every frame, and the catalogue builds it from paths each time.
    const std::optional<PresetLocation>& locate(int scene) const;
    // The engine's request for `request`, the engine made when there is none.
    RenderResult<ProjectMFrameRequest> engineRequest(const Request& request);

    PresetLookup lookup_;
    mutable std::optional<int> lookedUp_;  // the scene of `location_`
    mutable std::optional<PresetLocation> location_;
    EngineFactory makeEngine_;
    std::unique_ptr<ProjectMEngine> engine_;
};

}  // namespace tess
