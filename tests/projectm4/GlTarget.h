#pragma once

#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>

#include <cstdint>
#include <memory>
#include <vector>

#include "renderer/OffscreenGl.h"
#include "renderer/TextureReadback.h"

namespace tess::testing {

// A private OpenGL 3.3 core context on an offscreen surface, current while the object lives.
class GlContext {
public:
    GlContext() : ok_(offscreen_.makeCurrent()) {}
    bool ok() const { return ok_; }
    QOpenGLExtraFunctions& gl() { return *offscreen_.context()->extraFunctions(); }
    QOpenGLContext& context() { return *offscreen_.context(); }

private:
    OffscreenGl offscreen_;
    bool ok_ = false;
};

// The one context of the test program, current from its first use on: projectM engines outlive
// their instances (the adapter keeps them for the next) and their GL objects belong to the
// context they were made in, so, as in the application, every engine draws in one context that
// lives as long as the process.
inline GlContext& programGl() {
    static GlContext* const context = new GlContext();
    return *context;
}

// An RGBA8 framebuffer to render into and read back.
class GlTarget {
public:
    GlTarget(QOpenGLExtraFunctions& gl, int width, int height)
        : gl_(gl), width_(width), height_(height) {
        gl_.glGenTextures(1, &texture_);
        gl_.glBindTexture(GL_TEXTURE_2D, texture_);
        gl_.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         nullptr);
        gl_.glBindTexture(GL_TEXTURE_2D, 0);
        gl_.glGenFramebuffers(1, &framebuffer_);
        gl_.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        gl_.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_,
                                   0);
        gl_.glClearColor(0, 0, 0, 1);
        gl_.glClear(GL_COLOR_BUFFER_BIT);
        gl_.glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    ~GlTarget() {
        gl_.glDeleteFramebuffers(1, &framebuffer_);
        gl_.glDeleteTextures(1, &texture_);
    }
    GlTarget(const GlTarget&) = delete;
    GlTarget& operator=(const GlTarget&) = delete;

    std::uint32_t framebuffer() const { return framebuffer_; }

    std::vector<std::uint8_t> pixels() { return readTextureRgba(gl_, texture_, width_, height_); }

private:
    QOpenGLExtraFunctions& gl_;
    int width_;
    int height_;
    GLuint texture_ = 0;
    GLuint framebuffer_ = 0;
};

}  // namespace tess::testing
