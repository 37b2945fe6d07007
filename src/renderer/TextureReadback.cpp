/*
 * Reads a 2D texture back as RGBA bytes by attaching it to a temporary read framebuffer, and finds
 * the brightest colour channel in such bytes. This lets tools check that something was drawn.
 */
#include "renderer/TextureReadback.h"

#include <algorithm>

namespace tess {

std::vector<std::uint8_t> readTextureRgba(QOpenGLExtraFunctions& gl, GLuint texture, int width,
                                          int height) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(std::max(width, 0)) *
                                     static_cast<std::size_t>(std::max(height, 0)) * 4);
    // A zero or negative size returns an empty buffer without touching GL.
    if (pixels.empty()) {
        return pixels;
    }
    GLuint framebuffer = 0;
    gl.glGenFramebuffers(1, &framebuffer);
    gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    gl.glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    // Alignment 1 keeps rows tightly packed, so the read fills exactly width × height × 4 bytes.
    gl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
    gl.glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    gl.glDeleteFramebuffers(1, &framebuffer);
    return pixels;
}

int brightestChannel(std::span<const std::uint8_t> rgba) {
    int best = 0;
    // A trailing partial pixel of fewer than four bytes is skipped.
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
        best = std::max({best, int(rgba[i]), int(rgba[i + 1]), int(rgba[i + 2])});
    }
    return best;
}

}  // namespace tess
