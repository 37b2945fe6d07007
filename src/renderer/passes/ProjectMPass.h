#pragma once

#include <memory>

#include "renderer/ProjectMDrawing.h"
#include "renderer/gl/Program.h"
#include "renderer/passes/PassContext.h"
#include "renderer/passes/RenderPass.h"

namespace tess {

// A projectM preset: one frame from projectM, composited with the look's brightness, zoom and
// rotation into the frame target.
class ProjectMPass final : public RenderPass {
public:
    ProjectMPass(PassContext& context, std::unique_ptr<ProjectMDrawing> drawing);
    ~ProjectMPass() override;

    // Whether a preset draws the scene.
    bool draws(int scene) const { return drawing_ && drawing_->hasPreset(scene); }
    RenderStatus encode(const FrameParameters& frame) override;
    // Loads the preset of `scene` (one that draws() says a preset draws) for a target of
    // `width` × `height` as its frames will, without drawing: the error its frames would give.
    RenderStatus prepare(int scene, int width, int height);
    // Frees projectM once a frame of another kind of scene follows presets.
    void rest();
    // The last frame's preset still builds its picture while time stands still: drawn again
    // with the same inputs, the frame differs.
    bool settling() const { return settling_; }

private:
    PassContext& context_;
    std::unique_ptr<ProjectMDrawing> drawing_;
    gl::Program compositor_;
    bool active_ = false;
    bool settling_ = false;
};

}  // namespace tess
