/*
 * Adapts the application's AudioController to the Radio screen's audio interface. It forwards the
 * controller's two signals and reads its state through a weak pointer, which answers false or zero
 * once the controller is destroyed.
 */
#include "radio/RadioScreenAudio.h"

#include "audio/AudioController.h"

namespace tess {

AudioControllerScreenAudio::AudioControllerScreenAudio(AudioController& audio, QObject* parent)
    : RadioScreenAudio(parent), audio_(&audio) {
    // Connecting one signal to another passes each emission on, so screen code can listen on the
    // interface alone.
    connect(&audio, &AudioController::isPlayingChanged, this, &RadioScreenAudio::isPlayingChanged);
    connect(&audio, &AudioController::visualizationUpdated, this,
            &RadioScreenAudio::visualizationUpdated);
}

bool AudioControllerScreenAudio::isPlaying() const {
    return audio_ != nullptr && audio_->isPlaying();
}

double AudioControllerScreenAudio::progress() const {
    return audio_ != nullptr ? audio_->progress : 0.0;
}

double AudioControllerScreenAudio::playbackSeconds() const {
    return audio_ != nullptr ? audio_->playbackSeconds : 0.0;
}

double AudioControllerScreenAudio::duration() const {
    return audio_ != nullptr ? audio_->duration() : 0.0;
}

}  // namespace tess
