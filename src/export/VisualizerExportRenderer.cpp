#include "export/ExportRenderer.h"

#include "renderer/RenderStateInputs.h"
#include "renderer/VisualizerRenderer.h"

namespace tess {

namespace {

OfflineAudio offlineAudio(const AudioFeatures& features) {
    OfflineAudio audio;
    audio.bands = features.bands;
    audio.pulse = features.pulse;
    audio.momentum = features.momentum;
    audio.beatMotionTime = features.beatMotionTime;
    // Always a value for export frames: silence has a treble pulse of 0.
    audio.treblePulse = features.treblePulse;
    audio.trebleAttackTime = features.trebleAttackTime;
    audio.envelopes = features.envelopes;
    audio.swell = features.swell;
    return audio;
}

class VisualizerExportRenderer final : public ExportRenderer {
public:
    RenderStatus prepare(int width, int height) override {
        return renderer_.prepareOffscreen(width, height);
    }

    RenderStatus render(RenderState& state, const AudioFeatures& features, double time,
                        BgraFrame& frame) override {
        if (auto error = renderOffscreen(renderer_, state, offlineAudio(features), time)) {
            return error;
        }
        return renderer_.readOffscreen(frame.pixels, frame.bytesPerRow());
    }

private:
    VisualizerRenderer renderer_;
};

}  // namespace

std::unique_ptr<ExportRenderer> makeVisualizerExportRenderer() {
    return std::make_unique<VisualizerExportRenderer>();
}

}  // namespace tess
