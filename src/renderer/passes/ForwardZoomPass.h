#pragma once

#include "renderer/gl/Program.h"
#include "renderer/gl/RenderTarget.h"
#include "renderer/passes/PassContext.h"
#include "renderer/passes/RenderPass.h"

namespace tess {

// Flies the picture forward by the look's zoom speed: a copy of the frame, magnified back over it
// by the depth the frame's inputs give (see render_math::forwardZoomDepth). Scenes that travel
// themselves and a zoom speed of 0 skip it.
class ForwardZoomPass final : public RenderPass {
public:
    explicit ForwardZoomPass(PassContext& context)
        : context_(context), program_(context.gl, context.assets->zoom) {}
    RenderStatus encode(const FrameParameters& frame) override;

private:
    PassContext& context_;
    gl::Program program_;
    gl::RenderTarget copy_;
};

}  // namespace tess
