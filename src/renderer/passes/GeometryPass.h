#pragma once

#include <cstdint>
#include <vector>

#include "renderer/CanvasGeometry.h"
#include "renderer/gl/GlObjects.h"
#include "renderer/gl/Program.h"
#include "renderer/gl/RenderTarget.h"
#include "renderer/passes/PassContext.h"
#include "renderer/passes/RenderPass.h"

namespace tess {

// A geometry scene: the builder's mesh, placed on every tile of the canvas by the vertex stage,
// drawn as lit triangles with a depth buffer or as blended point sprites. Per frame only the
// mesh itself, the tiles and (for points) the drawing order go to the GPU; a scene's triangle
// indices go up once and stay while they are the same. Each tile draws only the stretches of
// triangles that can reach the canvas.
class GeometryPass final : public RenderPass {
public:
    explicit GeometryPass(PassContext& context);
    RenderStatus encode(const FrameParameters& frame) override;

private:
    PassContext& context_;
    gl::Program triangles_;
    gl::Program smoothTriangles_;
    gl::Program flatTriangles_;
    gl::Program points_;
    gl::VertexArray triangleArray_;
    gl::VertexArray pointArray_;
    gl::Buffer vertices_;
    gl::Buffer indices_;
    gl::Buffer tiles_;
    gl::Buffer order_;
    gl::Texture vertexTexels_;
    gl::Texture tileTexels_;
    gl::DepthBuffer depth_;
    CanvasFrameBuilder builder_;
    std::vector<std::uint32_t> uploadedIndices_;
    std::vector<GLsizei> counts_;  // of the stretches one tile draws
    std::vector<const void*> offsets_;

    RenderStatus prepareTarget(bool triangles, int width, int height);
    void restoreTarget();
    void upload(const CanvasFrame& canvas);
    void setPlacement(const gl::Program& program, const CanvasFrame& canvas, const Mat4& matrix);
    const gl::Program& trianglesFor(CanvasShading shading) const;
    void drawTriangles(const CanvasFrame& canvas, const Mat4& matrix, MeshSurface surface);
    void drawPoints(const CanvasFrame& canvas, const Mat4& matrix);
};

}  // namespace tess
