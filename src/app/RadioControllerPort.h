#pragma once

#include "app/RadioPort.h"

namespace tess {

class RadioController;

// Radio's controller as the shell drives it.
class RadioControllerPort : public RadioPort {
    Q_OBJECT

public:
    explicit RadioControllerPort(RadioController& radio, QObject* parent = nullptr);

    RadioController& controller() const { return radio_; }
    // Radio's controller behind `port`, or null when the port is another kind (a stand-in).
    static RadioController* controllerOf(RadioPort* port);

    bool isActive() const override;
    RenderState& visualizer() override;
    QString status() const override;
    void attach(AudioController& audio) override;
    void follow(double time) override;
    void togglePlayback() override;
    void next() override;
    void randomizeCurrentVisualizer() override;
    void pause() override;
    void leave() override;
    void shutdown() override;
    void refreshFavoriteSongs() override;

private:
    RadioController& radio_;
};

}  // namespace tess
