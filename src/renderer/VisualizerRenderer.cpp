#include "renderer/VisualizerRenderer.h"

#include <QOpenGLContext>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "renderer/CanvasGeometry.h"
#include "renderer/NativeUniforms.h"
#include "renderer/OffscreenGl.h"
#include "renderer/RenderMath.h"
#include "renderer/RendererStrings.h"
#include "renderer/ShaderAssets.h"

namespace tess {

namespace strings = renderer_strings;

namespace {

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
            char text[32];
            std::snprintf(text, sizeof text, "OpenGL error 0x%04X", error);
            return text;
        }
    }
}

// The first pending GL error, draining the rest so the next frame starts clean.
std::optional<std::string> takeGlError(GlFunctions& gl) {
    std::optional<std::string> first;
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

void setUniform(GlFunctions& gl, GLuint program, const char* name, float value) {
    const GLint location = gl.glGetUniformLocation(program, name);
    if (location >= 0) {
        gl.glUniform1f(location, value);
    }
}

void setUniform(GlFunctions& gl, GLuint program, const char* name, float x, float y) {
    const GLint location = gl.glGetUniformLocation(program, name);
    if (location >= 0) {
        gl.glUniform2f(location, x, y);
    }
}

float clampedUnit(float value) {
    return std::isfinite(value) ? std::clamp(value, 0.0F, 1.0F) : (value > 0 ? 1.0F : 0.0F);
}

}  // namespace

// GL sync objects behind the frame-slot ring.
class VisualizerRenderer::GlFences : public FenceSource {
public:
    explicit GlFences(GlFunctions& gl) : gl_(gl) {}
    Fence insert() override {
        return reinterpret_cast<Fence>(gl_.glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0));
    }
    bool signalled(Fence fence) override {
        if (fence == 0) {
            return true;
        }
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
        ownContext_->makeCurrent();
    }
    releaseGl();
}

void VisualizerRenderer::releaseGl() {
    slots_.reset();
    fences_.reset();
    if (projectM_) {
        projectM_->release();
        projectM_.reset();
    }
    // GL objects can only be deleted in a context of their group; without one they die with it.
    if (gl_ == nullptr || QOpenGLContext::currentContext() == nullptr) {
        return;
    }
    releaseTarget(target_);
    releaseTarget(zoomTarget_);
    releaseTarget(blurTarget_);
    const GLuint buffers[] = {blockBuffer_, vertexBuffer_, indexBuffer_};
    gl_->glDeleteBuffers(3, buffers);
    const GLuint arrays[] = {coveringVao_, geometryVao_};
    gl_->glDeleteVertexArrays(2, arrays);
    if (depthBuffer_ != 0) {
        gl_->glDeleteRenderbuffers(1, &depthBuffer_);
    }
    gl_ = nullptr;
}

void VisualizerRenderer::report(const std::string& text) {
    if (lastError_ == text) {
        return;
    }
    lastError_ = text;
    if (errorSink_) {
        errorSink_(lastError_);
    }
}

void VisualizerRenderer::clearError() {
    if (!lastError_) {
        return;
    }
    lastError_.reset();
    if (errorSink_) {
        errorSink_(std::nullopt);
    }
}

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
        auto compiled = compileShaderAssets(*gl, *folder, catalogue_.shaderSources());
        if (!compiled) {
            report(compiled.error().text);
            return compiled.error();
        }
        assets = compiled.value();
        ShaderAssetCache::store(context->shareGroup(), assets);
    }
    gl_ = gl;
    assets_ = assets;
    nativePrograms_ = assets->nativePrograms;
    gl_->glGenVertexArrays(1, &coveringVao_);
    gl_->glGenVertexArrays(1, &geometryVao_);
    gl_->glGenBuffers(1, &blockBuffer_);
    gl_->glBindBuffer(GL_UNIFORM_BUFFER, blockBuffer_);
    gl_->glBufferData(GL_UNIFORM_BUFFER, kNativeBlockSize, nullptr, GL_DYNAMIC_DRAW);
    gl_->glBindBuffer(GL_UNIFORM_BUFFER, 0);
    gl_->glGenBuffers(1, &vertexBuffer_);
    gl_->glGenBuffers(1, &indexBuffer_);
    gl_->glBindVertexArray(geometryVao_);
    gl_->glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    gl_->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    const GLsizei stride = sizeof(VisualVertex);
    const struct {
        GLuint index;
        GLint size;
        std::size_t offset;
    } attributes[] = {{0, 3, 0}, {1, 4, 16}, {2, 2, 32}, {3, 3, 48}};
    for (const auto& a : attributes) {
        gl_->glEnableVertexAttribArray(a.index);
        gl_->glVertexAttribPointer(a.index, a.size, GL_FLOAT, GL_FALSE, stride,
                                   reinterpret_cast<const void*>(a.offset));
    }
    gl_->glBindVertexArray(0);
    fences_ = std::make_unique<GlFences>(*gl_);
    slots_ = std::make_unique<FrameSlotRing>(*fences_, 3);
    projectM_ = makeProjectM_ ? makeProjectM_() : nullptr;
    clearError();
    return std::nullopt;
}

