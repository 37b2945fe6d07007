#pragma once

#include "renderer/gl/GlObjects.h"

namespace tess::gl {

// An RGBA8 texture and the framebuffer that draws into it, remade whenever the size changes.
class RenderTarget {
public:
    // Makes the target w × h unless it already is; false (and empty) when the driver refuses.
    bool ensure(GlFunctions& gl, int width, int height);
    void reset();

    GLuint texture() const { return texture_.name(); }
    GLuint framebuffer() const { return framebuffer_.name(); }
    int width() const { return width_; }
    int height() const { return height_; }
    bool ready() const { return texture_.name() != 0; }

private:
    Texture texture_;
    Framebuffer framebuffer_;
    int width_ = 0;
    int height_ = 0;
};

// A depth renderbuffer, remade whenever the size changes.
class DepthBuffer {
public:
    bool ensure(GlFunctions& gl, int width, int height);
    GLuint name() const { return buffer_.name(); }

private:
    Renderbuffer buffer_;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace tess::gl
