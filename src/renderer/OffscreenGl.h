#pragma once

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QSurfaceFormat>

#include <memory>

namespace tess {

// The surface format every renderer context uses: OpenGL 3.3 core, no multisampling, no depth
// in the default framebuffer (the renderer makes its own targets).
QSurfaceFormat rendererSurfaceFormat();

// An OpenGL context without a window, for offline frames, tools and tests. It shares objects
// with the application's global share context when there is one, so shaders compiled for the
// canvas are reused. Make and use it on the main thread.
class OffscreenGl {
public:
    OffscreenGl();
    ~OffscreenGl();
    OffscreenGl(const OffscreenGl&) = delete;
    OffscreenGl& operator=(const OffscreenGl&) = delete;

    // False when no OpenGL 3.3 core context could be made.
    bool valid() const { return valid_; }
    bool makeCurrent();
    void doneCurrent();
    QOpenGLContext* context() const { return context_.get(); }

private:
    std::unique_ptr<QOffscreenSurface> surface_;
    std::unique_ptr<QOpenGLContext> context_;
    bool valid_ = false;
};

}  // namespace tess
