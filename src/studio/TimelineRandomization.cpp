#include "studio/TimelineRandomization.h"

#include "audio/AudioController.h"
#include "studio/StudioStore.h"

namespace tess {

TimelineRandomization::Outcome TimelineRandomization::run(
    StudioStore& studio, AudioController& audio, RenderState& render,
    const std::function<void()>& closePickers) const {
    if (studio.segments().empty() || !anyChosen()) {
        return Outcome::nothingToDo;
    }
    audio.pause();
    if (barLengths) {
        // One bar of four beats per grid step.
        const auto grid = audio.segmentPlan(StudioStore::kBeatsPerBar);
        if (!grid) {
            return Outcome::noBeatGrid;
        }
        if (audio.previewSectionStart()) {
            // Leaves the section loop and keeps the song where it is.
            audio.seek(audio.progress);
        }
        if (closePickers) {
            closePickers();
        }
        if (!studio.randomizeBars(*grid, render)) {
            return Outcome::barsRefused;
        }
    }
    if (visualizers && !studio.randomizeTimeline(render)) {
        return Outcome::notEnoughVisualizers;
    }
    return Outcome::done;
}

}  // namespace tess
