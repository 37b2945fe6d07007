#pragma once

#include <functional>
#include <memory>
#include <span>

#include "renderer/RenderError.h"

namespace tess {

// The renderer's door to projectM. The renderer asks it, for a scene index, whether a preset
// draws that scene; for such a scene it asks for one frame and composites the texture it gets
// (brightness, zoom and rotation) into its target, then runs the post effects.
//
// Every call happens on the main thread with the renderer's OpenGL context current. The texture
// returned must belong to that context's share group and stay valid, unchanged, until the next
// call of frame() or release(); the renderer samples it once, right after the call.
class ProjectMDrawing {
public:
    struct Request {
        int scene = 0;        // scene index (the preset is scene − first preset index)
        int targetWidth = 0;  // size of the renderer's target in pixels
        int targetHeight = 0;
        bool preview = false;        // live canvas: the render size may be reduced
        double time = 0.0;           // animation time (speed-scaled), seconds
        double sourceTime = 0.0;     // playback or frame time, seconds
        std::span<const float> pcm;  // interleaved stereo window; may be empty
        float chaos = 0.5F;          // music response 0…1
        int framesPerSecond = 60;
    };

    struct Frame {
        unsigned int texture = 0;  // GL_TEXTURE_2D, RGBA8, y-up like every GL texture
        int width = 0;
        int height = 0;
        // The preset still builds its picture while time stands still (it was loaded with the
        // soundtrack paused): the same request again gives a further frame, not this one.
        bool settling = false;
    };

    virtual ~ProjectMDrawing() = default;

    // True when a projectM preset draws this scene index.
    virtual bool hasPreset(int scene) const = 0;

    // Renders the preset of `request.scene`; a failure carries the user-facing text.
    virtual RenderResult<Frame> frame(const Request& request) = 0;

    // Loads the preset of `request.scene` as its frames load it, without drawing: a preset that
    // is missing, unreadable, no preset at all or refused by projectM gives the text its frames
    // would fail with.
    virtual RenderStatus prepare(const Request& request) = 0;

    // Frees projectM: the renderer calls it on the first frame of any other kind of scene.
    virtual void release() = 0;
};

// Makes the projectM door of one renderer. The application's entry builds it on the visualizer
// library it creates and hands it to every renderer; a renderer without one draws no presets.
using ProjectMDrawingFactory = std::function<std::unique_ptr<ProjectMDrawing>()>;

}  // namespace tess
