/*
 * Renders visualizer frames in an OpenGL context, either live into a caller's framebuffer or
 * offscreen for export. attach reuses or compiles the share group's shader assets and builds the
 * pass context, the four scene passes, the post passes and a three-slot fence ring. Until it
 * succeeds, which gl_ being set records, the drawing methods do nothing or fail. Every frame goes
 * through encodeFrame, which sizes the shared target, draws one scene pass and then the post
 * passes; the result is then blitted or read back. The clocks carry across frames, and errors
 * reach the sink only when their text changes.
 */
#include "renderer/VisualizerRenderer.h"

#include <QOpenGLContext>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "renderer/OffscreenGl.h"
#include "renderer/ProgramWorker.h"
#include "renderer/RenderMath.h"
#include "renderer/RendererStrings.h"
#include "renderer/ShaderAssets.h"
#include "renderer/passes/ContentBlurPass.h"
#include "renderer/passes/ForwardZoomPass.h"
#include "renderer/passes/GeometryPass.h"
#include "renderer/passes/NativePass.h"
#include "renderer/passes/PassContext.h"
#include "renderer/passes/ProjectMPass.h"
#include "renderer/passes/SpatialPass.h"
#include "renderer/passes/WhiteFlashPass.h"

namespace tess {

namespace strings = renderer_strings;

namespace {

// The largest export side accepted, checked before the driver's own texture limit is asked.
constexpr int kMaxOffscreenSide = 8192;

std::string glErrorText(GLenum error) {
    switch (error) {
        case GL_INVALID_ENUM:
            return "invalid enum";
        case GL_INVALID_VALUE:
            return "invalid value";
        case GL_INVALID_OPERATION:
            return "invalid operation";
        case GL_INVALID_FRAMEBUFFER_OPERATION:
            return "invalid framebuffer operation";
        case GL_OUT_OF_MEMORY:
            return "out of memory";
        default: {
            // An unlisted code is shown in hex: a code of 0x1234 reads "OpenGL error 0x1234".
            char text[32];
            std::snprintf(text, sizeof text, "OpenGL error 0x%04X", error);
            return text;
        }
    }
}

// The first pending GL error, draining the rest so the next frame starts clean.
std::optional<std::string> takeGlError(GlFunctions& gl) {
    std::optional<std::string> first;
    // At most 16 errors are drained per call, so a context that keeps reporting errors cannot hold
    // the loop.
    for (int i = 0; i < 16; ++i) {
        const GLenum error = gl.glGetError();
        if (error == GL_NO_ERROR) {
            break;
        }
        if (!first) {
            first = glErrorText(error);
        }
    }
    return first;
}

}  // namespace

// GL sync objects behind the frame-slot ring.
class VisualizerRenderer::GlFences : public FenceSource {
public:
    explicit GlFences(GlFunctions& gl) : gl_(gl) {}
    Fence insert() override {
        // The GLsync handle travels as the opaque Fence value; 0 stands for no fence and is
        // signalled at once.
        return reinterpret_cast<Fence>(gl_.glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0));
    }
    bool signalled(Fence fence) override {
        if (fence == 0) {
            return true;
        }
        // A timeout of 0 polls without blocking. A failed wait is treated as signalled, so its
        // slot is not held indefinitely.
        const GLenum status = gl_.glClientWaitSync(reinterpret_cast<GLsync>(fence), 0, 0);
        return status == GL_ALREADY_SIGNALED || status == GL_CONDITION_SATISFIED ||
               status == GL_WAIT_FAILED;
    }
    void release(Fence fence) override {
        if (fence != 0) {
            gl_.glDeleteSync(reinterpret_cast<GLsync>(fence));
        }
    }

private:
    GlFunctions& gl_;
};

VisualizerRenderer::VisualizerRenderer(const SceneCatalogue& catalogue,
                                       ProjectMDrawingFactory projectM)
    : catalogue_(catalogue), makeProjectM_(std::move(projectM)) {}

VisualizerRenderer::~VisualizerRenderer() {
    if (ownContext_) {
        // Its own offscreen context is made current first, so the passes can delete their GL
        // objects while releaseGl runs.
        ownContext_->makeCurrent();
    }
    releaseGl();
}