void VisualizerRenderer::setClocks(float time, std::optional<double> timelineTime, bool offscreen) {
    time_ = time;
    timelineTime_ = timelineTime;
    offscreenFrame_ = offscreen;
}

bool VisualizerRenderer::ensureTarget(Target& target, int width, int height) {
    if (target.texture != 0 && target.width == width && target.height == height) {
        return true;
    }
    releaseTarget(target);
    gl_->glGenTextures(1, &target.texture);
    gl_->glBindTexture(GL_TEXTURE_2D, target.texture);
    gl_->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                      nullptr);
    gl_->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl_->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl_->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl_->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl_->glBindTexture(GL_TEXTURE_2D, 0);
    gl_->glGenFramebuffers(1, &target.framebuffer);
    gl_->glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    gl_->glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target.texture,
                                0);
    const bool complete = gl_->glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    gl_->glBindFramebuffer(GL_FRAMEBUFFER, 0);
    takeGlError(*gl_);
    if (!complete) {
        releaseTarget(target);
        return false;
    }
    target.width = width;
    target.height = height;
    return true;
}

void VisualizerRenderer::releaseTarget(Target& target) {
    if (gl_ == nullptr) {
        target = {};
        return;
    }
    if (target.framebuffer != 0) {
        gl_->glDeleteFramebuffers(1, &target.framebuffer);
    }
    if (target.texture != 0) {
        gl_->glDeleteTextures(1, &target.texture);
    }
    target = {};
}

bool VisualizerRenderer::ensureDepth(int width, int height) {
    if (depthBuffer_ == 0 || depthWidth_ != width || depthHeight_ != height) {
        if (depthBuffer_ == 0) {
            gl_->glGenRenderbuffers(1, &depthBuffer_);
        }
        gl_->glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer_);
        gl_->glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT32F, width, height);
        gl_->glBindRenderbuffer(GL_RENDERBUFFER, 0);
        if (takeGlError(*gl_)) {
            depthWidth_ = depthHeight_ = 0;
            return false;
        }
        depthWidth_ = width;
        depthHeight_ = height;
    }
    gl_->glBindFramebuffer(GL_FRAMEBUFFER, target_.framebuffer);
    gl_->glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                   depthBuffer_);
    return gl_->glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

void VisualizerRenderer::drawCovering(GLuint program, GLuint framebuffer, int width, int height) {
    gl_->glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    gl_->glViewport(0, 0, width, height);
    gl_->glUseProgram(program);
    gl_->glBindVertexArray(coveringVao_);
    gl_->glDrawArrays(GL_TRIANGLES, 0, 3);
}

void VisualizerRenderer::uploadBlock(std::span<const std::byte> bytes) {
    gl_->glBindBuffer(GL_UNIFORM_BUFFER, blockBuffer_);
    gl_->glBufferSubData(GL_UNIFORM_BUFFER, 0, static_cast<GLsizeiptr>(bytes.size()), bytes.data());
    gl_->glBindBufferBase(GL_UNIFORM_BUFFER, kNativeBlockBinding, blockBuffer_);
}

