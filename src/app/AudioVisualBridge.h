#pragma once

#include "app/AppControllers.h"

#include <QObject>

namespace tess {

class RenderState;

// Carries every audio update onto the render parameters on screen: Radio's own while Radio runs,
// else the main ones. One tick copies the features (whole; none while no
// soundtrack is chosen) and the playback time, lets Radio or the
// Studio timeline follow the playhead, and, while the scene is a projectM preset, stores the PCM
// window that presets draw from. It is the single handler of AudioController::visualizationUpdated
// and holds no state of its own. A preset that comes on screen between ticks (chosen while the
// soundtrack is paused) gets the window at the playhead at once.
class AudioVisualBridge : public QObject {
    Q_OBJECT

public:
    explicit AudioVisualBridge(AppControllers controllers, QObject* parent = nullptr);

    // One tick. Writes only plain fields, which announce nothing, so running it sixty times a
    // second updates no view; only a resting canvas hears that they were written.
    void handleUpdate();

private:
    RenderState& target();
    void follow();
    void sceneChanged(RenderState& changed);
    void storePresetWindow(RenderState& target);

    AppControllers controllers_;
};

}  // namespace tess
