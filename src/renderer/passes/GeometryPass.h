#pragma once

#include "renderer/gl/GlObjects.h"
#include "renderer/gl/Program.h"
#include "renderer/gl/RenderTarget.h"
#include "renderer/passes/PassContext.h"
#include "renderer/passes/RenderPass.h"

namespace tess {

// A geometry scene: the builder's mesh, tiled over the canvas, drawn as lit triangles with a
// depth buffer or as blended point sprites.
class GeometryPass final : public RenderPass {
public:
    explicit GeometryPass(PassContext& context);
    RenderStatus encode(const FrameParameters& frame) override;

private:
    PassContext& context_;
    gl::Program triangles_;
    gl::Program points_;
    gl::VertexArray vertexArray_;
    gl::Buffer vertices_;
    gl::Buffer indices_;
    gl::DepthBuffer depth_;
};

}  // namespace tess
