#pragma once

#include "renderer/StrobeDetector.h"
#include "renderer/gl/Program.h"
#include "renderer/passes/PassContext.h"
#include "renderer/passes/RenderPass.h"

namespace tess {

// The strobe: a white flash blended over the picture on the treble attacks the detector finds,
// when the look enables it and the music response is above 0.
class WhiteFlashPass final : public RenderPass {
public:
    explicit WhiteFlashPass(PassContext& context)
        : context_(context), program_(context.gl, context.assets->strobe) {}
    RenderStatus encode(const FrameParameters& frame) override;

private:
    PassContext& context_;
    gl::Program program_;
    StrobeDetector detector_;
};

}  // namespace tess