RenderResult<GLuint> VisualizerRenderer::nativeProgram(const NativeSceneInfo& entry) {
    const std::string& stem = *entry.shader;
    if (const auto own = nativePrograms_.find(stem); own != nativePrograms_.end()) {
        return own->second;
    }
    if (const auto shared = assets_->nativePrograms.find(stem);
        shared != assets_->nativePrograms.end()) {
        nativePrograms_[stem] = shared->second;
        return shared->second;
    }
    const std::string file = entry.file.value_or(std::string());
    if (const auto error = assets_->errors.find(file); error != assets_->errors.end()) {
        return RenderError(error->second);
    }
    const auto library = assets_->libraries.find(file);
    if (library == assets_->libraries.end() || !libraryDefines(library->second, stem)) {
        return RenderError(strings::nativeShaderMissing(stem));
    }
    auto program = linkNativeProgram(*gl_, *assets_, library->second, stem);
    if (!program) {
        return program.error();
    }
    nativePrograms_[stem] = program.value();
    assets_->nativePrograms[stem] = program.value();
    return program;
}

RenderStatus VisualizerRenderer::prepareScene(int scene) {
    if (gl_ == nullptr) {
        return RenderError(strings::kGraphicsDeviceUnavailable);
    }
    const auto entry = catalogue_.nativeScene(scene);
    if (!entry || entry->kind != SceneKind::shader || !entry->shader) {
        return std::nullopt;
    }
    const bool known = nativePrograms_.contains(*entry->shader) ||
                       assets_->nativePrograms.contains(*entry->shader);
    auto program = nativeProgram(*entry);
    if (!program) {
        return program.error();
    }
    if (!known) {
        // A draw into a tiny target makes the driver finish its own compilation now.
        Target warm;
        std::swap(warm, target_);
        if (ensureTarget(target_, 4, 4)) {
            const FrameInputs inputs;
            const auto block =
                packNativeBlock(nativeBlock(inputs, catalogue_.paletteStops(0), 4, 4, {}, false));
            uploadBlock(block);
            drawCovering(program.value(), target_.framebuffer, 4, 4);
            gl_->glFlush();
        }
        releaseTarget(target_);
        std::swap(warm, target_);
    }
    return std::nullopt;
}

bool VisualizerRenderer::prewarmStep() {
    if (gl_ == nullptr) {
        return false;
    }
    const int count = catalogue_.nativeSceneCount();
    while (prewarmCursor_ < count) {
        const int scene = prewarmCursor_++;
        const auto entry = catalogue_.nativeScene(scene);
        if (!entry || entry->kind != SceneKind::shader || !entry->shader || !entry->file ||
            nativePrograms_.contains(*entry->shader)) {
            continue;
        }
        const auto library = assets_->libraries.find(*entry->file);
        if (library == assets_->libraries.end() ||
            !libraryDefines(library->second, *entry->shader)) {
            continue;
        }
        prepareScene(scene);  // a failure shows when the scene is drawn
        return prewarmCursor_ < count;
    }
    return false;
}

void VisualizerRenderer::drawLive(const FrameInputs& inputs, double hostSeconds,
                                  GLuint destinationFbo, int width, int height) {
    if (gl_ == nullptr || assets_ == nullptr || assets_->canvas == 0 || width <= 0 || height <= 0) {
        return;
    }
    if (!slots_->tryAcquire()) {
        return;
    }
    // Errors left by other users of the context are not this frame's.
    takeGlError(*gl_);
    const double previous = lastTime_;
    lastTime_ = hostSeconds;
    const float dt = render_math::liveFrameStep(previous, hostSeconds);
    if (!inputs.paused) {
        sourceClock_ += dt;
    }
    timelineTime_ = inputs.playbackTime;
    offscreenFrame_ = false;
    if (!timelineTime_) {
        if (!inputs.paused) {
            time_ += dt * render_math::clockSpeed(inputs.look.speed);
        }
    } else {
        time_ = render_math::animationTime(*timelineTime_, inputs);
    }
    if (const auto error = encodeFrame(inputs, width, height, true)) {
        takeGlError(*gl_);
        report(error->text);
        return;
    }
    gl_->glBindFramebuffer(GL_READ_FRAMEBUFFER, target_.framebuffer);
    gl_->glBindFramebuffer(GL_DRAW_FRAMEBUFFER, destinationFbo);
    gl_->glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                           GL_NEAREST);
    gl_->glBindFramebuffer(GL_FRAMEBUFFER, destinationFbo);
    slots_->submitted();
    // GL reports errors as the commands are issued, so a frame is only clean when the driver
    // agrees; clearing on the encoder's word alone would hide a failing driver.
    if (const auto error = takeGlError(*gl_)) {
        report(strings::gpuRenderFailed(*error));
        return;
    }
    clearError();
}

