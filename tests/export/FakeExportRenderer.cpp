/*
 * Implements the fake renderer's three calls against a FakeRenderLog shared with the test. Each
 * call first checks whether the log asks it to fail and returns that error; otherwise it records
 * what it was given and returns no error. A test sets failAt, prepareFailure or sceneFailures
 * before the export and reads preparedSize, preparedScenes and frames after it.
 */
#include "FakeExportRenderer.h"

#include "ExportFixtures.h"
#include "visuals/RenderState.h"

#include <algorithm>

namespace tess::testing {

RenderStatus FakeExportRenderer::prepare(int width, int height) {
    // A failed prepare leaves preparedSize unset.
    if (log_->prepareFailure) {
        return RenderError(*log_->prepareFailure);
    }
    log_->preparedSize = {width, height};
    return std::nullopt;
}

RenderStatus FakeExportRenderer::prepareScene(int scene) {
    log_->preparedScenes.push_back(scene);
    if (const auto failure = log_->sceneFailures.find(scene);
        failure != log_->sceneFailures.end()) {
        return RenderError(failure->second);
    }
    return std::nullopt;
}

RenderStatus FakeExportRenderer::render(RenderState& state, const AudioFeatures& features,
                                        double time, BgraFrame& frame) {
    // The frame number is the count already recorded, and a failing frame is not recorded, so once
    // failAt is reached every later call fails as well.
    const std::size_t index = log_->frames.size();
    if (log_->failAt && index == *log_->failAt) {
        return RenderError(log_->failure);
    }
    log_->frames.push_back(RenderedFrame{time, state.scene(), state.look(), state.audioPCM.size(),
                                         features, state.projectMFramesPerSecond, state.paused()});
    // Each pixel is BGRA with all three colour bytes set to the same grey and alpha 255, so frame
    // n is a flat greyOf(n).
    const std::uint8_t grey = greyOf(static_cast<std::int64_t>(index));
    for (std::size_t i = 0; i < frame.pixels.size(); i += 4) {
        frame.pixels[i] = grey;
        frame.pixels[i + 1] = grey;
        frame.pixels[i + 2] = grey;
        frame.pixels[i + 3] = 255;
    }
    return std::nullopt;
}

}  // namespace tess::testing
