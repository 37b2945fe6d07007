#pragma once

#include <QElapsedTimer>
#include <QOpenGLWidget>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "renderer/FrameLog.h"
#include "renderer/LiveRedraw.h"
#include "renderer/ProjectMDrawing.h"
#include "visuals/RenderState.h"

namespace tess {

class VisualizerRenderer;

// The live canvas: draws the scene its RenderState names at up to 60 frames per second on its
// own timer, and publishes render errors on the state's errorMessage. A tick whose frame would
// be the same as the last one drawn draws nothing: the canvas keeps its picture. Parents place
// one and never need to rebuild it; setState re-points it at another parameter set.
//
// With TESSALUVINE_FRAME_LOG=1 the canvas prints once a second what it did with its ticks.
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
    // Frames drawn since the canvas was made.
    int framesDrawn() const { return framesDrawn_; }

    // The scenes whose programs are built first after the one on screen (the Studio's sections,
    // the strip's neighbours of the current scene); asked again whenever the scene changes.
    void setPreferredScenes(std::function<std::vector<int>()> scenes);

    // While suspended the canvas shows black and draws nothing, so that a video export has the
    // processor to itself; resuming redraws at once.
    void setSuspended(bool suspended);
    bool suspended() const { return suspended_; }

protected:
    void initializeGL() override;
    void paintGL() override;

private:
    void releaseRenderer();
    // The scene on screen, then the preferred scenes.
    std::vector<int> buildOrder() const;
    void frameTick();
    int pixelWidth() const;
    int pixelHeight() const;
    LiveRedraw::Motion motionOf(const FrameInputs& inputs) const;

    QPointer<RenderState> state_;
    ProjectMDrawingFactory projectM_;
    std::unique_ptr<VisualizerRenderer> renderer_;
    QTimer frameTimer_;
    std::function<std::vector<int>()> preferredScenes_;
    int orderedFor_ = -1;             // the scene the build order was last given for
    bool waitingForProgram_ = false;  // the last paint kept the old picture
    QElapsedTimer clock_;
    bool suspended_ = false;
    bool attached_ = false;
    LiveRedraw redraw_;
    std::optional<FrameLog> log_;
    int framesDrawn_ = 0;
};

// Sets the default OpenGL format (3.3 core) and context sharing, and keeps the memory frames free
// for the next frames (retainFreedFrameMemory); call before QApplication.
void prepareApplicationOpenGL();

}  // namespace tess
