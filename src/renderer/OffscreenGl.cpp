/*
 * Creates a windowless OpenGL context. One surface format goes to both the surface and the
 * context, the context joins the global share context when one exists, and valid_ records whether
 * the driver gave desktop 3.3 core; makeCurrent refuses otherwise.
 */
#include "renderer/OffscreenGl.h"

namespace tess {

QSurfaceFormat rendererSurfaceFormat() {
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setVersion(3, 3);
    format.setProfile(QSurfaceFormat::CoreProfile);
    format.setSamples(0);
    format.setDepthBufferSize(0);
    format.setStencilBufferSize(0);
    format.setAlphaBufferSize(8);
    return format;
}

OffscreenGl::OffscreenGl()
    : surface_(std::make_unique<QOffscreenSurface>()),
      context_(std::make_unique<QOpenGLContext>()) {
    const QSurfaceFormat format = rendererSurfaceFormat();
    surface_->setFormat(format);
    surface_->create();
    context_->setFormat(format);
    if (QOpenGLContext* global = QOpenGLContext::globalShareContext()) {
        context_->setShareContext(global);
    }
    if (!surface_->isValid() || !context_->create()) {
        return;
    }
    const QSurfaceFormat actual = context_->format();
    // The driver may grant a version other than the one asked for, so the granted format decides:
    // an ES or a 3.2 context leaves valid_ false.
    valid_ = !context_->isOpenGLES() && actual.version() >= qMakePair(3, 3) &&
             actual.profile() == QSurfaceFormat::CoreProfile;
}

OffscreenGl::~OffscreenGl() {
    // The context is released only when it is current here, so another context current on this
    // thread stays current.
    if (context_ && QOpenGLContext::currentContext() == context_.get()) {
        context_->doneCurrent();
    }
}

bool OffscreenGl::makeCurrent() {
    return valid_ && context_->makeCurrent(surface_.get());
}

void OffscreenGl::doneCurrent() {
    context_->doneCurrent();
}

}  // namespace tess
