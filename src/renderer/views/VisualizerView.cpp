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
    // Native pipelines are prepared one per idle turn of the event loop, so the first frame of
    // a scene does not wait for its compile.
    prewarmTimer_.setInterval(0);
    connect(&prewarmTimer_, &QTimer::timeout, this, &VisualizerView::prewarmStep);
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
        prewarmTimer_.stop();
    } else if (renderer_) {
        if (attached_) {
            prewarmTimer_.start();
        }
        frameTimer_.start();
    }
    update();
}

void VisualizerView::releaseRenderer() {
    frameTimer_.stop();
    prewarmTimer_.stop();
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
    if (suspended_) {
        return;
    }
    if (attached_) {
        prewarmTimer_.start();
    }
    frameTimer_.start();
}

void VisualizerView::prewarmStep() {
    if (!renderer_ || !isValid()) {
        prewarmTimer_.stop();
        return;
    }
    makeCurrent();
    const bool more = renderer_->prewarmStep();
    doneCurrent();
    if (!more) {
        prewarmTimer_.stop();
    }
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