void VisualizerRenderer::releaseGl() {
    // The ring was built over *fences_ and goes first, so it never outlives the fences it uses.
    slots_.reset();
    fences_.reset();
    // The passes and their context delete their GL objects only while a context of their group
    // is current; without one the objects die with the group.
    postPasses_.clear();
    projectM_.reset();
    geometry_.reset();
    spatial_.reset();
    native_.reset();
    // The pass context goes only after every pass built over it has gone.
    context_.reset();
    gl_ = nullptr;
}

void VisualizerRenderer::report(const std::string& text) {
    // The same error text repeated frame after frame reaches the sink only once.
    if (lastError_ == text) {
        return;
    }
    lastError_ = text;
    if (errorSink_) {
        errorSink_(lastError_);
    }
}

void VisualizerRenderer::clearError() {
    // Sends nullopt only when an error was showing, so a run of clean frames notifies the sink
    // just once.
    if (!lastError_) {
        return;
    }
    lastError_.reset();
    if (errorSink_) {
        errorSink_(std::nullopt);
    }
}

// Needs the target context current. The assets are looked up per share group and folder, so
// renderers that share a group compile the fixed shaders once.
RenderStatus VisualizerRenderer::attach(std::optional<std::filesystem::path> folder) {
    QOpenGLContext* context = QOpenGLContext::currentContext();
    GlFunctions* gl = currentGl();
    if (context == nullptr || gl == nullptr) {
        report(std::string(strings::kGraphicsUnavailable));
        return RenderError(strings::kGraphicsUnavailable);
    }
    if (!folder) {
        folder = shaderFolder();
    }
    if (!folder) {
        report(std::string(strings::kWhiteFlashShaderMissing));
        return RenderError(strings::kWhiteFlashShaderMissing);
    }
    auto assets = ShaderAssetCache::find(context->shareGroup(), *folder);
    if (!assets) {
        auto compiled = compileShaderAssets(*gl, *folder);
        if (!compiled) {
            report(compiled.error().text);
            return compiled.error();
        }
        assets = compiled.value();
        ShaderAssetCache::store(context->shareGroup(), assets);
    }
    gl_ = gl;
    context_ =
        std::make_unique<PassContext>(*gl_, catalogue_, assets, programWorkerFor(assets, context));
    native_ = std::make_unique<NativePass>(*context_);
    spatial_ = std::make_unique<SpatialPass>(*context_);
    geometry_ = std::make_unique<GeometryPass>(*context_);
    projectM_ =
        std::make_unique<ProjectMPass>(*context_, makeProjectM_ ? makeProjectM_() : nullptr);
    // Cleared first, so a second attach replaces the post passes rather than adding to them. The
    // push order is the order in which encodeFrame runs them.
    postPasses_.clear();
    postPasses_.push_back(std::make_unique<ForwardZoomPass>(*context_));
    postPasses_.push_back(std::make_unique<ContentBlurPass>(*context_));
    postPasses_.push_back(std::make_unique<WhiteFlashPass>(*context_));
    fences_ = std::make_unique<GlFences>(*gl_);
    // Three slots, whose fences gate drawLive through tryAcquire.
    slots_ = std::make_unique<FrameSlotRing>(*fences_, 3);
    clearError();
    return std::nullopt;
}

RenderStatus VisualizerRenderer::prepareScene(int scene) {
    if (gl_ == nullptr) {
        return RenderError(strings::kGraphicsDeviceUnavailable);
    }
    // Only projectM presets and native shader scenes are prepared; other kinds and unknown scenes
    // count as prepared. Sizes are floored at 1, so a target not yet sized still gives projectM a
    // valid size.
    if (projectM_->draws(scene)) {
        const gl::RenderTarget& target = context_->target;
        return projectM_->prepare(scene, std::max(target.width(), 1), std::max(target.height(), 1));
    }
    const auto entry = catalogue_.nativeScene(scene);
    if (!entry || entry->kind != SceneKind::shader || !entry->shader) {
        return std::nullopt;
    }
    return native_->prepare(*entry);
}

