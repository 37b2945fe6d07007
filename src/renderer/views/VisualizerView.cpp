#include "renderer/views/VisualizerView.h"

#include <QCoreApplication>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QSurfaceFormat>

#include <cmath>
#include <cstdio>

#include "renderer/FrameMemory.h"
#include "renderer/OffscreenGl.h"
#include "renderer/RenderStateInputs.h"
#include "renderer/VisualizerRenderer.h"
#include "visuals/RenderState.h"

namespace tess {

void prepareApplicationOpenGL() {
    retainFreedFrameMemory();
    QSurfaceFormat::setDefaultFormat(rendererSurfaceFormat());
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

VisualizerView::VisualizerView(RenderState* state, ProjectMDrawingFactory projectM, QWidget* parent)
    : QOpenGLWidget(parent), state_(state), projectM_(std::move(projectM)) {
    setFormat(rendererSurfaceFormat());
    setUpdateBehavior(QOpenGLWidget::NoPartialUpdate);
    setMinimumSize(32, 32);
    frameTimer_.setTimerType(Qt::PreciseTimer);
    frameTimer_.setInterval(1000 / 60);
    connect(&frameTimer_, &QTimer::timeout, this, &VisualizerView::frameTick);
    if (FrameLog::requested()) {
        log_.emplace();
    }
    clock_.start();
}

VisualizerView::~VisualizerView() {
    releaseRenderer();
    // The base class destroys the context after this object is gone; nothing may call back.
    if (QOpenGLContext* glContext = context()) {
        disconnect(glContext, nullptr, this, nullptr);
    }
}

void VisualizerView::setState(RenderState* state) {
    state_ = state;
    redraw_.invalidate();
    update();
}

void VisualizerView::setSuspended(bool suspended) {
    if (suspended_ == suspended) {
        return;
    }
    suspended_ = suspended;
    redraw_.invalidate();
    if (suspended_) {
        frameTimer_.stop();
    } else if (renderer_) {
        frameTimer_.start();
    }
    update();
}

void VisualizerView::setPreferredScenes(std::function<std::vector<int>()> scenes) {
    preferredScenes_ = std::move(scenes);
    orderedFor_ = -1;
}

std::vector<int> VisualizerView::buildOrder() const {
    std::vector<int> order;
    if (state_) {
        order.push_back(state_->scene());
    }
    if (preferredScenes_) {
        const std::vector<int> preferred = preferredScenes_();
        order.insert(order.end(), preferred.begin(), preferred.end());
    }
    return order;
}

void VisualizerView::releaseRenderer() {
    frameTimer_.stop();
    if (!renderer_) {
        return;
    }
    makeCurrent();
    renderer_.reset();
    doneCurrent();
}

void VisualizerView::initializeGL() {
    renderer_ = std::make_unique<VisualizerRenderer>(visualsCatalogue(), projectM_);
    renderer_->setErrorSink([this](const std::optional<std::string>& message) {
        if (!state_) {
            return;
        }
        state_->setErrorMessage(message ? std::optional<QString>(QString::fromStdString(*message))
                                        : std::nullopt);
    });
    connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, &VisualizerView::releaseRenderer,
            Qt::UniqueConnection);
    attached_ = !renderer_->attach();
    redraw_.invalidate();
    if (attached_) {
        // Every written scene is built in the background, the one on screen first; the export
        // suspends the canvas but shares the built programs, so this runs suspended or not.
        orderedFor_ = state_ ? state_->scene() : -1;
        renderer_->prewarm(buildOrder());
    }
    if (suspended_) {
        return;
    }
    frameTimer_.start();
}

int VisualizerView::pixelWidth() const {
    return static_cast<int>(std::lround(width() * devicePixelRatioF()));
}

int VisualizerView::pixelHeight() const {
    return static_cast<int>(std::lround(height() * devicePixelRatioF()));
}

LiveRedraw::Motion VisualizerView::motionOf(const FrameInputs& inputs) const {
    return {.ownClockRuns = !inputs.paused && !inputs.playbackTime,
            .selfAnimating = renderer_->drawsPreset(inputs.scene),
            .errorShown = renderer_->lastError().has_value()};
}

void VisualizerView::frameTick() {
    if (log_) {
        if (const auto line = log_->tick(static_cast<double>(clock_.nsecsElapsed()) * 1e-9)) {
            std::fprintf(stderr, "%s\n", line->c_str());
        }
    }
    if (!renderer_ || !state_) {
        return;
    }
    const FrameInputs inputs = frameInputs(*state_);
    if (attached_ && inputs.scene != orderedFor_) {
        // A new scene: it and its likely successors go to the front of the builds.
        orderedFor_ = inputs.scene;
        renderer_->preferScenes(buildOrder());
    }
    if (waitingForProgram_ && !renderer_->sceneReady(inputs.scene)) {
        return;  // the kept picture stays until the program arrives
    }
    if (!redraw_.needsFrame(LiveRedraw::Key::of(inputs, pixelWidth(), pixelHeight()),
                            motionOf(inputs))) {
        if (log_) {
            log_->unchanged();
        }
        return;
    }
    update();
}

void VisualizerView::paintGL() {
    if (suspended_) {
        QOpenGLFunctions* gl = context()->functions();
        gl->glClearColor(0.0F, 0.0F, 0.0F, 1.0F);
        gl->glClear(GL_COLOR_BUFFER_BIT);
        return;
    }
    if (!renderer_ || !state_) {
        return;
    }
    const int width = pixelWidth();
    const int height = pixelHeight();
    const FrameInputs inputs = frameInputs(*state_);
    QElapsedTimer spent;
    spent.start();
    const auto frame =
        renderer_->drawLive(inputs, static_cast<double>(clock_.nsecsElapsed()) * 1e-9,
                            defaultFramebufferObject(), width, height);
    waitingForProgram_ = frame == VisualizerRenderer::LiveFrame::pending;
    if (frame != VisualizerRenderer::LiveFrame::drawn) {
        // Nothing new reached the canvas: the next tick tries again.
        redraw_.invalidate();
        if (frame == VisualizerRenderer::LiveFrame::busy && log_) {
            log_->busy();
        }
        return;
    }
    ++framesDrawn_;
    redraw_.drawn(LiveRedraw::Key::of(inputs, width, height));
    if (log_) {
        log_->drawn(static_cast<double>(spent.nsecsElapsed()) * 1e-6);
    }
}

}  // namespace tess
