#pragma once

#include <QObject>
#include <QString>

namespace tess {

class AudioController;
class RenderState;

// What the application shell asks of Radio mode: whether it runs, its own render parameters, and
// the transport and visual-schedule operations that the bridge, the menus and the main window
// call. Radio's controller joins the shell through this surface.
class RadioPort : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    virtual bool isActive() const = 0;
    // The render parameters Radio draws; fed by the bridge while Radio is active.
    virtual RenderState& visualizer() = 0;
    virtual QString status() const = 0;

    // Keeps the audio controller Radio plays through (weakly).
    virtual void attach(AudioController& audio) = 0;
    // Puts the visualizer of the span under `time` on Radio's render parameters.
    virtual void follow(double time) = 0;
    virtual void togglePlayback() = 0;
    virtual void next() = 0;
    virtual void randomizeCurrentVisualizer() = 0;
    virtual void pause() = 0;
    // Ends Radio and gives the user's soundtrack back.
    virtual void leave() = 0;
    // Cancels Radio's work and ends it without restoring anything; safe to repeat.
    virtual void shutdown() = 0;
    // Brings the favorite songs in step with their libraries, in the background.
    virtual void refreshFavoriteSongs() = 0;

Q_SIGNALS:
    void isActiveChanged(bool active);
    void statusChanged();
    // Radio installed a song in the audio controller, or gave the user's soundtrack back.
    void soundtrackInstalled();
};

}  // namespace tess
