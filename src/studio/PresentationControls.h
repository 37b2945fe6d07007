#pragma once

#include "platform/MainLoop.h"

#include <QObject>

#include <chrono>
#include <memory>

namespace tess {

class AudioController;

// When the presentation's control bar shows: after every reveal it stays for a while, then goes
// away if the music plays; while the music is paused it always shows.
class PresentationControls : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::seconds kHideDelay{3};

    PresentationControls(MainLoop& loop, AudioController& audio, QObject* parent = nullptr);

    bool isShown() const;
    // Shows the bar and starts the hide delay again; called on pointer movement, the buttons, a
    // change of the play state or of the canvas fit.
    void reveal();
    // The view went away: nothing may hide it any more.
    void stop();

Q_SIGNALS:
    void shownChanged(bool shown);

private:
    void setVisible(bool visible);
    void hideIfPlaying();

    MainLoop& loop_;
    AudioController& audio_;
    bool visible_ = true;
    bool lastShown_;
    std::unique_ptr<LoopTimer> hide_;
};

}  // namespace tess
