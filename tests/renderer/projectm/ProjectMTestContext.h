#pragma once

#include <cstdint>
#include <vector>

#include "projectm4/GlTarget.h"

namespace tess::testing {

// The GL context the tests of one program play the renderer's part in. projectM's context is
// made once per process and shares with the context current at that moment, so every test uses
// this one. Kept until the process ends, like projectM's.
inline GlContext& projectMTestContext() {
    static GlContext* context = std::make_unique<GlContext>().release();
    context->context().makeCurrent(context->context().surface());
    return *context;
}

// The pixels of a texture (RGBA, bottom row first), read in the test context.
inline std::vector<std::uint8_t> readTexture(unsigned int texture, int width, int height) {
    QOpenGLExtraFunctions& gl = projectMTestContext().gl();
    GLuint framebuffer = 0;
    gl.glGenFramebuffers(1, &framebuffer);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
    gl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
    gl.glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
    gl.glDeleteFramebuffers(1, &framebuffer);
    return pixels;
}

}  // namespace tess::testing
