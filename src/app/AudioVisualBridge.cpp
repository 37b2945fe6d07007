#include "app/AudioVisualBridge.h"

#include "app/RadioPort.h"
#include "audio/AudioController.h"
#include "studio/StudioStore.h"
#include "visuals/RenderState.h"
#include "visuals/SceneId.h"

#include <optional>

namespace tess {

AudioVisualBridge::AudioVisualBridge(AppControllers controllers, QObject* parent)
    : QObject(parent), controllers_(controllers) {
    connect(&controllers_.audio, &AudioController::visualizationUpdated, this,
            &AudioVisualBridge::handleUpdate);
    // A preset chosen while the soundtrack is paused gets no tick: it is given the window at the
    // playhead at once, so it draws the music where it stands, as a native scene draws its frame
    // at the paused time.
    connect(&controllers_.render, &RenderState::sceneChanged, this,
            [this] { sceneChanged(controllers_.render); });
    if (controllers_.radio != nullptr) {
        RenderState& radio = controllers_.radio->visualizer();
        connect(&radio, &RenderState::sceneChanged, this, [this, &radio] { sceneChanged(radio); });
    }
}

void AudioVisualBridge::sceneChanged(RenderState& changed) {
    if (&changed != &target() || !controllers_.audio.selectedURL()) {
        return;
    }
    storePresetWindow(changed);
}

void AudioVisualBridge::storePresetWindow(RenderState& target) {
    // Native scenes never read the PCM window and keep whatever window was stored last.
    if (SceneId(target.scene()).isPreset()) {
        AudioController& audio = controllers_.audio;
        target.audioPCM = audio.visualizationPCM(audio.playbackSeconds);
    }
}

RenderState& AudioVisualBridge::target() {
    return controllers_.radioActive() ? controllers_.radio->visualizer() : controllers_.render;
}

void AudioVisualBridge::handleUpdate() {
    AudioController& audio = controllers_.audio;
    RenderState& target = this->target();
    const bool hasSoundtrack = audio.selectedURL().has_value();

    target.audio = hasSoundtrack ? std::optional<AudioFeatures>(audio.features()) : std::nullopt;
    target.playbackTime =
        hasSoundtrack ? std::optional<double>(audio.playbackSeconds) : std::nullopt;

    follow();

    // Read after following, so a scene the playhead just brought counts.
    storePresetWindow(target);
    target.audioWritten();
}

void AudioVisualBridge::follow() {
    AppControllers& c = controllers_;
    const double time = c.audio.playbackSeconds;
    if (c.radioActive()) {
        c.radio->follow(time);
        return;
    }
    // An export keeps the live timeline where it is; a presentation of one visualizer keeps that
    // visualizer whatever section the playhead is in.
    if (!c.exporting() && c.followsStudioTimeline()) {
        c.studio.follow(time, c.render);
    }
}

}  // namespace tess
