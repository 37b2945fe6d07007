/*
 * Implements the frame parameters' setters. Each look setter stores into look_ through publish and
 * emits its change signal, and pause and error message do the same by hand. setScene redirects a
 * retired native index before storing it. apply writes a whole preset through the individual
 * setters, so every look value emits its own signal.
 */
#include "visuals/RenderState.h"

#include "visuals/NativeEffects.h"

#include <utility>

namespace tess {

// Starts on the default scene without emitting, since nothing can be connected to an object still
// being constructed.
RenderState::RenderState(QObject* parent) : QObject(parent), scene_(NativeEffects::defaultScene) {}

void RenderState::setScene(int scene) {
    // The catalogue guarantees one step reaches an active scene; looping stays correct even if a
    // replacement were ever retired itself, and the bound keeps a broken table from hanging.
    int target = scene;
    // For an active index the condition fails at once and the index is stored unchanged. For a
    // retired one, the first step replaces it and the next check ends the loop.
    for (int step = 0; step < NativeEffects::count && NativeEffects::isRetired(target); ++step) {
        target = NativeEffects::resolved(target);
    }
    scene_ = target;
    // The signal is emitted after storing, so a receiver that calls scene() reads the resolved
    // index, not the one passed in.
    Q_EMIT sceneChanged(scene_);
}

void RenderState::setSpeed(float value) {
    publish(look_.speed, value, &RenderState::speedChanged);
}

void RenderState::setChaos(float value) {
    publish(look_.chaos, value, &RenderState::chaosChanged);
}

void RenderState::setBrightness(float value) {
    publish(look_.brightness, value, &RenderState::brightnessChanged);
}

void RenderState::setParticleSize(float value) {
    publish(look_.particleSize, value, &RenderState::particleSizeChanged);
}

void RenderState::setLiquidDetail(float value) {
    publish(look_.liquidDetail, value, &RenderState::liquidDetailChanged);
}

void RenderState::setZoomSpeed(float value) {
    publish(look_.zoomSpeed, value, &RenderState::zoomSpeedChanged);
}

void RenderState::setHaloCount(int value) {
    publish(look_.haloCount, value, &RenderState::haloCountChanged);
}

void RenderState::setPalette(int value) {
    publish(look_.palette, value, &RenderState::paletteChanged);
}

void RenderState::setFog(float value) {
    publish(look_.fog, value, &RenderState::fogChanged);
}

void RenderState::setRotation(float value) {
    publish(look_.rotation, value, &RenderState::rotationChanged);
}

void RenderState::setZoom(float value) {
    publish(look_.zoom, value, &RenderState::zoomChanged);
}

void RenderState::setMotionBlur(float value) {
    publish(look_.motionBlur, value, &RenderState::motionBlurChanged);
}

void RenderState::setStrobeEnabled(bool value) {
    publish(look_.strobeEnabled, value, &RenderState::strobeEnabledChanged);
}

void RenderState::setStrobeSensitivity(float value) {
    publish(look_.strobeSensitivity, value, &RenderState::strobeSensitivityChanged);
}

void RenderState::setStrobeStrength(float value) {
    publish(look_.strobeStrength, value, &RenderState::strobeStrengthChanged);
}

void RenderState::setPaused(bool value) {
    paused_ = value;
    // Written out by hand rather than through publish, but with the same store-then-announce
    // behaviour.
    Q_EMIT pausedChanged(value);
}

void RenderState::setErrorMessage(std::optional<QString> message) {
    errorMessage_ = std::move(message);
    // The signal carries no value; receivers read errorMessage(), which by now holds the new
    // message.
    Q_EMIT errorMessageChanged();
}

// Each setter emits as it goes, so a receiver of an early signal such as chaosChanged still sees
// the old values of the fields written after it.
void RenderState::apply(const VisualPreset& look) {
    setChaos(look.chaos);
    setLiquidDetail(look.liquidDetail);
    setZoomSpeed(look.zoomSpeed);
    setHaloCount(look.haloCount);
    setSpeed(look.speed);
    setBrightness(look.brightness);
    setParticleSize(look.particleSize);
    setPalette(look.palette);
    setFog(look.fog);
    setRotation(look.rotation);
    setZoom(look.zoom);
    setMotionBlur(look.motionBlur);
    setStrobeEnabled(look.strobeEnabled);
    setStrobeSensitivity(look.strobeSensitivity);
    setStrobeStrength(look.strobeStrength);
}

const std::vector<std::string>& RenderState::nativeSceneNames() {
    // A function-local static: NativeEffects::names() runs once, on the first call, and the
    // language guarantees that even if two threads make that first call. Later calls return the
    // same list without copying.
    static const std::vector<std::string> names = NativeEffects::names();
    return names;
}

}  // namespace tess
