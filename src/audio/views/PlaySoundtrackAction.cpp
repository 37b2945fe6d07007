/*
 * A QAction on Space whose trigger calls a replaceable toggle, by default
 * AudioController::playPause. Its text follows the controller's playing state through
 * isPlayingChanged.
 */
#include "audio/views/PlaySoundtrackAction.h"

#include "audio/AudioController.h"
#include "audio/AudioStrings.h"

#include <QKeySequence>

namespace tess {

PlaySoundtrackAction::PlaySoundtrackAction(AudioController& audio, QObject* parent)
    : QAction(parent), audio_(audio), toggle_([&audio] { audio.playPause(); }) {
    setShortcut(QKeySequence(Qt::Key_Space));
    connect(this, &QAction::triggered, this, [this] {
        // An empty function set through setToggle makes triggering do nothing.
        if (toggle_) {
            toggle_();
        }
    });
    connect(&audio_, &AudioController::isPlayingChanged, this, &PlaySoundtrackAction::updateText);
    // Sets the first text now, since the signal fires only when the state changes.
    updateText();
}

void PlaySoundtrackAction::setToggle(std::function<void()> toggle) {
    toggle_ = std::move(toggle);
}

void PlaySoundtrackAction::updateText() {
    setText(QString::fromUtf8(audio_.isPlaying() ? audio_strings::kMenuPauseSoundtrack
                                                 : audio_strings::kMenuPlaySoundtrack));
}

}  // namespace tess
