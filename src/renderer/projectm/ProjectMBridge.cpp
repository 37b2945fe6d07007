/*
 * Adapts the projectM engine to the renderer's ProjectMDrawing interface. frame and prepare both
 * go through engineRequest, which finds the scene's preset through a one-entry cache, makes the
 * engine on first need and turns the renderer's request into a ProjectMFrameRequest. frame draws
 * and returns the texture, while prepare only loads the preset. Errors from the lookup, from
 * making the engine and from drawing all become a RenderError carrying the engine's message.
 */
#include "renderer/projectm/ProjectMBridge.h"

#include <algorithm>

#include "renderer/projectm/ProjectMPreviewSize.h"
#include "renderer/projectm/ProjectMStrings.h"

namespace tess {

ProjectMBridge::ProjectMBridge(PresetLookup lookup, EngineFactory makeEngine)
    : lookup_(std::move(lookup)), makeEngine_(std::move(makeEngine)) {
    if (!makeEngine_) {
        makeEngine_ = [] { return ProjectMEngine::create(); };
    }
}

const std::optional<ProjectMBridge::PresetLocation>& ProjectMBridge::locate(int scene) const {
    // The cache is keyed only on the scene index, and a lookup that finds nothing is cached too.
    // The lookup runs again only when another scene is asked for; lookedUp_ starts empty, so the
    // first call always looks up.
    if (lookedUp_ != scene) {
        location_ = lookup_ ? lookup_(scene) : std::nullopt;
        lookedUp_ = scene;
    }
    return location_;
}

bool ProjectMBridge::hasPreset(int scene) const {
    return locate(scene).has_value();
}

RenderResult<ProjectMFrameRequest> ProjectMBridge::engineRequest(const Request& request) {
    const auto& location = locate(request.scene);
    if (!location) {
        return Unexpected(RenderError(projectm_strings::kPresetCouldNotLoad));
    }
    // The engine is made only after the preset is found, so a scene without one never makes it. A
    // failing factory leaves engine_ null, and the next request tries again.
    if (engine_ == nullptr) {
        auto made = makeEngine_();
        if (!made) {
            return Unexpected(RenderError(made.error().message));
        }
        engine_ = std::move(made).value();
    }
    // A zero or negative target size is raised to 1, so 0×480 becomes 1×480.
    const int width = std::max(request.targetWidth, 1);
    const int height = std::max(request.targetHeight, 1);
    const auto [renderWidth, renderHeight] =
        request.preview ? ProjectMPreviewSize::dimensions(width, height) : std::pair{width, height};
    ProjectMFrameRequest frameRequest;
    frameRequest.preset = location->file;
    frameRequest.texturePaths = location->texturePaths;
    frameRequest.width = renderWidth;
    frameRequest.height = renderHeight;
    frameRequest.time = request.time;
    frameRequest.sourceTime = request.sourceTime;
    frameRequest.pcm = request.pcm;
    frameRequest.chaos = request.chaos;
    frameRequest.fps = request.framesPerSecond;
    return frameRequest;
}

RenderResult<ProjectMDrawing::Frame> ProjectMBridge::frame(const Request& request) {
    const auto frameRequest = engineRequest(request);
    if (!frameRequest) {
        return Unexpected(frameRequest.error());
    }
    // engine_ is set here, because engineRequest succeeds only after making it.
    auto drawn = engine_->frame(frameRequest.value());
    if (!drawn) {
        return Unexpected(RenderError(drawn.error().message));
    }
    const ProjectMTexture texture = drawn.value();
    return Frame{texture.texture, texture.width, texture.height, engine_->settling()};
}

RenderStatus ProjectMBridge::prepare(const Request& request) {
    const auto frameRequest = engineRequest(request);
    if (!frameRequest) {
        return frameRequest.error();
    }
    if (auto failure = engine_->load(frameRequest.value())) {
        return RenderError(failure->message);
    }
    return std::nullopt;
}

void ProjectMBridge::release() {
    // Only the engine goes; the cached location stays valid for the same scene.
    engine_.reset();
}

}  // namespace tess
