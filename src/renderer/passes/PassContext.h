#pragma once

#include <cstddef>
#include <memory>
#include <span>

#include "renderer/GlShaders.h"
#include "renderer/NativeProgramMaker.h"
#include "renderer/SceneCatalogue.h"
#include "renderer/ShaderAssets.h"
#include "renderer/gl/GlObjects.h"
#include "renderer/gl/RenderTarget.h"

namespace tess {

class ProgramWorker;

// What the passes of one renderer share: the GL functions, the catalogue, the compiled shaders
// of the share group and its program worker, the frame target, and the covering triangle and
// uniform block that every full-target pass draws with.
class PassContext {
public:
    PassContext(GlFunctions& gl, const SceneCatalogue& catalogue,
                std::shared_ptr<ShaderAssets> assets, std::shared_ptr<ProgramWorker> worker);

    GlFunctions& gl;
    const SceneCatalogue& catalogue;
    const std::shared_ptr<ShaderAssets> assets;
    const std::shared_ptr<ProgramWorker> worker;  // builds the group's native programs
    gl::RenderTarget target;

    // The program of a scene when it is known: built, or known to fail (with the text its frames
    // show); none while the worker has yet to build it.
    std::optional<RenderResult<GLuint>> knownProgram(const NativeProgramJob& job) const;
    // Whether a frame of the scene can be drawn without waiting; when not, the worker builds it
    // next.
    bool programReady(const NativeProgramJob& job);
    // The scene's program, waiting for the worker when it has yet to build it.
    RenderResult<GLuint> program(const NativeProgramJob& job);
    // The same for a frame about to be drawn: the program counts as drawn with now, and the one
    // the group drew with least recently beyond its bound is let go.
    RenderResult<GLuint> programToDraw(const NativeProgramJob& job);

    // Covers a w × h framebuffer with one triangle of `program`.
    void drawCovering(GLuint program, GLuint framebuffer, int width, int height);
    // Hands the bytes of the native uniform block to the programs that read it.
    void uploadBlock(std::span<const std::byte> bytes);

private:
    // Deletes the program of `job` (the context must be current); the worker builds it again
    // when the scene is wanted next.
    void letGo(const NativeProgramJob& job);

    gl::VertexArray covering_;
    gl::Buffer block_;
};

}  // namespace tess
