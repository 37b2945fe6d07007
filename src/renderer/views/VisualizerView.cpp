#include "renderer/views/VisualizerView.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QPainter>
#include <QSurfaceFormat>
#include <QVBoxLayout>

#include <cmath>
#include <cstdio>

#include "renderer/CanvasReadback.h"
#include "renderer/FrameMemory.h"
#include "renderer/OffscreenGl.h"
#include "renderer/ProgramWorker.h"
#include "renderer/RenderStateInputs.h"
#include "renderer/RendererStrings.h"
#include "renderer/VisualizerRenderer.h"
#include "renderer/views/CanvasGlWidget.h"
#include "visuals/RenderState.h"

namespace tess {

void prepareApplicationOpenGL() {
    retainFreedFrameMemory();
    QSurfaceFormat::setDefaultFormat(rendererSurfaceFormat());
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

void connectAccessibilityEarly() {
    // Qt's accessibility bridge connects to the session bus when the first widget is shown.
    // Without a session bus libdbus forks to launch one; a fork while the GL driver's threads
    // run can leave the child stuck before it execs, and the window's first show waits for it
    // for ever. Connecting here, before the canvas makes a context, forks while few threads run.
    static const bool connected = [] {
        QAccessible::isActive();
        return true;
    }();
    static_cast<void>(connected);
}

VisualizerView::VisualizerView(RenderState* state, ProjectMDrawingFactory projectM, QWidget* parent)
    : VisualizerView(canvasPath(), state, std::move(projectM), parent) {}

VisualizerView::VisualizerView(CanvasPath path, RenderState* state, ProjectMDrawingFactory projectM,
                               QWidget* parent)
    : QWidget(parent), path_(path), state_(state), projectM_(std::move(projectM)) {
    connectAccessibilityEarly();
    setMinimumSize(32, 32);
    if (path_ == CanvasPath::openGLWidget) {
        glWidget_ = new CanvasGlWidget({.initialize = [this] { initializeRenderer(); },
                                        .paint = [this](GLuint fbo) { paintGl(fbo); }},
                                       this);
        connect(glWidget_, &QOpenGLWidget::frameSwapped, this, &VisualizerView::framePresented);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(glWidget_);
    } else {
        // Every paint covers the whole canvas with its picture.
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_NoSystemBackground);
    }
    frameTimer_.setTimerType(Qt::PreciseTimer);
    frameTimer_.setInterval(1000 / 60);
    connect(&frameTimer_, &QTimer::timeout, this, &VisualizerView::frameTick);
    yieldedFrame_.setSingleShot(true);
    yieldedFrame_.setInterval(0);
    connect(&yieldedFrame_, &QTimer::timeout, this, [this] {
        inputFirst_ = false;
        requestFrame();
    });
    QCoreApplication::instance()->installEventFilter(this);
    cacheWatch_.setInterval(250);
    connect(&cacheWatch_, &QTimer::timeout, this, [this] {
        if (renderer_) {
            noticeCacheStop();
        }
        watchCache();
    });
    watch(state_);
    if (FrameLog::requested()) {
        log_.emplace();
    }
    clock_.start();
}

VisualizerView::~VisualizerView() {
    releaseRenderer();
    // The OpenGL widget destroys its context after this object's destructor; nothing may call
    // back.
    if (glWidget_ != nullptr) {
        if (QOpenGLContext* glContext = glWidget_->context()) {
            disconnect(glContext, nullptr, this, nullptr);
        }
    }
}

void VisualizerView::setState(RenderState* state) {
    if (state_) {
        disconnect(state_, nullptr, this, nullptr);
    }
    state_ = state;
    watch(state_);
    redraw_.invalidate();
    requestFrame();
    wake();
}

void VisualizerView::watch(RenderState* state) {
    if (state == nullptr) {
        return;
    }
    // Every published field announces itself (and later ones will too), as do the plain audio
    // fields once written.
    const QMetaMethod wakeSlot = metaObject()->method(metaObject()->indexOfSlot("wake()"));
    const QMetaObject* meta = state->metaObject();
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        if (property.hasNotifySignal()) {
            connect(state, property.notifySignal(), this, wakeSlot);
        }
    }
    connect(state, &RenderState::audioChanged, this, &VisualizerView::wake);
}

