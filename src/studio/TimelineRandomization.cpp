/*
 * Carries out a randomization request against the store and the audio, and turns a run that fell
 * short into its status-line text.
 */
#include "studio/TimelineRandomization.h"

#include "audio/AudioController.h"
#include "studio/StudioStore.h"
#include "studio/StudioStrings.h"

namespace tess {

TimelineRandomization::Outcome TimelineRandomization::run(
    StudioStore& studio, AudioController& audio, RenderState& render,
    const std::function<void()>& closePickers) const {
    // Returns before pausing, so an empty request leaves playback running.
    if (studio.segments().empty() || !anyChosen()) {
        return Outcome::nothingToDo;
    }
    // Playback stays paused even when a later step fails.
    audio.pause();
    if (barLengths) {
        // One bar of four beats per grid step.
        const auto grid = audio.segmentPlan(StudioStore::kBeatsPerBar);
        // Returns before the preview or the pickers are touched.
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
    // Reached only when bar lengths were not asked for or were re-cut successfully.
    if (visualizers && !studio.randomizeTimeline(render)) {
        return Outcome::notEnoughVisualizers;
    }
    return Outcome::done;
}

const char* TimelineRandomization::shortfall(Outcome outcome) const {
    namespace text = strings::studio;
    switch (outcome) {
        case Outcome::noBeatGrid:
            return visualizers ? text::kRandomBarsAndVisualizersNeedBeatGrid
                               : text::kRandomBarsNeedBeatGrid;
        case Outcome::barsRefused:
            return visualizers ? text::kRandomBarsAndVisualizersRefused : text::kRandomBarsRefused;
        // Returns no text because this case has its own alert.
        case Outcome::notEnoughVisualizers:
        case Outcome::nothingToDo:
        case Outcome::done:
            break;
    }
    return nullptr;
}

}  // namespace tess
