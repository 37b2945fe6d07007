#include "renderer/passes/GeometryPass.h"

#include <algorithm>

#include "renderer/CanvasGeometry.h"
#include "renderer/RendererStrings.h"

namespace tess {

namespace strings = renderer_strings;

GeometryPass::GeometryPass(PassContext& context)
    : context_(context),
      triangles_(context.gl, context.assets->canvas),
      points_(context.gl, context.assets->point),
      vertexArray_(context.gl),
      vertices_(context.gl),
      indices_(context.gl) {
    GlFunctions& gl = context_.gl;
    gl.glBindVertexArray(vertexArray_.name());
    gl.glBindBuffer(GL_ARRAY_BUFFER, vertices_.name());
    gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices_.name());
    const GLsizei stride = sizeof(VisualVertex);
    const struct {
        GLuint index;
        GLint size;
        std::size_t offset;
    } attributes[] = {{0, 3, 0}, {1, 4, 16}, {2, 2, 32}, {3, 3, 48}};
    for (const auto& a : attributes) {
        gl.glEnableVertexAttribArray(a.index);
        gl.glVertexAttribPointer(a.index, a.size, GL_FLOAT, GL_FALSE, stride,
                                 reinterpret_cast<const void*>(a.offset));
    }
    gl.glBindVertexArray(0);
}

RenderStatus GeometryPass::encode(const FrameParameters& frame) {
    if (!triangles_ || !points_) {
        return RenderError(strings::kCanvasShadersUnavailable);
    }
    GlFunctions& gl = context_.gl;
    const FrameInputs& inputs = frame.inputs;
    const GeometryTraits& traits = frame.entry->geometry;
    const int width = frame.width;
    const int height = frame.height;
    const CanvasCamera camera =
        canvasCamera(traits, inputs.look.zoom, inputs.look.rotation, frame.time, width, height);
    const SourceMesh source =
        context_.catalogue.geometry(inputs.scene, frame.time, builderSpectrum(inputs),
                                    builderIntensity(inputs), inputs.look.palette);
    const CanvasMesh mesh = immersiveMesh(source, traits, inputs, frame.time, width, height);
    if (mesh.vertices.empty()) {
        return RenderError(strings::kSceneGeometryEmpty);
    }
    const bool triangles = !mesh.points();
    const GLuint framebuffer = context_.target.framebuffer();
    if (triangles) {
        if (!depth_.ensure(gl, width, height)) {
            return RenderError(strings::kCannotAllocateDepth);
        }
        gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                     depth_.name());
        if (gl.glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            return RenderError(strings::kCannotAllocateDepth);
        }
    }
    gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    if (!triangles) {
        gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
    }
    gl.glViewport(0, 0, width, height);
    gl.glClearColor(0.002F, 0.002F, 0.007F, 1.0F);
    gl.glClearDepth(1.0);
    gl.glClear(GL_COLOR_BUFFER_BIT | (triangles ? GL_DEPTH_BUFFER_BIT : 0));

    gl.glBindVertexArray(vertexArray_.name());
    gl.glBindBuffer(GL_ARRAY_BUFFER, vertices_.name());
    gl.glBufferData(GL_ARRAY_BUFFER,
                    static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(VisualVertex)),
                    mesh.vertices.data(), GL_STREAM_DRAW);
    const Mat4 matrix = glClipDepth(camera.viewProjection);
    if (triangles) {
        gl.glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                        static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint32_t)),
                        mesh.indices.data(), GL_STREAM_DRAW);
        triangles_.use();
        triangles_.setMatrix("uViewProjection", matrix);
        gl.glEnable(GL_DEPTH_TEST);
        gl.glDepthFunc(GL_LEQUAL);
        gl.glDepthMask(GL_TRUE);
        gl.glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(mesh.indices.size()), GL_UNSIGNED_INT,
                          nullptr);
        gl.glDisable(GL_DEPTH_TEST);
    } else {
        points_.use();
        points_.setMatrix("uViewProjection", matrix);
        points_.set("uPointSize", traits.pointSize * std::max(inputs.look.particleSize, 0.1F));
        points_.set("uPixelsPerUnit", static_cast<float>(height) * 44.0F / camera.canvasHeight);
        gl.glEnable(GL_PROGRAM_POINT_SIZE);
        gl.glEnable(GL_BLEND);
        gl.glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE,
                               GL_ONE_MINUS_SRC_ALPHA);
        gl.glDrawArrays(GL_POINTS, 0, static_cast<GLsizei>(mesh.vertices.size()));
        gl.glDisable(GL_BLEND);
    }
    gl.glBindVertexArray(0);
    return std::nullopt;
}

}  // namespace tess
