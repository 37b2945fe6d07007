#include "renderer/passes/GeometryPass.h"

#include "renderer/RendererStrings.h"

namespace tess {

namespace strings = renderer_strings;

namespace {

// Texture units of the point program's buffer textures.
constexpr GLint kVertexUnit = 0;
constexpr GLint kTileUnit = 1;

template <typename T>
void uploadArray(GlFunctions& gl, GLenum target, const std::vector<T>& values) {
    gl.glBufferData(target, static_cast<GLsizeiptr>(values.size() * sizeof(T)), values.data(),
                    GL_STREAM_DRAW);
}

}  // namespace

GeometryPass::GeometryPass(PassContext& context)
    : context_(context),
      triangles_(context.gl, context.assets->canvas),
      smoothTriangles_(context.gl, context.assets->canvasSmooth),
      flatTriangles_(context.gl, context.assets->canvasFlat),
      points_(context.gl, context.assets->point),
      triangleArray_(context.gl),
      pointArray_(context.gl),
      vertices_(context.gl),
      indices_(context.gl),
      tiles_(context.gl),
      order_(context.gl),
      vertexTexels_(context.gl),
      tileTexels_(context.gl) {
    GlFunctions& gl = context_.gl;
    // Triangles: the mesh per vertex, the tile per instance.
    gl.glBindVertexArray(triangleArray_.name());
    gl.glBindBuffer(GL_ARRAY_BUFFER, vertices_.name());
    gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices_.name());
    const struct {
        GLuint index;
        GLint size;
        std::size_t offset;
    } attributes[] = {{0, 3, 0}, {1, 4, 16}, {2, 2, 32}, {3, 3, 48}};
    for (const auto& a : attributes) {
        gl.glEnableVertexAttribArray(a.index);
        gl.glVertexAttribPointer(a.index, a.size, GL_FLOAT, GL_FALSE, sizeof(VisualVertex),
                                 reinterpret_cast<const void*>(a.offset));
    }
    gl.glBindBuffer(GL_ARRAY_BUFFER, tiles_.name());
    gl.glEnableVertexAttribArray(4);
    gl.glVertexAttribPointer(4, 3, GL_FLOAT, GL_FALSE, sizeof(CanvasTile), nullptr);
    gl.glVertexAttribDivisor(4, 1);
    // Points: one reference per drawn bead; the vertex stage fetches the mesh and the tiles.
    gl.glBindVertexArray(pointArray_.name());
    gl.glBindBuffer(GL_ARRAY_BUFFER, order_.name());
    gl.glEnableVertexAttribArray(0);
    gl.glVertexAttribIPointer(0, 1, GL_UNSIGNED_INT, sizeof(std::uint32_t), nullptr);
    gl.glBindVertexArray(0);
    gl.glBindBuffer(GL_ARRAY_BUFFER, 0);
    const struct {
        GLuint texture;
        GLuint buffer;
    } texels[] = {{vertexTexels_.name(), vertices_.name()}, {tileTexels_.name(), tiles_.name()}};
    for (const auto& t : texels) {
        gl.glBindTexture(GL_TEXTURE_BUFFER, t.texture);
        gl.glTexBuffer(GL_TEXTURE_BUFFER, GL_RGBA32F, t.buffer);
    }
    gl.glBindTexture(GL_TEXTURE_BUFFER, 0);
}

RenderStatus GeometryPass::encode(const FrameParameters& frame) {
    if (!triangles_ || !smoothTriangles_ || !flatTriangles_ || !points_) {
        return RenderError(strings::kCanvasShadersUnavailable);
    }
    const FrameInputs& inputs = frame.inputs;
    const GeometryTraits& traits = frame.entry->geometry;
    const int width = frame.width;
    const int height = frame.height;
    const SourceMesh source =
        context_.catalogue.geometry(inputs.scene, frame.time, builderSpectrum(inputs),
                                    builderIntensity(inputs), inputs.look.palette);
    const CanvasFrame& canvas = builder_.build(source, traits, inputs, frame.time, width, height);
    if (canvas.vertices.empty()) {
        return RenderError(strings::kSceneGeometryEmpty);
    }
    const bool triangles = !canvas.points();
    if (auto error = prepareTarget(triangles, width, height)) {
        return error;
    }
    upload(canvas);
    const Mat4 matrix = glClipDepth(canvas.viewProjection);
    if (triangles) {
        drawTriangles(canvas, matrix, traits.surface);
    } else {
        drawPoints(canvas, matrix);
    }
    restoreTarget();
    return std::nullopt;
}

