/*
 * Holds the main window's view state on top of the app controllers. That state is which content
 * shows (radio before presentation before editor), the status message, and which sheets are open,
 * and each part has its own change signal. Signals from the presentation, radio, audio and
 * exporter become hooks. The presentation, soundtrack and export hooks run queued and compare
 * against the last value they saw, so a signal that changes nothing does nothing. A new soundtrack
 * clears the Studio timeline and, in Studio mode, builds a new one from the audio's segment plan.
 * Problems reading or writing settings, and a favorites backup that could not be read whole,
 * become the message.
 */
#include "app/MainShell.h"

#include "app/AppStrings.h"
#include "app/ExportPort.h"
#include "app/PresentationPort.h"
#include "app/RadioPort.h"
#include "app/StatusLine.h"
#include "app/VisualizerChoice.h"
#include "audio/AudioController.h"
#include "library/ProjectMPresets.h"
#include "platform/SettingsStore.h"
#include "studio/StudioStore.h"
#include "visuals/RenderState.h"
#include "visuals/SceneId.h"

#include <QFile>

namespace tess {

// The seen values start from the state at construction, so a hook acts only when its value differs
// from that state.
MainShell::MainShell(AppControllers controllers, QObject* parent)
    : QObject(parent),
      controllers_(controllers),
      seenSoundtrack_(controllers.audio.selectedURL()),
      seenPresenting_(controllers.presenting()),
      seenExporting_(controllers.exporting()) {
    // A message set during this call emits messageChanged before any outside object can connect,
    // so a view has to read the message once after construction.
    connectHooks();
}

void MainShell::connectHooks() {
    AppControllers& c = controllers_;
    // Change hooks run queued, after the action that changed their value.
    if (c.presentation != nullptr) {
        // Queued, so the hook sees the final presenting state after the action that triggered it.
        connect(c.presentation, &PresentationPort::isPresentedChanged, this,
                &MainShell::presentationHook, Qt::QueuedConnection);
        // Direct, unlike the hook, so content() is asked again at once.
        connect(c.presentation, &PresentationPort::isPresentedChanged, this,
                &MainShell::contentChanged);
    }
    if (c.radio != nullptr) {
        // Direct: the message clears and the timeline soundtrack is recorded as soon as the radio
        // installs a soundtrack.
        connect(c.radio, &RadioPort::soundtrackInstalled, this,
                &MainShell::soundtrackInstalledHook);
        connect(c.radio, &RadioPort::isActiveChanged, this, &MainShell::contentChanged);
        connect(c.radio, &RadioPort::isActiveChanged, this, &MainShell::statusChanged);
        connect(c.radio, &RadioPort::statusChanged, this, &MainShell::statusChanged);
    }
    // Queued, so newSoundtrackHook reads selectedURL() after the change has settled.
    connect(&c.audio, &AudioController::selectedURLChanged, this, &MainShell::newSoundtrackHook,
            Qt::QueuedConnection);
    connect(&c.audio, &AudioController::statusChanged, this, &MainShell::statusChanged);
    if (c.exporter != nullptr) {
        connect(c.exporter, &ExportPort::isExportingChanged, this, &MainShell::exportHook,
                Qt::QueuedConnection);
    }
    // The status text is made from the message, so a message change is also a status change.
    connect(this, &MainShell::messageChanged, this, &MainShell::statusChanged);
    if (c.settings != nullptr) {
        // Changes keep working in memory; the user hears once that they will not last, and what
        // to do about the cause.
        connect(c.settings, &SettingsStore::writeFailed, this,
                [this](const std::string& reason, const std::string& advice) {
                    // The file is named once: a reason that names it too ("Existing file … is not
                    // writable") adds nothing but its length.
                    const QString file = QFile::decodeName(controllers_.settings->file().c_str());
                    const QString why = QString::fromStdString(reason);
                    const QString todo = QString::fromStdString(advice);
                    // If the reason is empty or already names the file, the shorter text is used
                    // with the file and advice only. Otherwise the reason goes between them.
                    setMessage(
                        why.isEmpty() || why.contains(file)
                            ? QString::fromUtf8(app_strings::kSettingsCantBeSaved).arg(file, todo)
                            : QString::fromUtf8(app_strings::kSettingsCantBeSavedBecause)
                                  .arg(file, why, todo));
                });
        // A settings file that could not be read was kept aside at start: the window says what
        // happened and where it is, rather than showing a first start without a word.
        if (!c.settings->readProblem().empty()) {
            // Reported once, while the hooks are connected, and not on any later change.
            setMessage(QString::fromStdString(c.settings->readProblem()));
        }
    }
    // So is an automatic favorites backup that could not be read whole.
    if (const std::string& problem = c.library.backupReadProblem(); !problem.empty()) {
        const QString text = QString::fromStdString(problem);
        // Added after any settings problem with a space between, so neither message hides the
        // other.
        setMessage(message_.isEmpty() ? text : message_ + QLatin1Char(' ') + text);
    }
}

MainShell::Content MainShell::content() const {
    // An active radio wins even while presenting.
    if (controllers_.radioActive()) {
        return Content::radio;
    }
    return controllers_.presenting() ? Content::presentation : Content::editor;
}

void MainShell::setMessage(const QString& message) {
    // An unchanged message emits nothing, so messageChanged and statusChanged fire only on real
    // changes.
    if (message_ == message) {
        return;
    }
    message_ = message;
    Q_EMIT messageChanged();
}

QString MainShell::statusText() const {
    const AppControllers& c = controllers_;
    // Without a radio, an empty radio status is passed, and StatusLine decides what shows.
    return StatusLine::mainText(message_, c.radioActive(),
                                c.radio != nullptr ? c.radio->status() : QString(),
                                c.audio.status());
}

void MainShell::setTimelineSoundtrack(SoundtrackPath url) {
    // Emits no signal; only newSoundtrack reads it.
    timelineSoundtrack_ = std::move(url);
}

void MainShell::setShowVisualizerBrowser(bool shown) {
    // Each sheet setter emits the shared sheetsChanged only when its own flag actually changes.
    if (showVisualizerBrowser_ != shown) {
        showVisualizerBrowser_ = shown;
        Q_EMIT sheetsChanged();
    }
}

void MainShell::setShowHelp(bool shown) {
    if (showHelp_ != shown) {
        showHelp_ = shown;
        Q_EMIT sheetsChanged();
    }
}

void MainShell::setShowProjectSettings(bool shown) {
    if (showProjectSettings_ != shown) {
        showProjectSettings_ = shown;
        Q_EMIT sheetsChanged();
    }
}

void MainShell::setShowCommunityInHelp(bool shown) {
    if (showCommunityInHelp_ != shown) {
        showCommunityInHelp_ = shown;
        Q_EMIT sheetsChanged();
    }
}

void MainShell::setShowRadio(bool shown) {
    if (showRadio_ != shown) {
        showRadio_ = shown;
        Q_EMIT sheetsChanged();
    }
}

void MainShell::setShowMusicPicker(bool shown) {
    if (showMusicPicker_ != shown) {
        showMusicPicker_ = shown;
        Q_EMIT sheetsChanged();
    }
}

void MainShell::resetViewState() {
    // Each setter emits only if its value changes, so resetting a view that is already closed
    // emits nothing.
    setMessage(QString());
    setShowVisualizerBrowser(false);
    setShowHelp(false);
    setShowCommunityInHelp(false);
    setShowProjectSettings(false);
    setShowRadio(false);
    setShowMusicPicker(false);
}

void MainShell::openHelp() {
    // Help always opens with the community flag cleared, whatever it was last time.
    setShowCommunityInHelp(false);
    setShowHelp(true);
}

QString MainShell::sceneName() const {
    const auto& names = controllers_.library.catalogue().sceneNames();
    const int scene = controllers_.render.scene();
    // A scene outside the catalogue's name list gets an empty name instead of an out-of-range
    // read.
    if (scene < 0 || static_cast<std::size_t>(scene) >= names.size()) {
        return {};
    }
    return QString::fromStdString(names[static_cast<std::size_t>(scene)]);
}

void MainShell::choose(int scene) {
    AppControllers& c = controllers_;
    c.studio.selectScene(scene, c.render);
    // A preset scene gets the audio's PCM at the current playback position right away, not only on
    // a later update.
    if (SceneId(scene).isPreset()) {
        c.render.audioPCM = c.audio.visualizationPCM(c.audio.playbackSeconds);
    }
}

bool MainShell::canRandomizeVisualizer() const {
    return hasOtherScene(controllers_.library.eligibleScenes(), controllers_.render.scene());
}

void MainShell::randomizeVisualizer() {
    controllers_.studio.randomizeScene(controllers_.render);
}

void MainShell::presentStudio() {
    AppControllers& c = controllers_;
    // Presents only in Studio mode, with a soundtrack, at least one section and no export running.
    if (!c.studio.isStudio() || !c.audio.selectedURL() || c.studio.segments().empty() ||
        c.exporting()) {
        return;
    }
    // The look is saved before presenting, so the presentation starts from what is on screen.
    c.studio.save(c.render);
    if (c.presentation != nullptr &&
        c.presentation->present(c.audio, PresentationPort::Mode::studio)) {
        // The soundtrack plays only if presentation actually started.
        c.audio.playFullSoundtrack();
    }
}

VisualPreset MainShell::libraryLook(int scene) const {
    const AppControllers& c = controllers_;
    if (scene == c.render.scene()) {
        // The scene on screen takes its look from the live render parameters; other scenes use
        // their stored look, or their defaults if none is stored.
        return c.studio.preset(c.render);
    }
    const auto& stored = c.studio.presets();
    const auto found = stored.find(scene);
    return found != stored.end() ? found->second : VisualPreset::defaults(scene);
}

void MainShell::leaveRadio() {
    if (controllers_.radioActive()) {
        controllers_.radio->leave();
    }
}

void MainShell::presentationHook() {
    const bool presenting = controllers_.presenting();
    // A queued call that finds no change since the last one returns here.
    if (presenting == seenPresenting_) {
        return;
    }
    seenPresenting_ = presenting;
    if (!presenting) {
        // Leaving presentation pauses playback.
        controllers_.audio.pause();
    }
}

void MainShell::soundtrackInstalledHook() {
    if (!controllers_.radioActive()) {
        // Recording the URL here means that newSoundtrack, on finding it equal, keeps the
        // timeline. Radio songs are never recorded, and the message clears either way.
        timelineSoundtrack_ = controllers_.audio.selectedURL();
    }
    setMessage({});
}

void MainShell::newSoundtrackHook() {
    const SoundtrackPath url = controllers_.audio.selectedURL();
    // Repeated signals for the same URL are dropped before any render or Studio state is touched.
    if (url == seenSoundtrack_) {
        return;
    }
    seenSoundtrack_ = url;
    newSoundtrack(url);
}

void MainShell::exportHook() {
    const bool exporting = controllers_.exporting();
    if (exporting == seenExporting_) {
        return;
    }
    seenExporting_ = exporting;
    if (exporting && controllers_.radio != nullptr) {
        // An export that starts pauses the radio; the end of an export does not resume it.
        controllers_.radio->pause();
    }
}

void MainShell::newSoundtrack(const SoundtrackPath& url) {
    AppControllers& c = controllers_;
    if (c.radioActive()) {
        return;  // Radio's songs touch neither the main render parameters nor the Studio.
    }
    // The canvas switches between its own clock and the soundtrack's at once.
    c.render.playbackTime = url ? std::optional<double>(c.audio.playbackSeconds) : std::nullopt;
    c.render.audio = url ? std::optional<AudioFeatures>(c.audio.features()) : std::nullopt;
    // Called once after both fields are set, so a reader never sees only one of them updated.
    c.render.audioWritten();
    // If the timeline already belongs to this URL, its sections and BPM are kept.
    if (url == timelineSoundtrack_) {
        return;
    }
    timelineSoundtrack_ = url;
    // Cleared before the Studio check, so outside Studio, or with no soundtrack, the old timeline
    // never outlives its soundtrack.
    c.studio.setSegments({});
    c.studio.setDetectedBPM(std::nullopt);
    if (!c.studio.isStudio() || !url) {
        return;
    }
    buildStudioSections();
}

void MainShell::buildStudioSections() {
    AppControllers& c = controllers_;
    const auto plan = c.audio.segmentPlan(c.studio.beatsPerSection());
    // With no plan the Studio stays with no sections and no BPM.
    if (!plan) {
        return;
    }
    c.studio.makeTimeline(*plan, c.render);
    // Follows the current playback position, so the render shows the section under the playhead
    // right away.
    c.studio.follow(c.audio.playbackSeconds, c.render);
}

}  // namespace tess
