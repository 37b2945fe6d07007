#pragma once

#include <QElapsedTimer>
#include <QImage>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "renderer/CanvasPath.h"
#include "renderer/FrameLog.h"
#include "renderer/LiveRedraw.h"
#include "renderer/ProjectMDrawing.h"
#include "renderer/VisualizerRenderer.h"
#include "visuals/RenderState.h"

namespace tess {

class CanvasGlWidget;
class CanvasReadback;

// The live canvas: draws the scene its RenderState names at up to 60 frames per second on its
// own timer, and publishes render errors on the state's errorMessage. A tick whose frame would
// be the same as the last one drawn draws nothing: the canvas keeps its picture, and its timer
// stops until something that makes the picture changes (a state's signal, its audio fields
// written, the size, a resumed canvas). While the picture moves by itself (the renderer's own
// clock, a preset building its picture, an error waiting for a clean frame, the program of the
// scene on screen being built) the timer runs on. Parents place one and never need to rebuild it;
// setState re-points it at another parameter set.
//
// With TESSALUVINE_FRAME_LOG=1 the canvas prints once a second what it did with its ticks.
//
// The application sets up OpenGL with prepareApplicationOpenGL() before it creates its
// QApplication, so every canvas and the export share one set of compiled shaders.
//
// The frames reach the screen by the process's CanvasPath: through a QOpenGLWidget filling the
// canvas, or drawn in a context of the canvas's own and painted as pictures. Either way the
// renderer is made when the canvas is first shown.
class VisualizerView : public QWidget {
    Q_OBJECT
public:
    // `projectM` makes the canvas renderer's projectM door; without it the canvas draws no presets.
    explicit VisualizerView(RenderState* state, ProjectMDrawingFactory projectM = {},
                            QWidget* parent = nullptr);
    // The same on the path given, whatever the driver (tests cover both paths).
    VisualizerView(CanvasPath path, RenderState* state, ProjectMDrawingFactory projectM = {},
                   QWidget* parent = nullptr);
    ~VisualizerView() override;

    // Takes effect on the next refresh, without recompiling anything.
    void setState(RenderState* state);
    RenderState* state() const { return state_; }

    VisualizerRenderer* renderer() const { return renderer_.get(); }
    // Frames drawn since the canvas was made.
    int framesDrawn() const { return framesDrawn_; }
    // Ticks of the frame loop since the canvas was made, whether they drew or not.
    int ticks() const { return ticks_; }
    // The frame loop stands still: the picture on the canvas is the one to show.
    bool resting() const { return !frameTimer_.isActive(); }

    // The scenes whose programs are built first after the one on screen (the Studio's sections,
    // the strip's neighbours of the current scene); asked again whenever the scene changes.
    void setPreferredScenes(std::function<std::vector<int>()> scenes);

    // While suspended the canvas shows black and draws nothing, so that a video export has the
    // processor to itself; resuming redraws at once.
    void setSuspended(bool suspended);
    bool suspended() const { return suspended_; }

    CanvasPath path() const { return path_; }
    // The picture on the canvas, at its pixel size.
    QImage grabFramebuffer();

Q_SIGNALS:
    // A frame reached the window (the canvas drew one, or kept its picture while a program
    // builds).
    void framePresented();
    // The disk cache of built programs stopped keeping them (a full disk), said once per canvas:
    // the sentence for the status line.
    void programCacheStopped(const QString& notice);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    // Notes the user's input to any window of the application (see inputFirst_).
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Makes the renderer in the current context, which is the canvas's from now on.
    void initializeRenderer();
    // Says once that the program cache stopped, when the worker found it so.
    void noticeCacheStop();
    // One frame into `fbo` of the current context.
    VisualizerRenderer::LiveFrame drawFrame(GLuint fbo);
    // The OpenGL path's paint.
    void paintGl(GLuint fbo);
    // The readback path's paint: a new frame when one was asked for, then the picture.
    void paintPicture();
    // Whether a frame due now waits for the paint of the user's input to go first; if so, it is
    // asked for again once that paint is done.
    bool yieldToInput();
    void requestFrame();
    bool makeCurrent();
    void doneCurrent();
    void releaseRenderer();
    // The scene on screen, then the preferred scenes.
    std::vector<int> buildOrder() const;
    void frameTick();
    // Something the picture is made from may have changed: the frame loop runs again.
    Q_SLOT void wake();
    // Listens to everything of `state` that changes a frame.
    void watch(RenderState* state);
    // Looks at the worker now and then while it builds, to say a stopped disk cache at once.
    void watchCache();
    int pixelWidth() const;
    int pixelHeight() const;
    LiveRedraw::Motion motionOf(const FrameInputs& inputs) const;

    const CanvasPath path_;
    QPointer<RenderState> state_;
    ProjectMDrawingFactory projectM_;
    CanvasGlWidget* glWidget_ = nullptr;        // the OpenGL path's surface, a child
    std::unique_ptr<CanvasReadback> readback_;  // the readback path's context, once shown
    bool frameRequested_ = false;               // the readback path: the next paint draws
    std::unique_ptr<VisualizerRenderer> renderer_;
    QTimer frameTimer_;
    QTimer cacheWatch_;  // runs only while the program worker builds
    // A frame draws on the GUI thread for tens of milliseconds on a software driver. A key or a
    // click that arrives while the picture moves makes the next paint show the kept picture, so
    // that the window's answer to it (a sheet's search, a pressed button) reaches the screen
    // without waiting for a frame; the frame follows at the next turn of the event loop.
    bool inputFirst_ = false;
    QTimer yieldedFrame_;  // single shot, 0 ms: the frame that gave way
    std::function<std::vector<int>()> preferredScenes_;
    int orderedFor_ = -1;             // the scene the build order was last given for
    bool waitingForProgram_ = false;  // the last paint kept the old picture
    QElapsedTimer clock_;
    bool suspended_ = false;
    bool attached_ = false;
    bool cacheStopSaid_ = false;
    LiveRedraw redraw_;
    std::optional<FrameLog> log_;
    int framesDrawn_ = 0;
    int ticks_ = 0;
};

// Sets the default OpenGL format (3.3 core) and context sharing, and keeps the memory frames free
// for the next frames (retainFreedFrameMemory); call before QApplication.
void prepareApplicationOpenGL();

// Starts Qt's accessibility bridge now rather than at the first show (see the definition for
// why); every canvas calls it before it makes a GL context. Needs the application object.
void connectAccessibilityEarly();

}  // namespace tess