void VisualizerView::wake() {
    if (renderer_ && !suspended_ && !frameTimer_.isActive()) {
        frameTimer_.start();
    }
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
    requestFrame();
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

bool VisualizerView::makeCurrent() {
    if (glWidget_ != nullptr) {
        glWidget_->makeCurrent();
        return glWidget_->context() != nullptr;
    }
    return readback_ && readback_->makeCurrent();
}

void VisualizerView::doneCurrent() {
    if (glWidget_ != nullptr) {
        glWidget_->doneCurrent();
    } else if (readback_) {
        readback_->doneCurrent();
    }
}

void VisualizerView::releaseRenderer() {
    frameTimer_.stop();
    cacheWatch_.stop();
    if (!renderer_) {
        return;
    }
    makeCurrent();
    renderer_.reset();
    doneCurrent();
}

void VisualizerView::requestFrame() {
    if (glWidget_ != nullptr) {
        glWidget_->update();
        return;
    }
    frameRequested_ = true;
    update();
}

void VisualizerView::initializeRenderer() {
    renderer_ = std::make_unique<VisualizerRenderer>(visualsCatalogue(), projectM_);
    renderer_->setErrorSink([this](const std::optional<std::string>& message) {
        if (!state_) {
            return;
        }
        state_->setErrorMessage(message ? std::optional<QString>(QString::fromStdString(*message))
                                        : std::nullopt);
    });
    if (glWidget_ != nullptr) {
        // The widget's context goes when the canvas moves to another window; a new one follows.
        connect(glWidget_->context(), &QOpenGLContext::aboutToBeDestroyed, this,
                &VisualizerView::releaseRenderer, Qt::UniqueConnection);
    }
    attached_ = !renderer_->attach();
    redraw_.invalidate();
    if (attached_) {
        // Every written scene is built in the background, the one on screen first; the export
        // suspends the canvas but shares the built programs, so this runs suspended or not.
        orderedFor_ = state_ ? state_->scene() : -1;
        renderer_->prewarm(buildOrder());
        watchCache();
    }
    if (suspended_) {
        return;
    }
    frameTimer_.start();
}

void VisualizerView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (glWidget_ != nullptr || renderer_) {
        return;
    }
    // The readback path's context does not depend on the window: it is made once, on the first
    // show, and the renderer lives in it until the canvas goes.
    if (!readback_) {
        readback_ = std::make_unique<CanvasReadback>();
    }
    if (!readback_->makeCurrent()) {
        if (state_) {
            const std::string_view text = renderer_strings::kGraphicsUnavailable;
            state_->setErrorMessage(
                QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
        }
        return;
    }
    initializeRenderer();
    readback_->doneCurrent();
    requestFrame();
}

void VisualizerView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (glWidget_ == nullptr) {
        requestFrame();
    }
    wake();
}

int VisualizerView::pixelWidth() const {
    return static_cast<int>(std::lround(width() * devicePixelRatioF()));
}

int VisualizerView::pixelHeight() const {
    return static_cast<int>(std::lround(height() * devicePixelRatioF()));
}

LiveRedraw::Motion VisualizerView::motionOf(const FrameInputs& inputs) const {
    return {.ownClockRuns = !inputs.paused && !inputs.playbackTime,
            .settling = renderer_->pictureSettling(),
            .errorShown = renderer_->lastError().has_value()};
}

void VisualizerView::frameTick() {
    ++ticks_;
    if (log_) {
        if (const auto line = log_->tick(static_cast<double>(clock_.nsecsElapsed()) * 1e-9)) {
            std::fprintf(stderr, "%s\n", line->c_str());
        }
    }
    if (!renderer_ || !state_) {
        frameTimer_.stop();  // a renderer or a state to come starts it again
        return;
    }
    noticeCacheStop();
    const FrameInputs inputs = frameInputs(*state_);
    if (attached_ && inputs.scene != orderedFor_) {
        // A new scene: it and its likely successors go to the front of the builds.
        orderedFor_ = inputs.scene;
        renderer_->preferScenes(buildOrder());
        watchCache();
    }
    if (waitingForProgram_ && !renderer_->sceneReady(inputs.scene)) {
        return;  // the kept picture stays until the program arrives
    }
    if (!redraw_.needsFrame(LiveRedraw::Key::of(inputs, pixelWidth(), pixelHeight()),
                            motionOf(inputs))) {
        if (log_) {
            log_->unchanged();
        }
        frameTimer_.stop();
        return;
    }
    requestFrame();
}

void VisualizerView::watchCache() {
    // Any build the worker has yet to finish may stop the disk cache, which the canvas says even
    // while its frame loop rests.
    const ProgramWorker* worker = renderer_ ? renderer_->programWorker() : nullptr;
    if (cacheStopSaid_ || worker == nullptr || !worker->usable() || worker->pending() == 0) {
        cacheWatch_.stop();
        return;
    }
    if (!cacheWatch_.isActive()) {
        cacheWatch_.start();
    }
}