RenderStatus VisualizerRenderer::encodeFrame(const FrameInputs& inputs, int width, int height,
                                             bool preview) {
    if (gl_ == nullptr || assets_ == nullptr) {
        return RenderError(strings::kGraphicsDeviceUnavailable);
    }
    if (!ensureTarget(target_, width, height)) {
        return RenderError(strings::kCouldNotCreateEncoder);
    }
    gl_->glDisable(GL_BLEND);
    gl_->glDisable(GL_DEPTH_TEST);
    gl_->glDisable(GL_CULL_FACE);
    gl_->glDisable(GL_SCISSOR_TEST);
    gl_->glDepthMask(GL_TRUE);
    gl_->glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);

    if (projectM_ && projectM_->hasPreset(inputs.scene)) {
        if (auto error = encodeProjectM(inputs, width, height, preview)) {
            return error;
        }
        return encodeEffects(inputs, false, width, height);
    }
    if (projectMActive_ && projectM_) {
        projectM_->release();
        projectMActive_ = false;
    }
    const auto entry = catalogue_.nativeScene(inputs.scene);
    if (!entry) {
        return RenderError(strings::kSceneGeometryEmpty);
    }
    RenderStatus status;
    switch (entry->kind) {
        case SceneKind::shader:
            status = encodeNative(inputs, *entry, width, height);
            break;
        case SceneKind::spatial:
            status = encodeSpatial(inputs, *entry, width, height);
            break;
        case SceneKind::geometry:
            if (assets_->canvas == 0 || assets_->point == 0) {
                return RenderError(strings::kCanvasShadersUnavailable);
            }
            status = encodeGeometry(inputs, *entry, width, height);
            break;
        case SceneKind::retired:
            return RenderError(strings::kSceneGeometryEmpty);
    }
    if (status) {
        return status;
    }
    return encodeEffects(inputs, entry->travels, width, height);
}

RenderStatus VisualizerRenderer::encodeProjectM(const FrameInputs& inputs, int width, int height,
                                                bool preview) {
    ProjectMDrawing::Request request;
    request.scene = inputs.scene;
    request.targetWidth = width;
    request.targetHeight = height;
    request.preview = preview;
    request.time = static_cast<double>(time_);
    request.sourceTime = timelineTime_.value_or(sourceClock_);
    request.pcm = inputs.audioPCM;
    request.chaos = render_math::chaosAmount(inputs.look.chaos);
    request.framesPerSecond = inputs.projectMFramesPerSecond;
    projectMActive_ = true;
    auto frame = projectM_->frame(request);
    if (!frame) {
        return frame.error();
    }
    if (assets_->projectM == 0 || frame.value().texture == 0) {
        return RenderError(strings::kProjectMCompositorUnavailable);
    }
    const GLuint program = assets_->projectM;
    gl_->glUseProgram(program);
    const GLint look = gl_->glGetUniformLocation(program, "uLook");
    if (look >= 0) {
        gl_->glUniform4f(look, inputs.look.brightness, inputs.look.zoom, inputs.look.rotation,
                         0.0F);
    }
    setUniform(*gl_, program, "uTargetSize", static_cast<float>(width), static_cast<float>(height));
    gl_->glActiveTexture(GL_TEXTURE0);
    gl_->glBindTexture(GL_TEXTURE_2D, frame.value().texture);
    drawCovering(program, target_.framebuffer, width, height);
    gl_->glBindTexture(GL_TEXTURE_2D, 0);
    return std::nullopt;
}

RenderStatus VisualizerRenderer::encodeNative(const FrameInputs& inputs,
                                              const NativeSceneInfo& entry, int width, int height) {
    auto program = nativeProgram(entry);
    if (!program) {
        return program.error();
    }
    const bool expansion = entry.expansion;
    NativeMotion::Frame frame;
    frame.scene = inputs.scene;
    frame.sourceTime = timelineTime_.value_or(sourceClock_);
    frame.speed = inputs.look.speed;
    frame.zoomSpeed = inputs.look.zoomSpeed;
    frame.chaos = inputs.look.chaos;
    frame.beatMotionTime = inputs.music().beatMotionTime;
    frame.expansion = expansion;
    frame.offscreen = offscreenFrame_;
    const NativeTimes times = nativeMotion_.advance(frame);
    const auto block = packNativeBlock(nativeBlock(
        inputs, catalogue_.paletteStops(inputs.look.palette), width, height, times, expansion));
    uploadBlock(block);
    drawCovering(program.value(), target_.framebuffer, width, height);
    return std::nullopt;
}

