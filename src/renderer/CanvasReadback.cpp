#include "renderer/CanvasReadback.h"

#include "renderer/GlShaders.h"

namespace tess {
namespace {

// GL_MESA_pack_invert: glReadPixels hands the rows over from the top.
constexpr GLenum kPackInvertMesa = 0x8758;

}  // namespace

CanvasReadback::CanvasReadback() = default;

CanvasReadback::~CanvasReadback() {
    // GL objects are only deleted while their context is current.
    if (gl_.makeCurrent()) {
        target_.reset();
        gl_.doneCurrent();
    }
}

GLuint CanvasReadback::framebuffer(int width, int height) {
    GlFunctions* gl = currentGl();
    if (gl == nullptr || width <= 0 || height <= 0 || !target_.ensure(*gl, width, height)) {
        return 0;
    }
    return target_.framebuffer();
}

void CanvasReadback::read() {
    GlFunctions* gl = currentGl();
    if (gl == nullptr || !target_.ready()) {
        return;
    }
    const int width = target_.width();
    const int height = target_.height();
    if (picture_.width() != width || picture_.height() != height) {
        picture_ = QImage(width, height, QImage::Format_RGB32);
    }
    // BGRA bytes are Format_RGB32's layout on a little-endian machine; scenes write alpha
    // freely, and an RGB32 picture is opaque whatever its alpha bytes hold.
    const bool invert = gl_.context()->hasExtension(QByteArrayLiteral("GL_MESA_pack_invert"));
    gl->glBindFramebuffer(GL_READ_FRAMEBUFFER, target_.framebuffer());
    gl->glPixelStorei(GL_PACK_ALIGNMENT, 4);
    gl->glPixelStorei(GL_PACK_ROW_LENGTH, static_cast<GLint>(picture_.bytesPerLine() / 4));
    if (invert) {
        gl->glPixelStorei(kPackInvertMesa, GL_TRUE);
    }
    gl->glReadPixels(0, 0, width, height, GL_BGRA, GL_UNSIGNED_BYTE, picture_.bits());
    if (invert) {
        gl->glPixelStorei(kPackInvertMesa, GL_FALSE);
    }
    gl->glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    gl->glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    if (!invert) {
        // GL rows run from the bottom.
        picture_.mirror(false, true);
    }
}

}  // namespace tess