std::vector<NativeProgramJob> VisualizerRenderer::jobsFor(const std::vector<int>& scenes) const {
    std::vector<NativeProgramJob> jobs;
    for (const int scene : scenes) {
        const auto entry = catalogue_.nativeScene(scene);
        // A native scene needs a file as well as a shader, while a spatial scene needs only a
        // shader. Scenes of other kinds or outside the catalogue give no job, and a scene listed
        // twice gives two jobs.
        const bool native = entry && entry->kind == SceneKind::shader && entry->file;
        const bool spatial = entry && entry->kind == SceneKind::spatial;
        if ((native || spatial) && entry->shader) {
            jobs.push_back(nativeProgramJob(*entry));
        }
    }
    return jobs;
}

void VisualizerRenderer::prewarm(const std::vector<int>& first) {
    if (gl_ == nullptr) {
        return;
    }
    // The requested scenes come first and then every native scene in catalogue order, so the
    // requested ones appear twice in the list handed to the worker.
    std::vector<int> order = first;
    for (int scene = 0; scene < catalogue_.nativeSceneCount(); ++scene) {
        order.push_back(scene);
    }
    context_->worker->enqueue(jobsFor(order));
}

void VisualizerRenderer::preferScenes(const std::vector<int>& scenes) {
    if (gl_ != nullptr) {
        context_->worker->prefer(jobsFor(scenes));
    }
}

bool VisualizerRenderer::sceneReady(int scene) {
    // Anything with nothing to build counts as ready: no graphics, presets, scenes of other kinds
    // and scenes missing from the catalogue. This keeps such scenes from stalling drawLive.
    if (gl_ == nullptr || projectM_->draws(scene)) {
        return true;
    }
    const auto entry = catalogue_.nativeScene(scene);
    if (!entry || !entry->shader ||
        (entry->kind != SceneKind::shader && entry->kind != SceneKind::spatial)) {
        return true;
    }
    return native_->ready(*entry);
}

ProgramWorker* VisualizerRenderer::programWorker() const {
    return context_ ? context_->worker.get() : nullptr;
}

void VisualizerRenderer::keepPicture(GLuint destinationFbo, int width, int height) {
    const gl::RenderTarget& last = context_->target;
    // The last picture is repeated only when the target has the destination's size; otherwise the
    // destination is cleared near black. Either way the destination is left bound for both reading
    // and drawing, as drawLive leaves it.
    if (last.ready() && last.width() == width && last.height() == height) {
        gl_->glBindFramebuffer(GL_READ_FRAMEBUFFER, last.framebuffer());
        gl_->glBindFramebuffer(GL_DRAW_FRAMEBUFFER, destinationFbo);
        gl_->glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                               GL_NEAREST);
    } else {
        gl_->glBindFramebuffer(GL_FRAMEBUFFER, destinationFbo);
        gl_->glViewport(0, 0, width, height);
        gl_->glClearColor(0.003F, 0.003F, 0.012F, 1.0F);
        gl_->glClear(GL_COLOR_BUFFER_BIT);
    }
    gl_->glBindFramebuffer(GL_FRAMEBUFFER, destinationFbo);
}

GLuint VisualizerRenderer::targetFramebuffer() const {
    return context_ ? context_->target.framebuffer() : 0;
}

bool VisualizerRenderer::drawsPreset(int scene) const {
    return projectM_ && projectM_->draws(scene);
}

bool VisualizerRenderer::pictureSettling() const {
    return presetLook_.pending() || (projectM_ && projectM_->settling());
}

