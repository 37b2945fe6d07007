/*
 * Hands the widget's new context and each paint to the hooks it was given.
 */
#include "renderer/views/CanvasGlWidget.h"

#include "renderer/OffscreenGl.h"

namespace tess {

CanvasGlWidget::CanvasGlWidget(Hooks hooks, QWidget* parent)
    : QOpenGLWidget(parent), hooks_(std::move(hooks)) {
    setFormat(rendererSurfaceFormat());
    setUpdateBehavior(QOpenGLWidget::NoPartialUpdate);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void CanvasGlWidget::initializeGL() {
    hooks_.initialize();
}

void CanvasGlWidget::paintGL() {
    // The hook must draw into the widget's own framebuffer object, not framebuffer zero; Qt
    // composites that object into the window afterwards.
    hooks_.paint(defaultFramebufferObject());
}

}  // namespace tess
