#pragma once

#include "renderer/FrameParameters.h"
#include "renderer/RenderError.h"

namespace tess {

// One step of a frame: a scene pass draws the picture into the frame target, a post pass
// changes what is there. Passes run on the main thread with the renderer's context current.
class RenderPass {
public:
    virtual ~RenderPass() = default;
    virtual RenderStatus encode(const FrameParameters& frame) = 0;
};

}  // namespace tess
