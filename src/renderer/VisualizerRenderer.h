#pragma once

#include <QImage>

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "renderer/FrameInputs.h"
#include "renderer/FrameSlotRing.h"
#include "renderer/GlShaders.h"
#include "renderer/NativeMotion.h"
#include "renderer/ProjectMDrawing.h"
#include "renderer/RenderError.h"
#include "renderer/SceneCatalogue.h"
#include "renderer/StrobeDetector.h"

namespace tess {

class OffscreenGl;
struct ShaderAssets;

// Draws one scene per frame from a FrameInputs snapshot: the live canvas (one renderer per
// canvas) and offline frames for the video export. A frame is one scene pass (projectM, native
// shader, spatial shader or canvas geometry) into the renderer's own RGBA8 target, followed by
// the post effects (forward zoom, content blur, white flash) into the same target.
//
// Every GL call happens on the main thread with the renderer's context current: the canvas's
// context for live frames, the renderer's own offscreen context for offline frames.
class VisualizerRenderer {
public:
    using ErrorSink = std::function<void(const std::optional<std::string>& message)>;

    explicit VisualizerRenderer(const SceneCatalogue& catalogue = visualsCatalogue(),
                                ProjectMDrawingFactory projectM = {});
    ~VisualizerRenderer();
    VisualizerRenderer(const VisualizerRenderer&) = delete;
    VisualizerRenderer& operator=(const VisualizerRenderer&) = delete;

    // Receives every change of the published error: a text, or none when a clean frame clears it.
    void setErrorSink(ErrorSink sink) { errorSink_ = std::move(sink); }
    const std::optional<std::string>& lastError() const { return lastError_; }

    // Takes the compiled shaders of the current context's share group, compiling them the first
    // time. `folder` overrides where the sources are (tests); normally the resources decide.
    // On failure the error is published and the renderer stays unattached.
    RenderStatus attach(std::optional<std::filesystem::path> folder = std::nullopt);
    bool attached() const { return gl_ != nullptr; }

    // Prepares the program of a scene ahead of its first frame, with a warm-up draw so that the
    // driver's own compilation does not stall that frame. Context must be current.
    RenderStatus prepareScene(int scene);
    // Prepares the next native scene not prepared yet; false when every one is ready.
    bool prewarmStep();

    // One live frame into `destinationFbo` (w × h), following the live clocks. Skipped silently
    // when unattached or when three frames are still in flight. Context must be current.
    void drawLive(const FrameInputs& inputs, double hostSeconds, GLuint destinationFbo, int width,
                  int height);

    // Offline rendering for the export: make a w × h target (with an own context when this
    // renderer has none), then render frames at given times and read them back.
    RenderStatus prepareOffscreen(int width, int height);
    // An offline frame always has its soundtrack's features: the white flash follows its treble.
    RenderStatus renderOffscreen(const FrameInputs& look, const AudioFeatures& audio, double time);
    // The inputs of an offline frame: the look with the frame's audio, clamped as drawn.
    static FrameInputs offlineInputs(const FrameInputs& look, const AudioFeatures& audio,
                                     double time);
    // Copies the last offline frame as BGRA rows from the top; `bytesPerRow` ≥ width × 4.
    RenderStatus readOffscreen(std::span<std::uint8_t> bgra, int bytesPerRow);
    QImage offscreenImage();

    // Encodes one frame into the renderer's target; callers set the clocks before.
    RenderStatus encodeFrame(const FrameInputs& inputs, int width, int height, bool preview);

    // Clocks, exposed for tests and the offline path.
    float animationTime() const { return time_; }
    double sourceClock() const { return sourceClock_; }
    void setClocks(float time, std::optional<double> timelineTime, bool offscreen);
    const NativeMotion& nativeMotion() const { return nativeMotion_; }

    GLuint targetTexture() const { return target_.texture; }
    GLuint targetFramebuffer() const { return target_.framebuffer; }

private:
    struct Target {
        GLuint texture = 0;
        GLuint framebuffer = 0;
        int width = 0;
        int height = 0;
    };

    class GlFences;

    void report(const std::string& text);
    void clearError();
    bool ensureTarget(Target& target, int width, int height);
    void releaseTarget(Target& target);
    bool ensureDepth(int width, int height);
    void releaseGl();
    void drawCovering(GLuint program, GLuint framebuffer, int width, int height);
    void uploadBlock(std::span<const std::byte> bytes);
    RenderResult<GLuint> nativeProgram(const NativeSceneInfo& entry);

    RenderStatus encodeProjectM(const FrameInputs& inputs, int width, int height, bool preview);
    RenderStatus encodeNative(const FrameInputs& inputs, const NativeSceneInfo& entry, int width,
                              int height);
    RenderStatus encodeSpatial(const FrameInputs& inputs, const NativeSceneInfo& entry, int width,
                               int height);
    RenderStatus encodeGeometry(const FrameInputs& inputs, const NativeSceneInfo& entry, int width,
                                int height);
    RenderStatus encodeEffects(const FrameInputs& inputs, bool travels, int width, int height);

    const SceneCatalogue& catalogue_;
    ProjectMDrawingFactory makeProjectM_;
    ErrorSink errorSink_;
    std::optional<std::string> lastError_;

    GlFunctions* gl_ = nullptr;
    std::shared_ptr<ShaderAssets> assets_;
    std::map<std::string, GLuint> nativePrograms_;
    std::unique_ptr<OffscreenGl> ownContext_;
    std::unique_ptr<GlFences> fences_;
    std::unique_ptr<FrameSlotRing> slots_;
    std::unique_ptr<ProjectMDrawing> projectM_;
    bool projectMActive_ = false;

    GLuint coveringVao_ = 0;
    GLuint geometryVao_ = 0;
    GLuint blockBuffer_ = 0;
    GLuint vertexBuffer_ = 0;
    GLuint indexBuffer_ = 0;
    GLuint depthBuffer_ = 0;
    int depthWidth_ = 0;
    int depthHeight_ = 0;
    Target target_;
    Target zoomTarget_;
    Target blurTarget_;
    bool offscreenReady_ = false;

    float time_ = 0.0F;
    double lastTime_ = 0.0;
    double sourceClock_ = 0.0;
    std::optional<double> timelineTime_;
    bool offscreenFrame_ = false;
    float canvasHeight_ = 24.0F;
    NativeMotion nativeMotion_;
    StrobeDetector strobeDetector_;
    int prewarmCursor_ = 0;
};

}  // namespace tess
