#pragma once

#include <QElapsedTimer>
#include <QOpenGLWidget>
#include <QPointer>
#include <QTimer>

#include <memory>

#include "renderer/ProjectMDrawing.h"
#include "visuals/RenderState.h"

namespace tess {

class VisualizerRenderer;

// The live canvas: draws the scene its RenderState names at up to 60 frames per second on its
// own timer, and publishes render errors on the state's errorMessage. Parents place one and
// never need to rebuild it; setState re-points it at another parameter set.
//
// The application sets up OpenGL with prepareApplicationOpenGL() before it creates its
// QApplication, so every canvas and the export share one set of compiled shaders.
class VisualizerView : public QOpenGLWidget {
    Q_OBJECT
public:
    // `projectM` makes the canvas renderer's projectM door; without it the canvas draws no presets.
    explicit VisualizerView(RenderState* state, ProjectMDrawingFactory projectM = {},
                            QWidget* parent = nullptr);
    ~VisualizerView() override;

    // Takes effect on the next refresh, without recompiling anything.
    void setState(RenderState* state);
    RenderState* state() const { return state_; }

    VisualizerRenderer* renderer() const { return renderer_.get(); }

    // While suspended the canvas shows black and draws nothing, so that a video export has the
    // processor to itself; resuming redraws at once.
    void setSuspended(bool suspended);
    bool suspended() const { return suspended_; }

protected:
    void initializeGL() override;
    void paintGL() override;

private:
    void releaseRenderer();
    void prewarmStep();

    QPointer<RenderState> state_;
    ProjectMDrawingFactory projectM_;
    std::unique_ptr<VisualizerRenderer> renderer_;
    QTimer frameTimer_;
    QTimer prewarmTimer_;
    QElapsedTimer clock_;
    bool suspended_ = false;
    bool attached_ = false;
};

// Sets the default OpenGL format (3.3 core) and context sharing; call before QApplication.
void prepareApplicationOpenGL();

}  // namespace tess