RenderStatus VisualizerRenderer::encodeSpatial(const FrameInputs& inputs,
                                               const NativeSceneInfo& entry, int width,
                                               int height) {
    const auto own = assets_->spatialPrograms.find(entry.shader.value_or(std::string()));
    if (own == assets_->spatialPrograms.end()) {
        return RenderError(strings::kSpatialShaderUnavailable);
    }
    const auto block =
        packNativeBlock(spatialBlock(inputs, catalogue_.paletteStops(inputs.look.palette), width,
                                     height, time_, entry.detailLane));
    uploadBlock(block);
    drawCovering(own->second, target_.framebuffer, width, height);
    return std::nullopt;
}

RenderStatus VisualizerRenderer::encodeGeometry(const FrameInputs& inputs,
                                                const NativeSceneInfo& entry, int width,
                                                int height) {
    const GeometryTraits& traits = entry.geometry;
    const CanvasCamera camera =
        canvasCamera(traits, inputs.look.zoom, inputs.look.rotation, time_, width, height);
    canvasHeight_ = camera.canvasHeight;
    const SourceMesh source = catalogue_.geometry(inputs.scene, time_, builderSpectrum(inputs),
                                                  builderIntensity(inputs), inputs.look.palette);
    const CanvasMesh mesh = immersiveMesh(source, traits, inputs, time_, width, height);
    if (mesh.vertices.empty()) {
        return RenderError(strings::kSceneGeometryEmpty);
    }
    const bool triangles = !mesh.points();
    if (triangles && !ensureDepth(width, height)) {
        return RenderError(strings::kCannotAllocateDepth);
    }
    gl_->glBindFramebuffer(GL_FRAMEBUFFER, target_.framebuffer);
    if (!triangles) {
        gl_->glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
    }
    gl_->glViewport(0, 0, width, height);
    gl_->glClearColor(0.002F, 0.002F, 0.007F, 1.0F);
    gl_->glClearDepth(1.0);
    gl_->glClear(GL_COLOR_BUFFER_BIT | (triangles ? GL_DEPTH_BUFFER_BIT : 0));

    gl_->glBindVertexArray(geometryVao_);
    gl_->glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    gl_->glBufferData(GL_ARRAY_BUFFER,
                      static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(VisualVertex)),
                      mesh.vertices.data(), GL_STREAM_DRAW);
    const Mat4 matrix = glClipDepth(camera.viewProjection);
    if (triangles) {
        gl_->glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                          static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint32_t)),
                          mesh.indices.data(), GL_STREAM_DRAW);
        const GLuint program = assets_->canvas;
        gl_->glUseProgram(program);
        gl_->glUniformMatrix4fv(gl_->glGetUniformLocation(program, "uViewProjection"), 1, GL_FALSE,
                                matrix.data());
        gl_->glEnable(GL_DEPTH_TEST);
        gl_->glDepthFunc(GL_LEQUAL);
        gl_->glDepthMask(GL_TRUE);
        gl_->glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(mesh.indices.size()),
                            GL_UNSIGNED_INT, nullptr);
        gl_->glDisable(GL_DEPTH_TEST);
    } else {
        const GLuint program = assets_->point;
        gl_->glUseProgram(program);
        gl_->glUniformMatrix4fv(gl_->glGetUniformLocation(program, "uViewProjection"), 1, GL_FALSE,
                                matrix.data());
        const float pointSize = traits.pointSize * std::max(inputs.look.particleSize, 0.1F);
        setUniform(*gl_, program, "uPointSize", pointSize);
        setUniform(*gl_, program, "uPixelsPerUnit",
                   static_cast<float>(height) * 44.0F / camera.canvasHeight);
        gl_->glEnable(GL_PROGRAM_POINT_SIZE);
        gl_->glEnable(GL_BLEND);
        gl_->glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE,
                                 GL_ONE_MINUS_SRC_ALPHA);
        gl_->glDrawArrays(GL_POINTS, 0, static_cast<GLsizei>(mesh.vertices.size()));
        gl_->glDisable(GL_BLEND);
    }
    gl_->glBindVertexArray(0);
    return std::nullopt;
}

