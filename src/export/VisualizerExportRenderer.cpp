/*
 * Adapts a VisualizerRenderer to the ExportRenderer interface, drawing offscreen and copying each
 * picture into the caller's frame. The class sits in an anonymous namespace, so
 * makeVisualizerExportRenderer is how other files get one.
 */
#include "export/ExportRenderer.h"

#include "renderer/RenderStateInputs.h"
#include "renderer/RendererStrings.h"
#include "renderer/VisualizerRenderer.h"

namespace tess {

namespace {

class VisualizerExportRenderer final : public ExportRenderer {
public:
    explicit VisualizerExportRenderer(ProjectMDrawingFactory projectM)
        : renderer_(visualsCatalogue(), std::move(projectM)) {}

    RenderStatus prepare(int width, int height) override {
        return renderer_.prepareOffscreen(width, height);
    }

    RenderStatus prepareScene(int scene) override {
        // Preset scenes go straight to the renderer. Native scenes are first looked up in the
        // catalogue, so an unknown or retired one fails with an error naming the scene.
        if (renderer_.drawsPreset(scene)) {
            return renderer_.prepareScene(scene);
        }
        const auto entry = visualsCatalogue().nativeScene(scene);
        if (!entry) {
            return RenderError(renderer_strings::sceneNotInCatalogue(scene));
        }
        if (entry->kind == SceneKind::retired) {
            return RenderError(renderer_strings::sceneRetired(scene));
        }
        return renderer_.prepareScene(scene);
    }

    RenderStatus render(RenderState& state, const AudioFeatures& features, double time,
                        BgraFrame& frame) override {
        if (auto error = renderOffscreen(renderer_, state, features, time)) {
            return error;
        }
        // Copies the offscreen picture into the frame's pixels, passing the frame's bytes per row
        // as the row stride.
        return renderer_.readOffscreen(frame.pixels, frame.bytesPerRow());
    }

private:
    VisualizerRenderer renderer_;
};

}  // namespace

std::unique_ptr<ExportRenderer> makeVisualizerExportRenderer(ProjectMDrawingFactory projectM) {
    return std::make_unique<VisualizerExportRenderer>(std::move(projectM));
}

}  // namespace tess
