#pragma once

#include "export/BgraFrame.h"
#include "renderer/ProjectMDrawing.h"
#include "renderer/RenderError.h"
#include "values/AudioFeatures.h"

#include <functional>
#include <memory>

namespace tess {

class RenderState;

// What the export needs of a renderer: a target of the video's size, then one finished frame
// per call, in order, read back for the encoder. Runs on the thread that owns the renderer's
// OpenGL context (the main thread).
class ExportRenderer {
public:
    virtual ~ExportRenderer() = default;

    // Makes the offscreen target; the renderer's own texts on failure.
    virtual RenderStatus prepare(int width, int height) = 0;

    // Readies the visualizer `scene` (as drawn: a retired scene's replacement) ahead of the first
    // frame: its program built, its preset loaded as its frames load it. An error means no frame
    // of it can be drawn.
    virtual RenderStatus prepareScene(int scene) = 0;

    // Draws `state` (its scene, look and PCM window) at `time` with the audio `features` and
    // reads the finished frame into `frame`, which has the target's size. The frame's audio is
    // left in the state's audio record, as drawn.
    virtual RenderStatus render(RenderState& state, const AudioFeatures& features, double time,
                                BgraFrame& frame) = 0;
};

using ExportRendererFactory = std::function<std::unique_ptr<ExportRenderer>()>;

// The application's renderer: a VisualizerRenderer with its own offscreen OpenGL context, drawing
// presets through `projectM` (none without it).
std::unique_ptr<ExportRenderer> makeVisualizerExportRenderer(ProjectMDrawingFactory projectM = {});

}  // namespace tess
