/*
 * Whether the bar shows combines a visibility flag with the audio play state. shownChanged fires
 * only when that combination flips, which lastShown_ tracks. Each reveal drops the pending hide
 * timer before arming a new one.
 */
#include "studio/PresentationControls.h"

#include "audio/AudioController.h"

namespace tess {

PresentationControls::PresentationControls(MainLoop& loop, AudioController& audio, QObject* parent)
    : QObject(parent), loop_(loop), audio_(audio), lastShown_(isShown()) {
    // A change of the play state reveals the bar, so pausing or resuming restarts the hide delay.
    connect(&audio_, &AudioController::isPlayingChanged, this, &PresentationControls::reveal);
}

bool PresentationControls::isShown() const {
    return visible_ || !audio_.isPlaying();
}

void PresentationControls::reveal() {
    hide_.reset();
    setVisible(true);
    hide_ = loop_.singleShot(kHideDelay, [this] { hideIfPlaying(); });
}

void PresentationControls::stop() {
    hide_.reset();
}

// Checked when the timer fires, so music paused during the delay keeps the bar.
void PresentationControls::hideIfPlaying() {
    if (audio_.isPlaying()) {
        setVisible(false);
    }
}

void PresentationControls::setVisible(bool visible) {
    visible_ = visible;
    const bool shown = isShown();
    if (shown != lastShown_) {
        lastShown_ = shown;
        Q_EMIT shownChanged(shown);
    }
}

}  // namespace tess
