#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "renderer/projectm/ProjectMApi.h"
#include "renderer/projectm/ProjectMContext.h"
#include "renderer/projectm/ProjectMError.h"

namespace tess {

// One frame request to projectM.
struct ProjectMFrameRequest {
    std::filesystem::path preset;                     // the preset file to show
    std::vector<std::filesystem::path> texturePaths;  // folders searched for its textures, in order
    int width = 1;                                    // render size in pixels
    int height = 1;
    double time = 0.0;           // animation clock: drives projectM's frame time
    double sourceTime = 0.0;     // audio clock: a new value means `pcm` holds a new window
    std::span<const float> pcm;  // interleaved stereo; may be empty
    float chaos = 0.5F;          // music response 0…1, scales the audio
    int fps = 60;
};

// The texture projectM drew: GL_TEXTURE_2D, RGBA8, exactly width × height, in the share group of
// the application's contexts. The same texture is returned until the size changes, and the next
// frame overwrites it.
struct ProjectMTexture {
    unsigned int texture = 0;
    int width = 0;
    int height = 0;

    bool operator==(const ProjectMTexture&) const = default;
};

// One projectM instance drawing presets into a texture. Made when the canvas first shows a
// preset and released as soon as it shows anything else. Main thread only.
class ProjectMEngine {
    struct Key {};

public:
    ProjectMEngine(Key, std::shared_ptr<const ProjectMApi> api, ProjectMContext& context);

    // Opens the library and the projectM context; makes no projectM instance yet.
    static ProjectMResult<std::unique_ptr<ProjectMEngine>> create();
    static ProjectMResult<std::unique_ptr<ProjectMEngine>> create(
        std::shared_ptr<const ProjectMApi> api);

    ~ProjectMEngine();
    ProjectMEngine(const ProjectMEngine&) = delete;
    ProjectMEngine& operator=(const ProjectMEngine&) = delete;

    // The frames a preset loaded while time stands still (the soundtrack paused) runs on for,
    // one per request, before it holds its picture: a preset's first frame is mostly black, and
    // its look builds up over frames.
    static constexpr int kSettleFrames = 30;
    // A step of time longer than this between two frames is a jump, not playback: the frames
    // after it run on as after a load once time stands.
    static constexpr double kJumpSeconds = 1.0;

    // Draws the frame for `request`. Once time has moved since the preset was loaded, a request
    // with the time and chaos of the previous one returns the texture without drawing; at
    // another size, the texture holds the same picture scaled.
    ProjectMResult<ProjectMTexture> frame(const ProjectMFrameRequest& request);
    // Whether the preset loaded while time stands still is still building its picture: the same
    // request again draws a further frame instead of returning the texture as it is.
    bool settling() const;

    // Loads the preset of `request` as frame() does, without drawing: the error a frame would
    // give when the file is missing, unreadable, no preset at all or refused by projectM.
    std::optional<ProjectMError> load(const ProjectMFrameRequest& request);

    // The audio samples handed to projectM for a window: each sample times chaos, clamped to
    // −1…1, a non-number giving −1.
    static std::vector<float> scaledPcm(std::span<const float> pcm, float chaos);

    const std::optional<std::string>& loadError() const { return loadError_; }

private:
    static void presetFailed(const char* file, const char* message, void* user);
    // The instance with the request's preset loaded, in the scope's context.
    std::optional<ProjectMError> ready(const ProjectMFrameRequest& request,
                                       const ProjectMContextScope& scope);
    ProjectMResult<bool> ensureInstance(const ProjectMFrameRequest& request);
    std::optional<ProjectMError> loadPreset(const ProjectMFrameRequest& request);
    std::optional<ProjectMError> rebuildSurface(int width, int height);
    // A new surface of the size holding the current picture, scaled; nothing is drawn.
    ProjectMResult<ProjectMTexture> keepPictureAt(int width, int height);
    void deleteSurface();
    void addAudio(const ProjectMFrameRequest& request, bool again);

    std::shared_ptr<const ProjectMApi> api_;
    ProjectMContext& context_;
    projectm_handle instance_ = nullptr;
    unsigned int texture_ = 0;
    unsigned int framebuffer_ = 0;
    int textureWidth_ = 0;
    int textureHeight_ = 0;
    std::optional<std::string> activePath_;
    std::optional<double> previousTime_;
    std::optional<double> previousSourceTime_;
    std::optional<std::string> loadError_;
    double timeOrigin_ = 0.0;
    std::optional<float> previousChaos_;
    // Settling a preset loaded while time stands still: the frames run on and their length.
    int settledFrames_ = 0;
    double settledSeconds_ = 0.0;
    bool movedSinceLoad_ = false;
};

}  // namespace tess