// Every other pass draws into the shared target as the program worker's warm-up draw did: colour
// only, no depth test, no blending, no culling, fixed point size. The driver builds its code for
// a draw per such state; a depth buffer left attached would make it build every scene's code
// anew, on the main thread, at the first frame after a geometry scene.
void GeometryPass::restoreTarget() {
    GlFunctions& gl = context_.gl;
    gl.glBindFramebuffer(GL_FRAMEBUFFER, context_.target.framebuffer());
    gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
    gl.glDisable(GL_DEPTH_TEST);
    gl.glDepthFunc(GL_LESS);
    gl.glDisable(GL_CULL_FACE);
    gl.glCullFace(GL_BACK);
    gl.glDisable(GL_BLEND);
    gl.glDisable(GL_PROGRAM_POINT_SIZE);
}

RenderStatus GeometryPass::prepareTarget(bool triangles, int width, int height) {
    GlFunctions& gl = context_.gl;
    const GLuint framebuffer = context_.target.framebuffer();
    if (triangles) {
        if (!depth_.ensure(gl, width, height)) {
            return RenderError(strings::kCannotAllocateDepth);
        }
        gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                     depth_.name());
        if (gl.glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            restoreTarget();
            return RenderError(strings::kCannotAllocateDepth);
        }
    }
    gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    gl.glViewport(0, 0, width, height);
    gl.glClearColor(0.002F, 0.002F, 0.007F, 1.0F);
    gl.glClearDepth(1.0);
    gl.glClear(GL_COLOR_BUFFER_BIT | (triangles ? GL_DEPTH_BUFFER_BIT : 0));
    return std::nullopt;
}

void GeometryPass::upload(const CanvasFrame& canvas) {
    GlFunctions& gl = context_.gl;
    gl.glBindBuffer(GL_ARRAY_BUFFER, vertices_.name());
    uploadArray(gl, GL_ARRAY_BUFFER, canvas.vertices);
    gl.glBindBuffer(GL_ARRAY_BUFFER, tiles_.name());
    uploadArray(gl, GL_ARRAY_BUFFER, canvas.tiles);
    if (canvas.points()) {
        gl.glBindBuffer(GL_ARRAY_BUFFER, order_.name());
        uploadArray(gl, GL_ARRAY_BUFFER, canvas.pointOrder);
    } else if (canvas.indices != uploadedIndices_) {
        // A scene's triangles keep their indices from frame to frame: they go up again only
        // when another mesh replaces them.
        gl.glBindVertexArray(triangleArray_.name());
        gl.glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                        static_cast<GLsizeiptr>(canvas.indices.size() * sizeof(std::uint32_t)),
                        canvas.indices.data(), GL_STATIC_DRAW);
        gl.glBindVertexArray(0);
        uploadedIndices_ = canvas.indices;
    }
    gl.glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void GeometryPass::setPlacement(const gl::Program& program, const CanvasFrame& canvas,
                                const Mat4& matrix) {
    program.use();
    program.setMatrix("uViewProjection", matrix);
    program.set("uScale", canvas.scale);
    program.set("uDepthStretch", canvas.depthStretch);
    program.set("uBrightness", canvas.brightness);
    program.set("uRipple", canvas.ripple, canvas.time);
}

