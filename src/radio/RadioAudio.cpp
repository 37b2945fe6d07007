/*
 * Forwards a radio's audio requests to one AudioController given at construction: each query reads
 * a method or field of that controller, and each command calls it, but only while the stored
 * pointer tests non-null. When it is null, queries answer empty defaults (no URL, no bookmark,
 * empty title, 0, not playing, null soundtrack) and commands do nothing, so callers need no null
 * checks of their own.
 */
#include "radio/RadioAudio.h"

#include "audio/AudioController.h"

namespace tess {

// Keeps only the controller's address; nothing in this wrapper deletes or replaces it.
AudioControllerRadioAudio::AudioControllerRadioAudio(AudioController& audio) : audio_(&audio) {}

bool AudioControllerRadioAudio::isAvailable() const {
    return !audio_.isNull();
}

std::optional<std::filesystem::path> AudioControllerRadioAudio::selectedURL() const {
    return audio_ ? audio_->selectedURL() : std::nullopt;
}

std::optional<Bookmark> AudioControllerRadioAudio::soundtrackBookmark() const {
    // Reads the controller's field directly rather than calling a method, as progress and
    // playbackSeconds do too.
    return audio_ ? audio_->soundtrackBookmark : std::nullopt;
}

QString AudioControllerRadioAudio::title() const {
    return audio_ ? audio_->title() : QString();
}

double AudioControllerRadioAudio::progress() const {
    return audio_ ? audio_->progress : 0;
}

double AudioControllerRadioAudio::playbackSeconds() const {
    return audio_ ? audio_->playbackSeconds : 0;
}

double AudioControllerRadioAudio::duration() const {
    return audio_ ? audio_->duration() : 0;
}

bool AudioControllerRadioAudio::isPlaying() const {
    // With a null controller, the short-circuit of && reports not playing, and loopEnabled reports
    // off, without touching the controller.
    return audio_ && audio_->isPlaying();
}

bool AudioControllerRadioAudio::loopEnabled() const {
    return audio_ && audio_->loopEnabled();
}

void AudioControllerRadioAudio::setLoopEnabled(bool enabled) {
    if (audio_) {
        audio_->setLoopEnabled(enabled);
    }
}

float AudioControllerRadioAudio::volume() const {
    return audio_ ? audio_->volume() : 0.f;
}

void AudioControllerRadioAudio::setVolume(float volume) {
    if (audio_) {
        audio_->setVolume(volume);
    }
}

// Replaces the controller's single finished handler; with a null controller the handler is dropped
// and never runs.
void AudioControllerRadioAudio::setOnSoundtrackFinished(std::function<void()> handler) {
    if (audio_) {
        audio_->onSoundtrackFinished = std::move(handler);
    }
}

std::shared_ptr<const PreparedSoundtrack> AudioControllerRadioAudio::retainedSoundtrack() const {
    return audio_ ? audio_->retainedSoundtrack() : nullptr;
}

// False either when there is no controller or when the controller's own install refuses; the
// soundtrack is moved on only if a controller exists.
bool AudioControllerRadioAudio::install(std::shared_ptr<const PreparedSoundtrack> soundtrack,
                                        const QString& title) {
    return audio_ && audio_->install(std::move(soundtrack), title);
}

bool AudioControllerRadioAudio::load(const std::filesystem::path& url,
                                     const std::optional<Bookmark>& bookmark) {
    return audio_ && audio_->load(url, bookmark);
}

void AudioControllerRadioAudio::clear() {
    if (audio_) {
        audio_->clear();
    }
}

void AudioControllerRadioAudio::pause() {
    if (audio_) {
        audio_->pause();
    }
}

void AudioControllerRadioAudio::stop() {
    if (audio_) {
        audio_->stop();
    }
}

void AudioControllerRadioAudio::playFullSoundtrack() {
    if (audio_) {
        audio_->playFullSoundtrack();
    }
}

void AudioControllerRadioAudio::seek(double fraction) {
    if (audio_) {
        audio_->seek(fraction);
    }
}

// A null controller gives no plan; otherwise beatsPerSection is passed through unchecked.
std::optional<SongSegmentation> AudioControllerRadioAudio::segmentPlan(int beatsPerSection) {
    return audio_ ? audio_->segmentPlan(beatsPerSection) : std::nullopt;
}

}  // namespace tess
