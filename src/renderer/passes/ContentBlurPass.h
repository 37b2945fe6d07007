#pragma once

#include "renderer/gl/Program.h"
#include "renderer/gl/RenderTarget.h"
#include "renderer/passes/PassContext.h"
#include "renderer/passes/RenderPass.h"

namespace tess {

// Softens the picture by the look's motion blur: one horizontal and one vertical pass through a
// target of its own.
class ContentBlurPass final : public RenderPass {
public:
    explicit ContentBlurPass(PassContext& context)
        : context_(context), program_(context.gl, context.assets->blur) {}
    RenderStatus encode(const FrameParameters& frame) override;

private:
    PassContext& context_;
    gl::Program program_;
    gl::RenderTarget across_;
};

}  // namespace tess