void VisualizerView::noticeCacheStop() {
    const ProgramWorker* worker = cacheStopSaid_ ? nullptr : renderer_->programWorker();
    const auto stopped = worker != nullptr ? worker->cacheStopped() : std::nullopt;
    if (!stopped) {
        return;
    }
    cacheStopSaid_ = true;
    QString notice = QString::fromUtf8(renderer_strings::kProgramCacheStoppedNotice.data(),
                                       renderer_strings::kProgramCacheStoppedNotice.size());
    Q_EMIT programCacheStopped(notice.arg(QString::fromStdString(*stopped)));
}

bool VisualizerView::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::InputMethod:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
            // Only a moving picture has frames to hold back; at rest nothing is due.
            if (frameTimer_.isActive()) {
                inputFirst_ = true;
            }
            break;
        default:
            break;
    }
    return QWidget::eventFilter(watched, event);
}

bool VisualizerView::yieldToInput() {
    if (!inputFirst_) {
        return false;
    }
    // Once: the frame asked for again after this paint draws whatever input comes meanwhile, so
    // that a stream of input never stops the picture.
    if (!yieldedFrame_.isActive()) {
        yieldedFrame_.start();
    }
    return true;
}

void VisualizerView::paintGl(GLuint fbo) {
    if (suspended_) {
        QOpenGLFunctions* gl = glWidget_->context()->functions();
        gl->glClearColor(0.0F, 0.0F, 0.0F, 1.0F);
        gl->glClear(GL_COLOR_BUFFER_BIT);
        return;
    }
    // The widget's framebuffer keeps the last frame.
    if (framesDrawn_ > 0 && yieldToInput()) {
        return;
    }
    drawFrame(fbo);
}

void VisualizerView::paintEvent(QPaintEvent* /*event*/) {
    if (glWidget_ == nullptr) {
        paintPicture();
    }
}

void VisualizerView::paintPicture() {
    QPainter painter(this);
    if (suspended_ || !readback_) {
        painter.fillRect(rect(), Qt::black);
        return;
    }
    // Paints of the window over the canvas (its overlays) show the kept picture; only the frame
    // loop, a new state or a new size draws.
    const QImage& kept = readback_->picture();
    const bool sizeChanged = kept.width() != pixelWidth() || kept.height() != pixelHeight();
    const bool yielded = frameRequested_ && !sizeChanged && !kept.isNull() && yieldToInput();
    if ((frameRequested_ || sizeChanged) && !yielded && renderer_ && state_ &&
        readback_->makeCurrent()) {
        frameRequested_ = false;
        const GLuint fbo = readback_->framebuffer(pixelWidth(), pixelHeight());
        const auto frame = fbo != 0 ? drawFrame(fbo) : VisualizerRenderer::LiveFrame::skipped;
        if (frame != VisualizerRenderer::LiveFrame::busy &&
            frame != VisualizerRenderer::LiveFrame::skipped) {
            readback_->read();
        }
        // The context stays current, as a QOpenGLWidget's does after its paint: releasing it
        // costs the windowing system a round trip every frame.
    }
    const QImage& picture = readback_->picture();
    if (picture.isNull()) {
        painter.fillRect(rect(), Qt::black);
        return;
    }
    painter.drawImage(rect(), picture);
    Q_EMIT framePresented();
}

QImage VisualizerView::grabFramebuffer() {
    if (glWidget_ != nullptr) {
        return glWidget_->grabFramebuffer();
    }
    if (suspended_ || !readback_ || readback_->picture().isNull()) {
        QImage black(std::max(pixelWidth(), 1), std::max(pixelHeight(), 1), QImage::Format_RGB32);
        black.fill(Qt::black);
        return black;
    }
    return readback_->picture();
}

VisualizerRenderer::LiveFrame VisualizerView::drawFrame(GLuint fbo) {
    if (!renderer_ || !state_) {
        return VisualizerRenderer::LiveFrame::skipped;
    }
    const int width = pixelWidth();
    const int height = pixelHeight();
    const FrameInputs inputs = frameInputs(*state_);
    QElapsedTimer spent;
    spent.start();
    const auto frame = renderer_->drawLive(
        inputs, static_cast<double>(clock_.nsecsElapsed()) * 1e-9, fbo, width, height);
    // A paint the loop did not ask for (an expose) may leave a picture that moves on by itself.
    wake();
    waitingForProgram_ = frame == VisualizerRenderer::LiveFrame::pending;
    if (frame != VisualizerRenderer::LiveFrame::drawn) {
        // Nothing new reached the canvas: the next tick tries again.
        redraw_.invalidate();
        if (frame == VisualizerRenderer::LiveFrame::busy && log_) {
            log_->busy();
        }
        return frame;
    }
    ++framesDrawn_;
    redraw_.drawn(LiveRedraw::Key::of(inputs, width, height));
    if (log_) {
        log_->drawn(static_cast<double>(spent.nsecsElapsed()) * 1e-6);
    }
    return frame;
}

}  // namespace tess
