// Radio's visual schedule on the controller: planning a song, following the playhead, reacting to
// a change of the visualizer pool and randomizing the visualizer on screen.

#include "library/ProjectMPresets.h"
#include "radio/RadioAudio.h"
#include "radio/RadioController.h"
#include "radio/RadioModeStrings.h"
#include "radio/RadioVisualSchedule.h"
#include "studio/StudioTimeline.h"
#include "visuals/NativeEffects.h"
#include "visuals/RandomSource.h"

#include <algorithm>

namespace tess {

namespace s = radio_mode_strings;

namespace {

// The scene a render state shows for `scene`: a retired native scene shows its replacement.
int shownScene(int scene) {
    // The walk is capped at NativeEffects::count steps, so a chain of retired replacements cannot
    // loop forever.
    int target = scene;
    for (int step = 0; step < NativeEffects::count && NativeEffects::isRetired(target); ++step) {
        target = NativeEffects::resolved(target);
    }
    return target;
}

bool contains(const std::vector<int>& list, int value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

}  // namespace

// An index outside the catalogue's names gives an empty title, which rebuildVisuals and follow
// treat as no scene on screen.
QString RadioController::sceneName(int scene) const {
    const auto& names = parts_.presets.catalogue().sceneNames();
    if (scene < 0 || scene >= static_cast<int>(names.size())) {
        return {};
    }
    return QString::fromStdString(names[static_cast<std::size_t>(scene)]);
}

// Without a title on screen or a span under the playhead, the whole song is planned anew after
// previousScene. Otherwise the spans already passed are kept, and the current span takes the scene
// on screen and stays. Only the rest of the song is re-dealt, starting after the scene on screen,
// so the picture does not jump.
void RadioController::rebuildVisuals(bool keepingCurrent, std::optional<int> previousScene) {
    if (!hasAudio()) {
        return;
    }
    const int bars = barsPerVisualizer_;
    const auto plan = audio_->segmentPlan(bars * 4);
    if (!plan) {
        return;
    }
    setVisualizerChoices(parts_.presets.eligibleScenes());
    const auto choices = visualizerChoices_;
    const double time = audio_->playbackSeconds();
    const auto span = sceneTitle_.isEmpty() ? std::nullopt : StudioTimeline::index(time, segments_);
    if (!span) {
        segments_ = RadioVisualSchedule::make(*plan, choices, bars, previousScene, random());
        follow(time);
        return;
    }
    // Keeps every span up to and including the one under the playhead.
    std::vector<StudioSegment> kept(segments_.begin(), segments_.begin() + *span + 1);
    const StudioSegment current = kept.back();
    kept.pop_back();
    const double duration = audio_->duration();
    double end = current.end;
    if (!keepingCurrent) {
        const auto& boundaries = plan->boundaries;
        const auto after = std::upper_bound(boundaries.begin(), boundaries.end(), time);
        // When the current span is not kept whole, it ends at the first boundary after the
        // playhead. For example, boundaries {0,8,16,24} and time 10 give an end of 16; past the
        // last boundary it runs to the song's duration.
        end = after != boundaries.end() ? *after : duration;
    }
    const int onScreen = visualizer_.scene();
    kept.push_back({current.start, end, onScreen, bars});
    SongSegmentation rest;
    rest.bpm = plan->bpm;
    rest.boundaries.push_back(end);
    for (const double boundary : plan->boundaries) {
        if (boundary > end) {
            rest.boundaries.push_back(boundary);
        }
    }
    const auto tail = RadioVisualSchedule::make(rest, choices, bars, onScreen, random());
    // When nothing follows, because end was the last boundary, the kept span is stretched to the
    // song's duration so the plan reaches the end.
    if (tail.empty() && end < duration) {
        kept.back().end = duration;
    }
    kept.insert(kept.end(), tail.begin(), tail.end());
    segments_ = std::move(kept);
    follow(time);
}

void RadioController::follow(double time) {
    if (!isActive_) {
        return;
    }
    const auto span = StudioTimeline::index(time, segments_);
    if (!span) {
        return;
    }
    const int scene = segments_[static_cast<std::size_t>(*span)].scene;
    // A scene outside the catalogue has no name and cannot be drawn; the one on screen stays.
    if (scene < 0 || scene >= parts_.presets.catalogue().sceneCount()) {
        return;
    }
    // Every scene the plan reaches is recorded; randomizeCurrentVisualizer prefers scenes not in
    // this set.
    playedVisualizers_.insert(scene);
    // Compared as shown, so that a retired scene in the plan does not re-apply a look every tick.
    if (shownScene(scene) == visualizer_.scene() && !sceneTitle_.isEmpty()) {
        return;
    }
    visualizer_.setScene(scene);
    // The look and title come from what the visualizer reports after setScene, not from the
    // planned number.
    visualizer_.apply(parts_.presets.appearanceForSelection(visualizer_.scene()));
    setSceneTitle(sceneName(visualizer_.scene()));
}

// When the scene on screen has left the new pool, the current span gets a random eligible scene
// and is shown at once. The remaining plan is then rebuilt around it.
void RadioController::refreshVisualizerGroup() {
    setVisualizerChoices(parts_.presets.eligibleScenes());
    if (!isActive_ || isLoading_ || !hasAudio()) {
        return;
    }
    const auto& choices = visualizerChoices_;
    const double time = audio_->playbackSeconds();
    if (!choices.empty() && !contains(choices, visualizer_.scene())) {
        if (const auto span = StudioTimeline::index(time, segments_)) {
            const auto pick = random().uniform(choices.size() - 1);
            segments_[static_cast<std::size_t>(*span)].scene = choices[pick];
            setSceneTitle({});
            follow(time);
        }
    }
    rebuildVisuals(true, std::nullopt);
}

void RadioController::randomizeCurrentVisualizer() {
    if (!isActive_ || isLoading_ || !hasAudio()) {
        return;
    }
    const double time = audio_->playbackSeconds();
    const auto span = StudioTimeline::index(time, segments_);
    if (!span) {
        return;
    }
    // Prefers an eligible scene other than the one on screen that the plan has not yet shown. It
    // falls back to any other eligible scene and does nothing when the scene on screen is the only
    // choice.
    std::vector<int> others;
    for (const int scene : visualizerChoices_) {
        if (scene != visualizer_.scene()) {
            others.push_back(scene);
        }
    }
    std::vector<int> candidates;
    for (const int scene : others) {
        if (playedVisualizers_.count(scene) == 0) {
            candidates.push_back(scene);
        }
    }
    if (candidates.empty()) {
        candidates = others;
    }
    if (candidates.empty()) {
        return;
    }
    segments_[static_cast<std::size_t>(*span)].scene =
        candidates[random().uniform(candidates.size() - 1)];
    follow(time);
    rebuildVisuals(true, std::nullopt);
}

// True whenever some eligible scene differs from the one on screen and nothing is loading.
bool RadioController::canRandomizeVisualizer() const {
    if (isLoading_) {
        return false;
    }
    const int onScreen = visualizer_.scene();
    return std::any_of(visualizerChoices_.begin(), visualizerChoices_.end(),
                       [onScreen](int scene) { return scene != onScreen; });
}

std::optional<QString> RadioController::visualizerGroupMessage() const {
    // The favourites fallback message is shown even when there are scenes to choose from. The
    // empty-group messages appear only when no scene is eligible.
    if (const auto fallback = parts_.presets.favoritesFallbackMessage()) {
        return QString::fromStdString(*fallback);
    }
    if (!visualizerChoices_.empty()) {
        return std::nullopt;
    }
    const bool favorites =
        parts_.presets.randomizerGroup().kind() == VisualizerRandomizerGroup::Kind::favorites;
    return QString::fromUtf8(favorites ? s::kNoFavoriteVisualizers : s::kNoVisualizersInGroup);
}

}  // namespace tess
