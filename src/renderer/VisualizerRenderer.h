#pragma once

#include <QImage>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "renderer/FrameInputs.h"
#include "renderer/FrameParameters.h"
#include "renderer/FrameSlotRing.h"
#include "renderer/GlShaders.h"
#include "renderer/NativeProgramMaker.h"
#include "renderer/PresetLookSettling.h"
#include "renderer/ProjectMDrawing.h"
#include "renderer/RenderError.h"
#include "renderer/SceneCatalogue.h"

namespace tess {

class OffscreenGl;
class PassContext;
class RenderPass;
class NativePass;
class SpatialPass;
class GeometryPass;
class ProjectMPass;
class ProgramWorker;

// Draws one scene per frame from a FrameInputs snapshot: the live canvas (one renderer per
// canvas) and offline frames for the video export. A frame is one scene pass (projectM, native
// shader, spatial shader or canvas geometry) into the renderer's own RGBA8 target, followed by
// the post passes (forward zoom, content blur, white flash) into the same target. The renderer
// itself keeps the clocks, the ring of frames in flight and the passes.
//
// Every GL call of the renderer happens on the main thread with the renderer's context current:
// the canvas's context for live frames, the renderer's own offscreen context for offline frames.
// Scene programs are built by the share group's program worker on its own thread; a live
// frame whose program is not built yet keeps the last picture, an offline frame waits for it.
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

    // Waits until the program of a scene is built (with the driver's warm-up done), so that its
    // first frame does not wait for it; a preset is loaded as its frames load it, at the size of
    // the offscreen target, and its error given. Context must be current.
    RenderStatus prepareScene(int scene);
    // Has the share group's program worker build the program of every native and spatial scene
    // in the background: the `first` scenes before the rest, the rest in catalogue order.
    void prewarm(const std::vector<int>& first = {});
    // Moves these scenes to the front of the worker's queue, in this order.
    void preferScenes(const std::vector<int>& scenes);
    // Whether a frame of the scene can be drawn now without waiting for a program; when not, the
    // worker builds it next.
    bool sceneReady(int scene);
    // The share group's program worker; null while unattached.
    ProgramWorker* programWorker() const;

    // What became of a live frame.
    enum class LiveFrame {
        drawn,
        busy,     // three frames were still in flight: skipped, nothing drawn
        pending,  // the scene's program is still being built: the last picture is kept
        failed,   // the error is published
        skipped,  // unattached or an empty size
    };

    // One live frame into `destinationFbo` (w × h), following the live clocks. Skipped silently
    // when unattached or when three frames are still in flight. Context must be current.
    LiveFrame drawLive(const FrameInputs& inputs, double hostSeconds, GLuint destinationFbo,
                       int width, int height);
    // Whether a projectM preset draws the scene.
    bool drawsPreset(int scene) const;
    // Whether the last live frame's picture is still on its way, so that a frame drawn from the
    // same inputs would differ: a preset building its picture while time stands still, or a new
    // motion speed or chaos waiting to settle before it reaches the preset.
    bool pictureSettling() const;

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

    // The framebuffer of the renderer's target, which every pass of a frame draws into; 0 before
    // the first frame.
    GLuint targetFramebuffer() const;

    // The animation time of the last frame.
    float animationTime() const { return time_; }

private:
    class GlFences;

    void report(const std::string& text);
    void clearError();
    void releaseGl();
    // A live preset frame's inputs: the look's speed and chaos once they have settled.
    FrameInputs withSettledPresetLook(const FrameInputs& inputs, double hostSeconds);
    // The record a frame is drawn from, at the clocks as they stand.
    FrameParameters frameParameters(const FrameInputs& inputs, int width, int height,
                                    bool preview) const;
    // Encodes one frame into the renderer's target; callers set the clocks before.
    RenderStatus encodeFrame(const FrameParameters& frame);
    RenderPass* scenePass(const FrameParameters& frame);
    std::vector<NativeProgramJob> jobsFor(const std::vector<int>& scenes) const;
    // Shows the last frame again (or the clear colour before the first) while a program builds.
    void keepPicture(GLuint destinationFbo, int width, int height);

    const SceneCatalogue& catalogue_;
    ProjectMDrawingFactory makeProjectM_;
    ErrorSink errorSink_;
    std::optional<std::string> lastError_;

    GlFunctions* gl_ = nullptr;
    std::unique_ptr<OffscreenGl> ownContext_;
    std::unique_ptr<GlFences> fences_;
    std::unique_ptr<FrameSlotRing> slots_;
    std::unique_ptr<PassContext> context_;
    std::unique_ptr<NativePass> native_;
    std::unique_ptr<SpatialPass> spatial_;
    std::unique_ptr<GeometryPass> geometry_;
    std::unique_ptr<ProjectMPass> projectM_;
    std::vector<std::unique_ptr<RenderPass>> postPasses_;
    bool offscreenReady_ = false;

    // Clocks: the animation time of the frame, the host time of the last live frame, the
    // renderer's own source clock (advanced while playing), and the timeline time when the
    // frame has one.
    float time_ = 0.0F;
    double lastTime_ = 0.0;
    double sourceClock_ = 0.0;
    std::optional<double> timelineTime_;
    bool offscreenFrame_ = false;
    PresetLookSettling presetLook_;
    std::optional<int> presetLookScene_;  // the preset whose look presetLook_ settles
};

}  // namespace tess
