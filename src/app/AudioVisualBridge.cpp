#include "app/AudioVisualBridge.h"

#include "audio/AudioController.h"
#include "visuals/RenderState.h"

#include <optional>

namespace tess {

AudioVisualBridge::AudioVisualBridge(AudioController& audio, RenderState& render, QObject* parent)
    : QObject(parent), audio_(&audio), render_(&render) {
    connect(&audio, &AudioController::visualizationUpdated, this, &AudioVisualBridge::handleUpdate);
}

void AudioVisualBridge::handleUpdate() {
    if (audio_.isNull() || render_.isNull()) {
        return;
    }
    AudioController& audio = *audio_;
    RenderState& target = *render_;
    const bool hasSoundtrack = audio.selectedURL().has_value();

    target.audioTrebleAttackTime = audio.trebleAttackTime;
    target.audioTreblePulse =
        hasSoundtrack ? std::optional<float>(audio.treblePulse) : std::nullopt;
    target.audioBeatMotionTime = audio.beatMotionTime;
    target.audioMomentum = audio.momentum;
    target.audioPulse = audio.beatPulse;
    target.audioBands = audio.spectrum;
    target.audioEnvelopes = audio.envelopes;
    target.audioSwell = audio.swell;
    target.playbackTime =
        hasSoundtrack ? std::optional<double>(audio.playbackSeconds) : std::nullopt;

    // Native scenes never read the PCM window, so it is only computed for projectM presets;
    // a native scene keeps whatever window was stored last.
    const auto nativeCount = static_cast<long long>(RenderState::nativeSceneNames().size());
    if (static_cast<long long>(target.scene()) >= nativeCount) {
        target.audioPCM = audio.visualizationPCM(audio.playbackSeconds);
    }
}

}  // namespace tess
