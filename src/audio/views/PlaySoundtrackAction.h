#pragma once

#include <QAction>

#include <functional>

namespace tess {

class AudioController;

// The Preview menu's first item: "Play soundtrack", or "Pause soundtrack" while the soundtrack
// plays, on Space without modifiers. Triggering it toggles playback.
class PlaySoundtrackAction : public QAction {
    Q_OBJECT

public:
    PlaySoundtrackAction(AudioController& audio, QObject* parent = nullptr);

    // What the item does; by default the soundtrack's play/pause. The application replaces it
    // while another player (the radio) owns the transport.
    void setToggle(std::function<void()> toggle);

private:
    void updateText();

    AudioController& audio_;
    std::function<void()> toggle_;
};

}  // namespace tess