// The lighting programs differ only in what they need the rasteriser to carry to each pixel:
// the narrower ones save that work on every triangle.
const gl::Program& GeometryPass::trianglesFor(CanvasShading shading) const {
    switch (shading) {
        case CanvasShading::facets:
            return flatTriangles_;
        case CanvasShading::normals:
            return smoothTriangles_;
        case CanvasShading::mixed:
            return triangles_;
    }
    return triangles_;
}

void GeometryPass::drawTriangles(const CanvasFrame& canvas, const Mat4& matrix,
                                 MeshSurface surface) {
    GlFunctions& gl = context_.gl;
    setPlacement(trianglesFor(canvas.shading), canvas, matrix);
    gl.glEnable(GL_DEPTH_TEST);
    gl.glDepthFunc(GL_LEQUAL);
    gl.glDepthMask(GL_TRUE);
    // The far side of a closed mesh lies behind its near side: leaving it out changes no pixel
    // and spares the rasteriser about half the triangles.
    if (surface != MeshSurface::open) {
        gl.glEnable(GL_CULL_FACE);
        // The winding that counts as front stays, so that the lighting's notion of the side
        // it sees does not change.
        gl.glCullFace(surface == MeshSurface::closedClockwise ? GL_FRONT : GL_BACK);
    }
    gl.glBindVertexArray(triangleArray_.name());
    gl.glBindBuffer(GL_ARRAY_BUFFER, tiles_.name());
    for (std::size_t t = 0; t < canvas.tiles.size(); ++t) {
        const std::uint32_t begin = canvas.tileRanges[t];
        const std::uint32_t end = canvas.tileRanges[t + 1];
        if (begin == end) {
            continue;  // none of its triangles can reach the canvas
        }
        counts_.clear();
        offsets_.clear();
        for (std::uint32_t r = begin; r < end; ++r) {
            counts_.push_back(static_cast<GLsizei>(canvas.ranges[r].count));
            offsets_.push_back(reinterpret_cast<const void*>(std::size_t{canvas.ranges[r].first} *
                                                             sizeof(std::uint32_t)));
        }
        // The tile is the attribute's first and only instance: it starts at that tile.
        gl.glVertexAttribPointer(4, 3, GL_FLOAT, GL_FALSE, sizeof(CanvasTile),
                                 reinterpret_cast<const void*>(t * sizeof(CanvasTile)));
        gl.glMultiDrawElements(GL_TRIANGLES, counts_.data(), GL_UNSIGNED_INT, offsets_.data(),
                               static_cast<GLsizei>(counts_.size()));
    }
    gl.glBindBuffer(GL_ARRAY_BUFFER, 0);
    gl.glBindVertexArray(0);
}

void GeometryPass::drawPoints(const CanvasFrame& canvas, const Mat4& matrix) {
    GlFunctions& gl = context_.gl;
    setPlacement(points_, canvas, matrix);
    points_.set("uPointSize", canvas.pointSize);
    points_.set("uPixelsPerUnit", canvas.pixelsPerUnit);
    points_.setInt("uVertices", kVertexUnit);
    points_.setInt("uTiles", kTileUnit);
    points_.setInt("uVertexCount", static_cast<GLint>(canvas.vertices.size()));
    gl.glActiveTexture(GL_TEXTURE0 + kVertexUnit);
    gl.glBindTexture(GL_TEXTURE_BUFFER, vertexTexels_.name());
    gl.glActiveTexture(GL_TEXTURE0 + kTileUnit);
    gl.glBindTexture(GL_TEXTURE_BUFFER, tileTexels_.name());
    gl.glEnable(GL_PROGRAM_POINT_SIZE);
    gl.glEnable(GL_BLEND);
    gl.glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gl.glBindVertexArray(pointArray_.name());
    gl.glDrawArrays(GL_POINTS, 0, static_cast<GLsizei>(canvas.pointOrder.size()));
    gl.glBindVertexArray(0);
    gl.glBindTexture(GL_TEXTURE_BUFFER, 0);
    gl.glActiveTexture(GL_TEXTURE0 + kVertexUnit);
    gl.glBindTexture(GL_TEXTURE_BUFFER, 0);
}

}  // namespace tess
