#pragma once

#include <QOpenGLExtraFunctions>

#include <cstdint>
#include <span>
#include <vector>

namespace tess {

// The pixels of a 2D texture of the current context, read through a temporary framebuffer:
// RGBA, 8 bits a channel, bottom row first. For tools and tests that check what was drawn.
std::vector<std::uint8_t> readTextureRgba(QOpenGLExtraFunctions& gl, GLuint texture, int width,
                                          int height);

// The brightest colour channel of RGBA pixels, ignoring alpha: 0 for a black picture.
int brightestChannel(std::span<const std::uint8_t> rgba);

}  // namespace tess
