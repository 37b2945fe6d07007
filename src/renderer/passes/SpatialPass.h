#pragma once

#include "renderer/passes/PassContext.h"
#include "renderer/passes/RenderPass.h"

namespace tess {

// A legacy spatial scene: the program of its scene function over the whole target, fed by the
// spatial form of the native uniform block.
class SpatialPass final : public RenderPass {
public:
    explicit SpatialPass(PassContext& context) : context_(context) {}
    RenderStatus encode(const FrameParameters& frame) override;

private:
    PassContext& context_;
};

}  // namespace tess
