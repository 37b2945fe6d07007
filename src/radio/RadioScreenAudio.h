#pragma once

#include <QObject>
#include <QPointer>

namespace tess {

class AudioController;

// What the Radio screen reads of the shared audio controller: whether it plays, where, and how
// long the song is, with the play state's change and the per-tick update that tells readers of
// the position to look again.
class RadioScreenAudio : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual bool isPlaying() const = 0;
    virtual double progress() const = 0;
    virtual double playbackSeconds() const = 0;
    virtual double duration() const = 0;

Q_SIGNALS:
    void isPlayingChanged();
    void visualizationUpdated();
};

// The application's audio controller, held weakly; reads 0 and false once it is gone.
class AudioControllerScreenAudio final : public RadioScreenAudio {
    Q_OBJECT
public:
    explicit AudioControllerScreenAudio(AudioController& audio, QObject* parent = nullptr);

    bool isPlaying() const override;
    double progress() const override;
    double playbackSeconds() const override;
    double duration() const override;

private:
    QPointer<AudioController> audio_;
};

}  // namespace tess