RenderStatus VisualizerRenderer::encodeEffects(const FrameInputs& inputs, bool travels, int width,
                                               int height) {
    using namespace render_math;
    gl_->glDisable(GL_DEPTH_TEST);
    gl_->glDisable(GL_BLEND);
    gl_->glActiveTexture(GL_TEXTURE0);

    if (const auto zoomSpeed = forwardZoomSpeed(inputs.look.zoomSpeed, travels);
        zoomSpeed && assets_->zoom != 0) {
        if (!ensureTarget(zoomTarget_, width, height)) {
            return RenderError(strings::kCouldNotPrepareForwardZoom);
        }
        gl_->glBindFramebuffer(GL_READ_FRAMEBUFFER, target_.framebuffer);
        gl_->glBindFramebuffer(GL_DRAW_FRAMEBUFFER, zoomTarget_.framebuffer);
        gl_->glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                               GL_NEAREST);
        gl_->glUseProgram(assets_->zoom);
        setUniform(*gl_, assets_->zoom, "uPhase", forwardZoomPhase(*zoomSpeed, time_));
        setUniform(*gl_, assets_->zoom, "uTargetSize", static_cast<float>(width),
                   static_cast<float>(height));
        gl_->glBindTexture(GL_TEXTURE_2D, zoomTarget_.texture);
        drawCovering(assets_->zoom, target_.framebuffer, width, height);
    }

    if (blurRuns(inputs.look.motionBlur)) {
        if (assets_->blur == 0) {
            return RenderError(strings::kContentBlurUnavailable);
        }
        if (!ensureTarget(blurTarget_, width, height)) {
            return RenderError(strings::kCannotAllocateBlurTexture);
        }
        const float radius = blurRadius(inputs.look.motionBlur, width, height);
        gl_->glUseProgram(assets_->blur);
        setUniform(*gl_, assets_->blur, "uOffset", radius / static_cast<float>(width), 0.0F);
        gl_->glBindTexture(GL_TEXTURE_2D, target_.texture);
        drawCovering(assets_->blur, blurTarget_.framebuffer, width, height);
        setUniform(*gl_, assets_->blur, "uOffset", 0.0F, radius / static_cast<float>(height));
        gl_->glBindTexture(GL_TEXTURE_2D, blurTarget_.texture);
        drawCovering(assets_->blur, target_.framebuffer, width, height);
    }
    gl_->glBindTexture(GL_TEXTURE_2D, 0);

    const float response = chaosAmount(inputs.look.chaos);
    if (!inputs.look.strobeEnabled || response <= 0.0F) {
        strobeDetector_.reset();
        return std::nullopt;
    }
    const double detectionTime = timelineTime_.value_or(sourceClock_);
    const float flash = inputs.audio
                            ? strobeDetector_.nextSourceFrame(
                                  detectionTime, inputs.audio->trebleAttackTime,
                                  inputs.audio->treblePulse, inputs.look.strobeSensitivity)
                            : strobeDetector_.nextFrame(detectionTime, inputs.music().bands,
                                                        inputs.look.strobeSensitivity);
    const float amount = flashAmount(flash, inputs.look.strobeStrength);
    if (amount <= 0.0F || assets_->strobe == 0) {
        return std::nullopt;
    }
    gl_->glEnable(GL_BLEND);
    gl_->glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gl_->glUseProgram(assets_->strobe);
    setUniform(*gl_, assets_->strobe, "uAmount", amount);
    drawCovering(assets_->strobe, target_.framebuffer, width, height);
    gl_->glDisable(GL_BLEND);
    return std::nullopt;
}

FrameInputs VisualizerRenderer::offlineInputs(const FrameInputs& look, const AudioFeatures& audio,
                                              double time) {
    FrameInputs inputs = look;
    AudioFeatures& drawn = inputs.audio.emplace(audio);
    drawn.beatMotionTime = std::isfinite(audio.beatMotionTime) && audio.beatMotionTime >= 0.0
                               ? audio.beatMotionTime
                               : 0.0;
    drawn.momentum = clampedUnit(audio.momentum);
    drawn.pulse = clampedUnit(audio.pulse);
    drawn.swell = clampedUnit(audio.swell);
    for (float& band : drawn.bands) {
        band = clampedUnit(band);
    }
    for (float& envelope : drawn.envelopes) {
        envelope = std::isnan(envelope) ? 0.0F : std::clamp(envelope, 0.0F, 1.0F);
    }
    inputs.playbackTime = time;
    return inputs;
}

