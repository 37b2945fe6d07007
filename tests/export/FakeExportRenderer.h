#pragma once

#include "export/ExportRenderer.h"
#include "visuals/VisualPreset.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tess::testing {

// What the fake renderer saw of one frame.
struct RenderedFrame {
    double time = 0.0;
    int scene = 0;
    VisualPreset look;
    std::size_t pcmSize = 0;
    AudioFeatures features;
    int projectMFramesPerSecond = 0;
    bool paused = false;
};

// Records every frame asked for and fills frame n (counting from 0) with the grey greyOf(n),
// so the video shows which frames arrived in which order. It can fail at a chosen frame.
struct FakeRenderLog {
    std::optional<std::pair<int, int>> preparedSize;
    std::vector<RenderedFrame> frames;
    std::optional<std::size_t> failAt;
    std::string failure = "Offline GPU render failed: device lost";
    std::optional<std::string> prepareFailure;
    // Scenes readied before the first frame, and the scenes that cannot be with their error.
    std::vector<int> preparedScenes;
    std::map<int, std::string> sceneFailures;
};

class FakeExportRenderer final : public ExportRenderer {
public:
    explicit FakeExportRenderer(std::shared_ptr<FakeRenderLog> log) : log_(std::move(log)) {}

    RenderStatus prepare(int width, int height) override;
    RenderStatus prepareScene(int scene) override;
    RenderStatus render(RenderState& state, const AudioFeatures& features, double time,
                        BgraFrame& frame) override;

    static ExportRendererFactory factory(const std::shared_ptr<FakeRenderLog>& log) {
        return [log] { return std::make_unique<FakeExportRenderer>(log); };
    }

private:
    std::shared_ptr<FakeRenderLog> log_;
};

}  // namespace tess::testing
