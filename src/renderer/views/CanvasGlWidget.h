#pragma once

#include <QOpenGLWidget>

#include <functional>

namespace tess {

// The live canvas's surface on a hardware OpenGL driver (CanvasPath::openGLWidget): a
// QOpenGLWidget filling the canvas that hands the canvas its context's set-up and every paint.
// Pointer input passes through to the canvas, which is what its parents watch.
class CanvasGlWidget : public QOpenGLWidget {
public:
    struct Hooks {
        std::function<void()> initialize;       // the context is new and current
        std::function<void(GLuint fbo)> paint;  // draw a frame into `fbo`, context current
    };

    CanvasGlWidget(Hooks hooks, QWidget* parent);

protected:
    void initializeGL() override;
    void paintGL() override;

private:
    Hooks hooks_;
};

}  // namespace tess
