/*
 * Keeps one renderer's view of the share group's native and spatial programs, and the full-target
 * drawing every such pass uses. knownProgram reads only the group's assets. programReady, program
 * and programToDraw each go further: they collect finished work from the worker, then wait for it,
 * then record the draw so that the least recently drawn program beyond the bound is deleted. The
 * uniform buffer is sized once in the constructor, and uploadBlock then overwrites it from offset
 * 0 before drawCovering draws with the given program.
 */
#include "renderer/passes/PassContext.h"

#include "renderer/NativeUniforms.h"
#include "renderer/ProgramWorker.h"
#include "renderer/RendererStrings.h"

namespace tess {

PassContext::PassContext(GlFunctions& gl, const SceneCatalogue& catalogue,
                         std::shared_ptr<ShaderAssets> assets,
                         std::shared_ptr<ProgramWorker> worker)
    : gl(gl),
      catalogue(catalogue),
      assets(std::move(assets)),
      worker(std::move(worker)),
      covering_(gl),
      block_(gl) {
    gl.glBindBuffer(GL_UNIFORM_BUFFER, block_.name());
    // Allocated once at the full block size with no data. uploadBlock only overwrites from offset
    // 0, so no upload may be longer than kNativeBlockSize.
    gl.glBufferData(GL_UNIFORM_BUFFER, kNativeBlockSize, nullptr, GL_DYNAMIC_DRAW);
    gl.glBindBuffer(GL_UNIFORM_BUFFER, 0);
}

std::optional<RenderResult<GLuint>> PassContext::knownProgram(const NativeProgramJob& job) const {
    if (job.spatial) {
        if (const auto built = assets->spatialPrograms.find(job.stem);
            built != assets->spatialPrograms.end()) {
            return built->second;
        }
        if (const auto failure = assets->spatialFailures.find(job.stem);
            failure != assets->spatialFailures.end()) {
            return Unexpected(RenderError(failure->second));
        }
        return std::nullopt;
    }
    if (const auto built = assets->nativePrograms.find(job.stem);
        built != assets->nativePrograms.end()) {
        return built->second;
    }
    // A native scene with no file can never be built, so it counts as a known failure instead of a
    // wait.
    if (job.file.empty()) {
        return Unexpected(RenderError(renderer_strings::nativeShaderMissing(job.stem)));
    }
    // Per-file errors are checked before per-stem build failures, so a broken file reports its own
    // text for every stem in it.
    if (const auto error = assets->errors.find(job.file); error != assets->errors.end()) {
        return Unexpected(RenderError(error->second));
    }
    if (const auto failure = assets->nativeFailures.find(job.stem);
        failure != assets->nativeFailures.end()) {
        return Unexpected(RenderError(failure->second));
    }
    return std::nullopt;
}

bool PassContext::programReady(const NativeProgramJob& job) {
    // The worker's finished results are collected, and the job is looked up again only when
    // collect returns true.
    if (knownProgram(job) || (worker->collect() && knownProgram(job))) {
        return true;
    }
    if (!worker->usable()) {
        return true;  // built here, when drawn
    }
    worker->prefer({job});
    return false;
}

RenderResult<GLuint> PassContext::program(const NativeProgramJob& job) {
    if (auto found = knownProgram(job)) {
        return *found;
    }
    worker->collect();
    if (auto found = knownProgram(job)) {
        return *found;
    }
    // Last resort: blocks until the worker has handled this job. If it is still unknown after
    // that, the fallback text below is returned.
    worker->waitFor(job);
    if (auto found = knownProgram(job)) {
        return *found;
    }
    return Unexpected(RenderError(job.spatial
                                      ? std::string(renderer_strings::kSpatialShaderUnavailable)
                                      : renderer_strings::nativeShaderMissing(job.stem)));
}

RenderResult<GLuint> PassContext::programToDraw(const NativeProgramJob& job) {
    auto found = program(job);
    if (!found) {
        return found;
    }
    // Records this draw. When that pushes the group past its bound, the returned job is the one to
    // delete.
    if (const auto out = assets->drawn.use(job)) {
        letGo(*out);
    }
    return found;
}

void PassContext::letGo(const NativeProgramJob& job) {
    auto& programs = job.spatial ? assets->spatialPrograms : assets->nativePrograms;
    const auto built = programs.find(job.stem);
    if (built == programs.end()) {
        return;
    }
    // A program still bound in another context of the group goes once that context moves on.
    gl.glDeleteProgram(built->second);
    programs.erase(built);
    worker->forget(job);
}

void PassContext::drawCovering(GLuint program, GLuint framebuffer, int width, int height) {
    gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    gl.glViewport(0, 0, width, height);
    gl.glUseProgram(program);
    gl.glBindVertexArray(covering_.name());
    // Three vertices from the covering vertex array: one triangle over the viewport. Program,
    // vertex array and framebuffer stay bound afterwards.
    gl.glDrawArrays(GL_TRIANGLES, 0, 3);
}

void PassContext::uploadBlock(std::span<const std::byte> bytes) {
    gl.glBindBuffer(GL_UNIFORM_BUFFER, block_.name());
    gl.glBufferSubData(GL_UNIFORM_BUFFER, 0, static_cast<GLsizeiptr>(bytes.size()), bytes.data());
    // Bound to the block's binding point on every upload, so whichever program draws next reads
    // these bytes.
    gl.glBindBufferBase(GL_UNIFORM_BUFFER, kNativeBlockBinding, block_.name());
}

}  // namespace tess