RenderStatus VisualizerRenderer::prepareOffscreen(int width, int height) {
    if (width < 1 || height < 1 || width > kMaxOffscreenSide || height > kMaxOffscreenSide) {
        return RenderError(strings::kExportDimensions);
    }
    if (gl_ == nullptr) {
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
    offscreenReady_ = width <= maxSize && height <= maxSize && ensureTarget(target_, width, height);
    if (!offscreenReady_) {
        return RenderError(strings::kCouldNotAllocateOfflineTarget);
    }
    return std::nullopt;
}

RenderStatus VisualizerRenderer::renderOffscreen(const FrameInputs& look,
                                                 const AudioFeatures& audio, double time) {
    if (!std::isfinite(time) || time < 0.0) {
        return RenderError(strings::kInvalidExportTimestamp);
    }
    if (gl_ == nullptr || !offscreenReady_ || target_.texture == 0) {
        return RenderError(strings::kOfflineRendererUnavailable);
    }
    if (ownContext_ && !ownContext_->makeCurrent()) {
        return RenderError(strings::kOfflineRendererUnavailable);
    }
    takeGlError(*gl_);
    FrameInputs inputs = offlineInputs(look, audio, time);
    timelineTime_ = time;
    offscreenFrame_ = true;
    time_ = render_math::animationTime(time, inputs);
    const int width = target_.width;
    const int height = target_.height;
    if (auto error = encodeFrame(inputs, width, height, false)) {
        takeGlError(*gl_);
        return error;
    }
    clearError();
    gl_->glFinish();
    if (const auto error = takeGlError(*gl_)) {
        return RenderError(strings::offlineGpuRenderFailed(*error));
    }
    return std::nullopt;
}

RenderStatus VisualizerRenderer::readOffscreen(std::span<std::uint8_t> bgra, int bytesPerRow) {
    if (gl_ == nullptr || target_.texture == 0) {
        return RenderError(strings::kOfflineRendererUnavailable);
    }
    const int width = target_.width;
    const int height = target_.height;
    const auto rowBytes = static_cast<std::size_t>(width) * 4;
    if (bytesPerRow < 0 || static_cast<std::size_t>(bytesPerRow) < rowBytes ||
        bgra.size() < static_cast<std::size_t>(bytesPerRow) * static_cast<std::size_t>(height)) {
        return RenderError(strings::kOfflineRendererUnavailable);
    }
    if (ownContext_) {
        ownContext_->makeCurrent();
    }
    std::vector<std::uint8_t> rows(rowBytes * static_cast<std::size_t>(height));
    gl_->glBindFramebuffer(GL_READ_FRAMEBUFFER, target_.framebuffer);
    gl_->glPixelStorei(GL_PACK_ALIGNMENT, 1);
    gl_->glReadPixels(0, 0, width, height, GL_BGRA, GL_UNSIGNED_BYTE, rows.data());
    gl_->glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // GL rows run from the bottom; video frames from the top.
    for (int y = 0; y < height; ++y) {
        const auto source = rows.data() + rowBytes * static_cast<std::size_t>(height - 1 - y);
        std::memcpy(bgra.data() + static_cast<std::size_t>(bytesPerRow) * y, source, rowBytes);
    }
    if (const auto error = takeGlError(*gl_)) {
        return RenderError(strings::offlineGpuRenderFailed(*error));
    }
    return std::nullopt;
}

QImage VisualizerRenderer::offscreenImage() {
    if (target_.texture == 0) {
        return {};
    }
    QImage image(target_.width, target_.height, QImage::Format_ARGB32);
    const auto bytes =
        std::span<std::uint8_t>(image.bits(), static_cast<std::size_t>(image.sizeInBytes()));
    if (readOffscreen(bytes, static_cast<int>(image.bytesPerLine()))) {
        return {};
    }
    // Scenes write alpha freely; a video frame is opaque.
    return image.convertToFormat(QImage::Format_RGB32);
}

}  // namespace tess
