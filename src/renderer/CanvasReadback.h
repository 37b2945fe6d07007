#pragma once

#include <QImage>

#include "renderer/OffscreenGl.h"
#include "renderer/gl/RenderTarget.h"

namespace tess {

// Where a live canvas draws when its frames are painted as pictures (CanvasPath::readback): a
// context of its own without a window, sharing objects with every other context of the
// application (the program worker's, projectM's), a framebuffer of the canvas's pixel size, and
// the last frame read back as an image, top row first. Made and used on the main thread.
class CanvasReadback {
public:
    CanvasReadback();
    // Frees the framebuffer in its context, which goes with it.
    ~CanvasReadback();
    CanvasReadback(const CanvasReadback&) = delete;
    CanvasReadback& operator=(const CanvasReadback&) = delete;

    // False when no OpenGL 3.3 core context could be made.
    bool valid() const { return gl_.valid(); }
    bool makeCurrent() { return gl_.makeCurrent(); }
    void doneCurrent() { gl_.doneCurrent(); }

    // The framebuffer to draw a w × h frame into, remade when the size changes; 0 when the driver
    // refuses the size. The context must be current.
    GLuint framebuffer(int width, int height);
    // Reads the framebuffer's frame into picture(). The context must be current.
    void read();
    // The last frame read; null before the first.
    const QImage& picture() const { return picture_; }

private:
    OffscreenGl gl_;
    gl::RenderTarget target_;
    QImage picture_;
};

}  // namespace tess
