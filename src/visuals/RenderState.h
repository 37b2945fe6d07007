#pragma once

#include "values/AudioFeatures.h"
#include "visuals/VisualPreset.h"

#include <QObject>
#include <QString>

#include <optional>
#include <string>
#include <vector>

namespace tess {

// The parameters a frame is drawn from: the scene, its look, a pause flag, the last render error
// and the audio features of the current instant. Slow state is published through properties with
// change signals (each assignment is announced, even of an unchanged value); the audio fields
// change 60 times a second and are plain members that notify nobody, so they never refresh a view.
// Their writers call audioWritten() once they are done, which only wakes a resting canvas.
// Lives on the main thread. Nothing is clamped here: the renderer clamps what it reads.
class RenderState : public QObject {
    Q_OBJECT
    Q_PROPERTY(int scene READ scene WRITE setScene NOTIFY sceneChanged)
    Q_PROPERTY(float speed READ speed WRITE setSpeed NOTIFY speedChanged)
    Q_PROPERTY(float chaos READ chaos WRITE setChaos NOTIFY chaosChanged)
    Q_PROPERTY(float brightness READ brightness WRITE setBrightness NOTIFY brightnessChanged)
    Q_PROPERTY(
        float particleSize READ particleSize WRITE setParticleSize NOTIFY particleSizeChanged)
    Q_PROPERTY(
        float liquidDetail READ liquidDetail WRITE setLiquidDetail NOTIFY liquidDetailChanged)
    Q_PROPERTY(float zoomSpeed READ zoomSpeed WRITE setZoomSpeed NOTIFY zoomSpeedChanged)
    Q_PROPERTY(int haloCount READ haloCount WRITE setHaloCount NOTIFY haloCountChanged)
    Q_PROPERTY(int palette READ palette WRITE setPalette NOTIFY paletteChanged)
    Q_PROPERTY(float fog READ fog WRITE setFog NOTIFY fogChanged)
    Q_PROPERTY(float rotation READ rotation WRITE setRotation NOTIFY rotationChanged)
    Q_PROPERTY(float zoom READ zoom WRITE setZoom NOTIFY zoomChanged)
    Q_PROPERTY(float motionBlur READ motionBlur WRITE setMotionBlur NOTIFY motionBlurChanged)
    Q_PROPERTY(
        bool strobeEnabled READ strobeEnabled WRITE setStrobeEnabled NOTIFY strobeEnabledChanged)
    Q_PROPERTY(float strobeSensitivity READ strobeSensitivity WRITE setStrobeSensitivity NOTIFY
                   strobeSensitivityChanged)
    Q_PROPERTY(float strobeStrength READ strobeStrength WRITE setStrobeStrength NOTIFY
                   strobeStrengthChanged)
    Q_PROPERTY(bool paused READ paused WRITE setPaused NOTIFY pausedChanged)
    Q_PROPERTY(std::optional<QString> errorMessage READ errorMessage WRITE setErrorMessage NOTIFY
                   errorMessageChanged)

public:
    explicit RenderState(QObject* parent = nullptr);

    // --- Plain fields, written on every audio tick and read on every frame -------------------
    std::vector<float> audioPCM;  // the latest PCM window, refreshed only for projectM scenes
    int projectMFramesPerSecond = 60;
    std::optional<AudioFeatures> audio;  // the music of the instant; none while no soundtrack
    std::optional<double> playbackTime;  // none: the renderer runs on its own clock
    // The plain fields were written (a tick, a seek, another song): a canvas that rests because
    // its last frame is still the one to show looks at them again.
    void audioWritten() { Q_EMIT audioChanged(); }

    // --- Published fields ---------------------------------------------------------------------
    int scene() const { return scene_; }
    // Stores the index; a retired native index is replaced by its replacement before anyone is
    // told, so observers never see a retired scene. Presets and negative indices are kept as is.
    void setScene(int scene);

    float speed() const { return look_.speed; }
    void setSpeed(float value);
    float chaos() const { return look_.chaos; }
    void setChaos(float value);
    float brightness() const { return look_.brightness; }
    void setBrightness(float value);
    float particleSize() const { return look_.particleSize; }
    void setParticleSize(float value);
    float liquidDetail() const { return look_.liquidDetail; }
    void setLiquidDetail(float value);
    float zoomSpeed() const { return look_.zoomSpeed; }
    void setZoomSpeed(float value);
    int haloCount() const { return look_.haloCount; }
    void setHaloCount(int value);
    int palette() const { return look_.palette; }
    void setPalette(int value);
    float fog() const { return look_.fog; }
    void setFog(float value);
    float rotation() const { return look_.rotation; }
    void setRotation(float value);
    float zoom() const { return look_.zoom; }
    void setZoom(float value);
    float motionBlur() const { return look_.motionBlur; }
    void setMotionBlur(float value);
    bool strobeEnabled() const { return look_.strobeEnabled; }
    void setStrobeEnabled(bool value);
    float strobeSensitivity() const { return look_.strobeSensitivity; }
    void setStrobeSensitivity(float value);
    float strobeStrength() const { return look_.strobeStrength; }
    void setStrobeStrength(float value);

    bool paused() const { return paused_; }
    void setPaused(bool value);
    const std::optional<QString>& errorMessage() const { return errorMessage_; }
    void setErrorMessage(std::optional<QString> message);

    // The fifteen look values as they stand.
    VisualPreset look() const { return look_; }
    // Writes the fifteen look values, each announced, in the order chaos, liquidDetail,
    // zoomSpeed, haloCount, speed, brightness, particleSize, palette, fog, rotation, zoom,
    // motionBlur, strobeEnabled, strobeSensitivity, strobeStrength. Nothing is clamped.
    void apply(const VisualPreset& look);

    // The names of the native scenes in index order, built once. Its size is the first projectM
    // scene index.
    static const std::vector<std::string>& nativeSceneNames();

Q_SIGNALS:
    void sceneChanged(int scene);
    void speedChanged(float value);
    void chaosChanged(float value);
    void brightnessChanged(float value);
    void particleSizeChanged(float value);
    void liquidDetailChanged(float value);
    void zoomSpeedChanged(float value);
    void haloCountChanged(int value);
    void paletteChanged(int value);
    void fogChanged(float value);
    void rotationChanged(float value);
    void zoomChanged(float value);
    void motionBlurChanged(float value);
    void strobeEnabledChanged(bool value);
    void strobeSensitivityChanged(float value);
    void strobeStrengthChanged(float value);
    void pausedChanged(bool value);
    void errorMessageChanged();
    void audioChanged();

private:
    // Stores a published value and announces it, whether or not it changed.
    template <typename T>
    void publish(T& field, T value, void (RenderState::*changed)(T)) {
        field = value;
        Q_EMIT(this->*changed)(value);
    }

    int scene_;
    VisualPreset look_;
    bool paused_ = false;
    std::optional<QString> errorMessage_;
};

}  // namespace tess