VisualizerRenderer::LiveFrame VisualizerRenderer::drawLive(const FrameInputs& inputs,
                                                           double hostSeconds,
                                                           GLuint destinationFbo, int width,
                                                           int height) {
    // These skips happen before any clock, slot or error state changes.
    if (gl_ == nullptr || context_->assets->canvas == 0 || width <= 0 || height <= 0) {
        return LiveFrame::skipped;
    }
    if (!sceneReady(inputs.scene)) {
        // The clocks stand still too: the scene starts where it would have started.
        keepPicture(destinationFbo, width, height);
        return LiveFrame::pending;
    }
    // While every slot is still waiting on the GPU, the frame is dropped before any clock moves.
    if (!slots_->tryAcquire()) {
        return LiveFrame::busy;
    }
    // Errors left by other users of the context are not this frame's.
    takeGlError(*gl_);
    const FrameInputs drawn = withSettledPresetLook(inputs, hostSeconds);
    const double previous = lastTime_;
    lastTime_ = hostSeconds;
    // sourceClock_ advances unless the frame is paused. time_ either accumulates dt scaled by the
    // look's speed or, when the frame has a playback time, is derived from that time, so a
    // timeline jump moves the animation at once.
    const float dt = render_math::liveFrameStep(previous, hostSeconds);
    if (!inputs.paused) {
        sourceClock_ += dt;
    }
    timelineTime_ = drawn.playbackTime;
    offscreenFrame_ = false;
    if (!timelineTime_) {
        if (!drawn.paused) {
            time_ += dt * render_math::clockSpeed(drawn.look.speed);
        }
    } else {
        time_ = render_math::animationTime(*timelineTime_, clampedInputs(drawn));
    }
    if (const auto error = encodeFrame(frameParameters(drawn, width, height, true))) {
        takeGlError(*gl_);
        report(error->text);
        return LiveFrame::failed;
    }
    // Copies at the same size into the destination, then leaves the destination bound as
    // drawLive's result.
    gl_->glBindFramebuffer(GL_READ_FRAMEBUFFER, context_->target.framebuffer());
    gl_->glBindFramebuffer(GL_DRAW_FRAMEBUFFER, destinationFbo);
    gl_->glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                           GL_NEAREST);
    gl_->glBindFramebuffer(GL_FRAMEBUFFER, destinationFbo);
    // Marked submitted even when the check below then fails, since the commands have already been
    // issued.
    slots_->submitted();
    // GL reports errors as the commands are issued, so a frame is only clean when the driver
    // agrees; clearing on the encoder's word alone would hide a failing driver.
    if (const auto error = takeGlError(*gl_)) {
        report(strings::gpuRenderFailed(*error));
        return LiveFrame::failed;
    }
    clearError();
    return LiveFrame::drawn;
}

FrameInputs VisualizerRenderer::withSettledPresetLook(const FrameInputs& inputs,
                                                      double hostSeconds) {
    // Only presets have their speed and chaos eased through presetLook_. Any other scene drops the
    // easing, so a later return to a preset starts fresh.
    if (!projectM_->draws(inputs.scene)) {
        presetLook_.reset();
        presetLookScene_.reset();
        return inputs;
    }
    if (presetLookScene_ != inputs.scene) {
        // Another preset is loaded afresh anyway: it starts with its own look. Held back, the
        // look would reach it a moment later and move its clock, which ends the frames a preset
        // chosen while paused runs on for before its picture is built.
        presetLook_.reset();
        presetLookScene_ = inputs.scene;
    }
    const auto settled = presetLook_.settled({inputs.look.speed, inputs.look.chaos}, hostSeconds);
    FrameInputs drawn = inputs;
    drawn.look.speed = settled.speed;
    drawn.look.chaos = settled.chaos;
    return drawn;
}

FrameParameters VisualizerRenderer::frameParameters(const FrameInputs& inputs, int width,
                                                    int height, bool preview) const {
    FrameParameters frame;
    frame.inputs = clampedInputs(inputs);
    frame.entry = catalogue_.nativeScene(inputs.scene);
    frame.width = width;
    frame.height = height;
    frame.time = time_;
    // sourceTime is the timeline time when there is one, otherwise the free-running source clock.
    // entry is empty for an index outside the catalogue.
    frame.sourceTime = timelineTime_.value_or(sourceClock_);
    frame.offscreen = offscreenFrame_;
    frame.preview = preview;
    return frame;
}

RenderPass* VisualizerRenderer::scenePass(const FrameParameters& frame) {
    if (projectM_->draws(frame.inputs.scene)) {
        return projectM_.get();
    }
    // Any frame that is not a preset lets projectM rest.
    projectM_->rest();
    if (!frame.entry) {
        return nullptr;
    }
    switch (frame.entry->kind) {
        case SceneKind::shader:
            return native_.get();
        case SceneKind::spatial:
            return spatial_.get();
        case SceneKind::geometry:
            return geometry_.get();
        case SceneKind::retired:
            return nullptr;
    }
    // Reached only for a kind value outside the enumeration.
    return nullptr;
}

