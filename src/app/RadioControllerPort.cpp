/*
 * Adapts RadioController to the RadioPort interface. The constructor relays the controller's three
 * signals through the port's own, and the overrides forward to the held controller, with attach
 * wrapping the audio controller first.
 */
#include "app/RadioControllerPort.h"

#include "radio/RadioAudio.h"
#include "radio/RadioController.h"

namespace tess {

RadioControllerPort::RadioControllerPort(RadioController& radio, QObject* parent)
    : RadioPort(parent), radio_(radio) {
    // Signal-to-signal connections re-emit each controller signal on the port with its arguments.
    connect(&radio_, &RadioController::isActiveChanged, this, &RadioPort::isActiveChanged);
    connect(&radio_, &RadioController::statusChanged, this, &RadioPort::statusChanged);
    connect(&radio_, &RadioController::soundtrackInstalled, this, &RadioPort::soundtrackInstalled);
}

RadioController* RadioControllerPort::controllerOf(RadioPort* port) {
    // qobject_cast returns null for any RadioPort that is not this class, so callers get null
    // instead of a wrong controller.
    auto* own = qobject_cast<RadioControllerPort*>(port);
    return own != nullptr ? &own->controller() : nullptr;
}

bool RadioControllerPort::isActive() const {
    return radio_.isActive();
}

RenderState& RadioControllerPort::visualizer() {
    return radio_.visualizer();
}

QString RadioControllerPort::status() const {
    return radio_.status();
}

void RadioControllerPort::attach(AudioController& audio) {
    // Radio is handed a new AudioControllerRadioAudio wrapping audio, and the unique_ptr passes
    // its ownership to Radio.
    radio_.attach(std::make_unique<AudioControllerRadioAudio>(audio));
}

void RadioControllerPort::follow(double time) {
    radio_.follow(time);
}

void RadioControllerPort::togglePlayback() {
    radio_.togglePlayback();
}

void RadioControllerPort::next() {
    radio_.next();
}

void RadioControllerPort::randomizeCurrentVisualizer() {
    radio_.randomizeCurrentVisualizer();
}

void RadioControllerPort::pause() {
    radio_.pause();
}

void RadioControllerPort::leave() {
    radio_.leave();
}

void RadioControllerPort::shutdown() {
    radio_.shutdown();
}

void RadioControllerPort::refreshFavoriteSongs() {
    radio_.refreshFavoriteSongs();
}

}  // namespace tess
