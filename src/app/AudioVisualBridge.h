#pragma once

#include <QObject>
#include <QPointer>

namespace tess {

class AudioController;
class RenderState;

// Carries every audio update onto the render parameters on screen: the features and playback
// time of the tick, and, while a projectM preset is the scene, the latest PCM window. It is the
// single handler of AudioController::visualizationUpdated for one main window and holds no state
// of its own besides what it connects.
class AudioVisualBridge : public QObject {
    Q_OBJECT

public:
    AudioVisualBridge(AudioController& audio, RenderState& render, QObject* parent = nullptr);

    // One tick: writes the plain per-tick fields of the target in a fixed order. Nothing here
    // emits a change signal, so running it sixty times a second updates no view.
    void handleUpdate();

private:
    QPointer<AudioController> audio_;
    QPointer<RenderState> render_;
};

}  // namespace tess