RenderStatus VisualizerRenderer::encodeFrame(const FrameParameters& frame) {
    if (gl_ == nullptr || context_ == nullptr) {
        return RenderError(strings::kGraphicsDeviceUnavailable);
    }
    // The shared target is made to match the frame's size before anything draws into it.
    if (!context_->target.ensure(*gl_, frame.width, frame.height)) {
        return RenderError(strings::kCouldNotCreateEncoder);
    }
    // Resets the state left by earlier users of the context, so every scene pass starts from the
    // same state.
    gl_->glDisable(GL_BLEND);
    gl_->glDisable(GL_DEPTH_TEST);
    gl_->glDisable(GL_CULL_FACE);
    gl_->glDisable(GL_SCISSOR_TEST);
    gl_->glDepthMask(GL_TRUE);
    gl_->glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);

    RenderPass* scene = scenePass(frame);
    if (scene == nullptr) {
        const int index = frame.inputs.scene;
        // A retired scene and an index missing from the catalogue get different messages.
        return RenderError(frame.entry ? strings::sceneRetired(index)
                                       : strings::sceneNotInCatalogue(index));
    }
    if (auto error = scene->encode(frame)) {
        return error;
    }
    // The post passes start from one known state: no depth test, no blending, unit 0.
    gl_->glDisable(GL_DEPTH_TEST);
    gl_->glDisable(GL_BLEND);
    gl_->glActiveTexture(GL_TEXTURE0);
    for (const auto& pass : postPasses_) {
        if (auto error = pass->encode(frame)) {
            return error;
        }
    }
    // Unbinds unit 0's texture so that nothing stays bound for the next user of the context.
    gl_->glBindTexture(GL_TEXTURE_2D, 0);
    return std::nullopt;
}

FrameInputs VisualizerRenderer::offlineInputs(const FrameInputs& look, const AudioFeatures& audio,
                                              double time) {
    // Export frames use the caller's look, clamped audio and the export time as playback time.
    // That way time_ is derived from the time rather than accumulated.
    FrameInputs inputs = look;
    inputs.audio = clampedFeatures(audio);
    inputs.playbackTime = time;
    return inputs;
}

RenderStatus VisualizerRenderer::prepareOffscreen(int width, int height) {
    // Both the fixed 8192 limit and the driver's texture limit apply: on a driver reporting 4096,
    // a 4097-pixel-wide export fails further down.
    if (width < 1 || height < 1 || width > kMaxOffscreenSide || height > kMaxOffscreenSide) {
        return RenderError(strings::kExportDimensions);
    }
    if (gl_ == nullptr) {
        // Without graphics yet, it makes its own offscreen context and attaches with the default
        // shader folder. If it already has its own context, it only makes that context current
        // again.
        ownContext_ = std::make_unique<OffscreenGl>();
        if (!ownContext_->makeCurrent()) {
            ownContext_.reset();
            report(std::string(strings::kGraphicsUnavailable));
            return RenderError(strings::kGraphicsUnavailable);
        }
        if (auto error = attach()) {
            return error;
        }
    } else if (ownContext_) {
        ownContext_->makeCurrent();
    }
    GLint maxSize = 0;
    gl_->glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    offscreenReady_ =
        width <= maxSize && height <= maxSize && context_->target.ensure(*gl_, width, height);
    if (!offscreenReady_) {
        return RenderError(strings::kCouldNotAllocateOfflineTarget);
    }
    return std::nullopt;
}

