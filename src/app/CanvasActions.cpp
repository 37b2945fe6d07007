/*
 * Carries out the canvas header's and mode tabs' commands by reading and driving the controllers
 * the shell holds: the library for favorites, the render state for the scene and its look, the
 * Studio store for sections and stored looks, and the audio controller for the soundtrack and
 * playhead. Each public command that changes something returns early while an export runs.
 * Messages for the user go to the shell's status message, and the library's favorite-ID change is
 * relayed as favoriteChanged.
 */
#include "app/CanvasActions.h"

#include "app/AppStrings.h"
#include "app/MainShell.h"
#include "app/PresentationPort.h"
#include "audio/AudioController.h"
#include "audio/PlaybackTimeText.h"
#include "library/ProjectMPresets.h"
#include "studio/StudioStore.h"
#include "visuals/RenderState.h"

namespace tess {

CanvasActions::CanvasActions(MainShell& shell, QObject* parent) : QObject(parent), shell_(shell) {
    ProjectMPresets& library = shell_.controllers().library;
    // Relayed so anything bound to isFavorite re-reads it whenever the library's favorite IDs
    // change, whoever changed them.
    connect(&library, &ProjectMPresets::favoriteIDsChanged, this, &CanvasActions::favoriteChanged);
}

QString CanvasActions::sceneName() const {
    return shell_.sceneName();
}

bool CanvasActions::isFavorite() const {
    const AppControllers& c = shell_.controllers();
    return c.library.isFavorite(c.render.scene());
}

void CanvasActions::toggleFavorite() {
    const AppControllers& c = shell_.controllers();
    if (c.exporting()) {
        return;
    }
    // The scene goes to the library together with the Studio store's preset for the current render
    // state.
    c.library.toggleFavorite(c.render.scene(), c.studio.preset(c.render));
}

bool CanvasActions::canUseAtPlayhead() const {
    const AppControllers& c = shell_.controllers();
    return c.audio.selectedURL().has_value() && !c.exporting();
}

void CanvasActions::buildSectionsIfEmpty() {
    if (shell_.controllers().studio.segments().empty()) {
        shell_.buildStudioSections();
    }
}

void CanvasActions::useAtPlayhead() {
    if (!canUseAtPlayhead()) {
        return;
    }
    const AppControllers& c = shell_.controllers();
    // Sections are built first, so a first use on a project without any can still find a section
    // under the playhead.
    buildSectionsIfEmpty();
    const auto index = c.studio.assignAtPlayhead(c.audio.playbackSeconds, c.render);
    // No index means no section took the visualizer; the message asks for a soundtrack.
    if (!index) {
        shell_.setMessage(QString::fromUtf8(app_strings::kAddSoundtrackForSections));
        return;
    }
    const auto& segments = c.studio.segments();
    // An index past the end of the list, or a negative one (which the size_t cast makes huge),
    // shows a start of 0.0 instead of reading out of range.
    const double start = static_cast<std::size_t>(*index) < segments.size()
                             ? segments[static_cast<std::size_t>(*index)].start
                             : 0.0;
    shell_.setMessage(assignedText(sceneName(), *index, start));
}

// The index is zero-based and shown one-based: index 2 starting at 75 s gives section 3 and the
// time as playbackTimeText writes it. The long long cast keeps index + 1 from overflowing at
// INT_MAX.
QString CanvasActions::assignedText(const QString& name, int index, double start) {
    // One pass, so a name holding "%2" stays as it is.
    return QString::fromUtf8(app_strings::kAssignedToSection)
        .arg(name, QString::number(static_cast<long long>(index) + 1),
             QString::fromStdString(playbackTimeText(start)));
}

void CanvasActions::presentVisualizer() {
    const AppControllers& c = shell_.controllers();
    if (c.studio.isStudio() || c.exporting()) {
        return;
    }
    // The current look is stored before presenting, as showStudio does before switching.
    c.studio.save(c.render);
    // The whole soundtrack plays only when a presentation port exists and present reports success.
    if (c.presentation != nullptr &&
        c.presentation->present(c.audio, PresentationPort::Mode::visualizer)) {
        c.audio.playFullSoundtrack();
    }
}

void CanvasActions::showVisualizers() {
    const AppControllers& c = shell_.controllers();
    if (c.exporting()) {
        return;
    }
    // Radio is left before the Studio flag is cleared.
    shell_.leaveRadio();
    c.studio.setStudio(false);
}

void CanvasActions::showStudio() {
    const AppControllers& c = shell_.controllers();
    if (c.exporting()) {
        return;
    }
    // The order matters: the look is saved while still in Visualizers mode, then Studio mode
    // starts, sections are built when there are none, and follow gets the playhead time and render
    // state only once sections exist.
    c.studio.save(c.render);
    c.studio.setStudio(true);
    buildSectionsIfEmpty();
    c.studio.follow(c.audio.playbackSeconds, c.render);
}

}  // namespace tess
