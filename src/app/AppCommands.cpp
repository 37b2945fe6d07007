/*
 * Turns menu commands into calls on the shared controllers and reports when anything the menus
 * read may have changed. The constructor wires each present controller's state signal to
 * menuInputsChanged. setUpdater, setOnboardingShown and setOnboardingAvailable emit that signal
 * themselves, so a listener can rebuild from menuInputs() on every emission. run dispatches a
 * command, dropping editor commands while the onboarding shows and playback or visualizer changes
 * while an export runs; commands that open windows only emit a signal.
 */
#include "app/AppCommands.h"

#include "app/AppUpdater.h"
#include "app/ExportPort.h"
#include "app/PresentationPort.h"
#include "app/RadioPort.h"
#include "app/VisualizerChoice.h"
#include "audio/AudioController.h"
#include "library/ProjectMPresets.h"
#include "studio/StudioStore.h"
#include "visuals/RenderState.h"

namespace tess {

AppCommands::AppCommands(AppControllers controllers, QObject* parent)
    : QObject(parent), controllers_(controllers) {
    // Connections are made once and controllers_ is a copy, so a port that is absent here is never
    // watched later.
    watch();
}

void AppCommands::watch() {
    connect(&controllers_.audio, &AudioController::isPlayingChanged, this,
            &AppCommands::menuInputsChanged);
    if (controllers_.radio != nullptr) {
        connect(controllers_.radio, &RadioPort::isActiveChanged, this,
                &AppCommands::menuInputsChanged);
    }
    if (controllers_.presentation != nullptr) {
        connect(controllers_.presentation, &PresentationPort::isPresentedChanged, this,
                &AppCommands::menuInputsChanged);
    }
    if (controllers_.exporter != nullptr) {
        connect(controllers_.exporter, &ExportPort::isExportingChanged, this,
                &AppCommands::menuInputsChanged);
    }
}

MenuInputs AppCommands::menuInputs() const {
    MenuInputs inputs;
    inputs.presenting = controllers_.presenting();
    inputs.playing = controllers_.audio.isPlaying();
    inputs.radioActive = controllers_.radioActive();
    inputs.exporting = controllers_.exporting();
    // updater_ is a QPointer, so a destroyed updater reads as null and both update flags fall to
    // false.
    inputs.canCheckForUpdates = updater_ != nullptr && updater_->canCheck();
    inputs.checkingForUpdates = updater_ != nullptr && updater_->checking();
    inputs.onboardingAvailable = onboardingAvailable_;
    inputs.onboardingShown = onboardingShown_;
    return inputs;
}

void AppCommands::run(AppCommand command) {
    AppControllers& c = controllers_;
    // Checked before the switch, so every editor command stops here while the onboarding fills the
    // window, including a shortcut the menu already disables.
    if (onboardingShown_ && actsOnEditor(command)) {
        return;
    }
    switch (command) {
        case AppCommand::welcome:
            requestOnboarding();
            return;
        case AppCommand::legalCredits:
            Q_EMIT legalCreditsRequested();
            return;
        case AppCommand::checkForUpdates:
            if (updater_ != nullptr) {
                updater_->checkForUpdates();
            }
            return;
        case AppCommand::exitPresentation:
            // The pause happens even without a presentation port, so the command always leaves the
            // soundtrack paused.
            c.audio.pause();
            if (c.presentation != nullptr) {
                c.presentation->dismiss();
            }
            return;
        case AppCommand::playPause:
            // The export paused the sound; it would play under the video being rendered.
            if (c.exporting()) {
                return;
            }
            // radioActive() is true only with a non-null radio, so the pointer is set when it is
            // used here; otherwise the command drives the soundtrack.
            if (c.radioActive()) {
                c.radio->togglePlayback();
            } else {
                c.audio.playPause();
            }
            return;
        case AppCommand::nextRadioSong:
            if (c.radio != nullptr) {
                c.radio->next();
            }
            return;
        case AppCommand::randomizeRadioVisualizer:
            if (c.radio != nullptr) {
                c.radio->randomizeCurrentVisualizer();
            }
            return;
        case AppCommand::nextVisualizer:
            choose(1);
            return;
        case AppCommand::previousVisualizer:
            choose(-1);
            return;
        case AppCommand::randomVisualizer:
            // As with the steps in choose, a random scene is refused while an export renders the
            // current one.
            if (!c.exporting()) {
                c.studio.randomizeScene(c.render);
            }
            return;
    }
}

void AppCommands::choose(int offset) {
    AppControllers& c = controllers_;
    if (c.exporting()) {
        return;
    }
    // steppedScene receives the eligible scenes, the current scene and the offset; an empty result
    // selects nothing.
    const auto scene = steppedScene(c.library.eligibleScenes(), c.render.scene(), offset);
    if (scene) {
        c.studio.selectScene(*scene, c.render);
    }
}

bool AppCommands::canRequestOnboarding() const {
    return onboardingAvailable_;
}

void AppCommands::requestOnboarding() {
    // Does nothing unless the onboarding's screens are available. The soundtrack is paused before
    // the request is announced.
    if (!canRequestOnboarding()) {
        return;
    }
    controllers_.audio.pause();
    Q_EMIT onboardingRequested();
}

void AppCommands::setUpdater(AppUpdater* updater) {
    // Drops every connection from the old updater to this object before the new updater is
    // connected, so a replaced updater no longer triggers menu rebuilds.
    if (updater_ != nullptr) {
        disconnect(updater_, nullptr, this, nullptr);
    }
    updater_ = updater;
    if (updater_ != nullptr) {
        connect(updater_, &AppUpdater::canCheckChanged, this, &AppCommands::menuInputsChanged);
        connect(updater_, &AppUpdater::checkingChanged, this, &AppCommands::menuInputsChanged);
        connect(updater_, &AppUpdater::automaticChecksChanged, this,
                &AppCommands::menuInputsChanged);
    }
    // Emitted even when the same updater is set again, since the update items are read from it.
    Q_EMIT menuInputsChanged();
}

void AppCommands::setOnboardingShown(bool shown) {
    // Setting the current value again neither touches the presentation's keys nor emits a signal.
    if (onboardingShown_ == shown) {
        return;
    }
    onboardingShown_ = shown;
    // A presentation under the onboarding leaves the keyboard to it (Space continues, not plays).
    if (controllers_.presentation != nullptr) {
        controllers_.presentation->holdKeys(shown);
    }
    Q_EMIT menuInputsChanged();
}

void AppCommands::setOnboardingAvailable(bool available) {
    if (onboardingAvailable_ == available) {
        return;
    }
    onboardingAvailable_ = available;
    Q_EMIT menuInputsChanged();
}

}  // namespace tess