RenderStatus VisualizerRenderer::renderOffscreen(const FrameInputs& look,
                                                 const AudioFeatures& audio, double time) {
    // NaN, infinite and negative times are rejected before the GPU is touched.
    if (!std::isfinite(time) || time < 0.0) {
        return RenderError(strings::kInvalidExportTimestamp);
    }
    if (gl_ == nullptr || !offscreenReady_ || !context_->target.ready()) {
        return RenderError(strings::kOfflineRendererUnavailable);
    }
    if (ownContext_ && !ownContext_->makeCurrent()) {
        return RenderError(strings::kOfflineRendererUnavailable);
    }
    takeGlError(*gl_);
    const FrameInputs inputs = offlineInputs(look, audio, time);
    timelineTime_ = time;
    // Marks the frame as offscreen for the passes; drawLive clears the mark again.
    offscreenFrame_ = true;
    time_ = render_math::animationTime(time, inputs);
    const gl::RenderTarget& target = context_->target;
    if (auto error = encodeFrame(frameParameters(inputs, target.width(), target.height(), false))) {
        takeGlError(*gl_);
        return error;
    }
    clearError();
    // Waits for the whole frame, so its errors are known and the picture is complete before any
    // read-back.
    gl_->glFinish();
    if (const auto error = takeGlError(*gl_)) {
        return RenderError(strings::offlineGpuRenderFailed(*error));
    }
    return std::nullopt;
}

RenderStatus VisualizerRenderer::readOffscreen(std::span<std::uint8_t> bgra, int bytesPerRow) {
    if (gl_ == nullptr || !context_->target.ready()) {
        return RenderError(strings::kOfflineRendererUnavailable);
    }
    const int width = context_->target.width();
    const int height = context_->target.height();
    const auto rowBytes = static_cast<std::size_t>(width) * 4;
    // Rows may be padded but must hold whole pixels. A 1920-wide frame needs at least 7680 bytes a
    // row, and the span needs bytesPerRow × height bytes.
    if (bytesPerRow < 0 || bytesPerRow % 4 != 0 ||
        static_cast<std::size_t>(bytesPerRow) < rowBytes ||
        bgra.size() < static_cast<std::size_t>(bytesPerRow) * static_cast<std::size_t>(height)) {
        return RenderError(strings::kOfflineRendererUnavailable);
    }
    if (ownContext_) {
        ownContext_->makeCurrent();
    }
    // Straight into the caller's rows, then turned upright in place: GL rows run from the
    // bottom, video frames from the top. A whole-frame copy each frame would cost a frame's
    // memory more (33 MB at 4K) and keep the allocator handing out and taking back large blocks.
    gl_->glBindFramebuffer(GL_READ_FRAMEBUFFER, context_->target.framebuffer());
    gl_->glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // The row length, in pixels, lets glReadPixels write straight into padded rows. It is reset to
    // 0 afterwards so that later reads pack tightly again.
    gl_->glPixelStorei(GL_PACK_ROW_LENGTH, bytesPerRow / 4);
    gl_->glReadPixels(0, 0, width, height, GL_BGRA, GL_UNSIGNED_BYTE, bgra.data());
    gl_->glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    gl_->glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    std::vector<std::uint8_t> row(rowBytes);
    // Swaps rows from the outside in; an odd height leaves the middle row in place. Only the pixel
    // bytes of each row move, so the padding is untouched.
    for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
        std::uint8_t* upper = bgra.data() + static_cast<std::size_t>(bytesPerRow) * top;
        std::uint8_t* lower = bgra.data() + static_cast<std::size_t>(bytesPerRow) * bottom;
        std::memcpy(row.data(), upper, rowBytes);
        std::memcpy(upper, lower, rowBytes);
        std::memcpy(lower, row.data(), rowBytes);
    }
    if (const auto error = takeGlError(*gl_)) {
        return RenderError(strings::offlineGpuRenderFailed(*error));
    }
    return std::nullopt;
}

QImage VisualizerRenderer::offscreenImage() {
    if (context_ == nullptr || !context_->target.ready()) {
        return {};
    }
    // On little-endian machines ARGB32 keeps each pixel as B, G, R, A in memory, which matches the
    // GL_BGRA read.
    QImage image(context_->target.width(), context_->target.height(), QImage::Format_ARGB32);
    const auto bytes =
        std::span<std::uint8_t>(image.bits(), static_cast<std::size_t>(image.sizeInBytes()));
    // Any read failure gives an empty image.
    if (readOffscreen(bytes, static_cast<int>(image.bytesPerLine()))) {
        return {};
    }
    // Scenes write alpha freely; a video frame is opaque.
    return image.convertToFormat(QImage::Format_RGB32);
}

}  // namespace tess
