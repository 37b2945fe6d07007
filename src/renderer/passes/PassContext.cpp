#include "renderer/passes/PassContext.h"

#include "renderer/NativeUniforms.h"
#include "renderer/ProgramWorker.h"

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
    gl.glBufferData(GL_UNIFORM_BUFFER, kNativeBlockSize, nullptr, GL_DYNAMIC_DRAW);
    gl.glBindBuffer(GL_UNIFORM_BUFFER, 0);
}

void PassContext::drawCovering(GLuint program, GLuint framebuffer, int width, int height) {
    gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    gl.glViewport(0, 0, width, height);
    gl.glUseProgram(program);
    gl.glBindVertexArray(covering_.name());
    gl.glDrawArrays(GL_TRIANGLES, 0, 3);
}

void PassContext::uploadBlock(std::span<const std::byte> bytes) {
    gl.glBindBuffer(GL_UNIFORM_BUFFER, block_.name());
    gl.glBufferSubData(GL_UNIFORM_BUFFER, 0, static_cast<GLsizeiptr>(bytes.size()), bytes.data());
    gl.glBindBufferBase(GL_UNIFORM_BUFFER, kNativeBlockBinding, block_.name());
}

}  // namespace tess
