/*
 * Opens and saves project documents. openProjectFile leaves Radio, then reads and checks the
 * document and resolves its soundtrack, either bundled or by path. It prepares the soundtrack
 * through prepareSoundtrack, which may ask the user to locate a file, and checks the timeline's
 * length. Only then does apply install the soundtrack and hand the project to the Studio and the
 * exporter. saveProjectFile gathers the soundtrack's identity and the export format from the
 * controllers, then encodes the Studio's project and writes it. Each outcome is reported in the
 * shell's status message.
 */
#include "app/ProjectDocuments.h"

#include "app/AppStrings.h"
#include "app/BusyScope.h"
#include "app/ExportPort.h"
#include "app/MainShell.h"
#include "audio/AudioController.h"
#include "audio/AudioStrings.h"
#include "audio/BundledSoundtrack.h"
#include "library/ProjectMPresets.h"
#include "platform/DocumentFile.h"
#include "platform/FilePanels.h"
#include "studio/ProjectOpening.h"
#include "studio/StudioStore.h"
#include "studio/StudioStrings.h"
#include "visuals/RenderState.h"

#include <QUrl>

namespace tess {
namespace {

namespace fs = std::filesystem;

QString text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

QString text(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

// Seconds of the prepared PCM, as frames over sample rate: 441000 frames at 44100 Hz give 10. A
// rate that is not positive gives 0 instead of dividing.
double durationOf(const PreparedSoundtrack& soundtrack) {
    const PcmStore& pcm = *soundtrack.file();
    return pcm.sampleRate() > 0 ? static_cast<double>(pcm.frames()) / pcm.sampleRate() : 0;
}

}  // namespace

ProjectDocuments::ProjectDocuments(MainShell& shell, FilePanels& panels, QObject* parent)
    : QObject(parent), shell_(shell), panels_(panels) {}

void ProjectDocuments::openProject() {
    const auto file = panels_.openFile({app_strings::kChooseProject, FileKind::any});
    if (!file) {
        return;
    }
    openProjectFile(*file);
}

void ProjectDocuments::openProjectFile(const fs::path& file) {
    const AppControllers& c = shell_.controllers();
    shell_.leaveRadio();

    // Reading checks the document against the library's catalogue; an error carries the message
    // that is shown.
    const auto project = ProjectOpening::readFile(file, c.library.catalogue());
    if (!project) {
        setMessage(text(project.error().message()));
        return;
    }
    // Yields an error, an empty location when the project has no soundtrack, or a path. The
    // locator is passed only when the audio controller has one.
    const auto location = BundledSoundtrack::resolve(
        project->bundledSoundtrack, project->soundtrackFile(),
        c.audio.bundledSoundtrackLocator ? c.audio.bundledSoundtrackLocator() : std::nullopt);
    if (!location) {
        setMessage(text(strings::studio::kCannotOpenProject) + text(location.error().message));
        return;
    }
    Prepared soundtrack;
    // An empty location skips preparation: soundtrack stays null, and apply then clears the audio.
    if (*location) {
        auto prepared = prepareSoundtrack(**location, project->soundtrackBookmark);
        if (!prepared) {
            setMessage(text(app_strings::kProjectSoundtrackUnavailable));
            return;
        }
        soundtrack = std::move(*prepared);
    }
    // A duration is passed only when a soundtrack was prepared; otherwise checkLength gets
    // nullopt.
    const auto tooLong = ProjectOpening::checkLength(
        *project, soundtrack ? std::optional(durationOf(*soundtrack)) : std::nullopt);
    if (tooLong) {
        setMessage(text(tooLong->message()));
        return;
    }
    apply(*project, soundtrack);
}

std::optional<ProjectDocuments::Prepared> ProjectDocuments::prepareSoundtrack(
    const fs::path& location, const std::optional<Bookmark>& bookmark) {
    AudioController& audio = shell_.controllers().audio;
    {
        // The scope ends before the locate panel opens, so busy is off while the user chooses a
        // file.
        const BusyScope busy(*this);
        auto prepared = audio.prepare(location, bookmark);
        if (prepared) {
            return std::move(*prepared);
        }
        // The panel that asks for the file comes up over the status line: it must already say
        // why the project's own file would not do.
        setMessage(text(audio_strings::kStatusCannotOpen) + text(prepared.error().message));
    }
    // The prompt names the missing file's name between the two fixed strings.
    const std::string message = std::string(app_strings::kLocateSoundtrack) +
                                location.filename().string() + app_strings::kLocateSoundtrackNote;
    const auto located = panels_.openFile({message, FileKind::audio});
    // Cancelling the panel gives nothing, and openProjectFile then reports the soundtrack as
    // unavailable.
    if (!located) {
        return std::nullopt;
    }
    const BusyScope busy(*this);
    // The located file is prepared without a bookmark, and a failure here is not retried.
    if (auto prepared = audio.prepare(*located, std::nullopt)) {
        return std::move(*prepared);
    }
    return std::nullopt;
}

void ProjectDocuments::apply(const RavellineProject& project, const Prepared& soundtrack) {
    const AppControllers& c = shell_.controllers();
    // The project's timeline belongs to its soundtrack: marking it first keeps the sections when
    // the new soundtrack is noticed.
    const MainShell::SoundtrackPath previous = shell_.timelineSoundtrack();
    if (soundtrack) {
        shell_.setTimelineSoundtrack(soundtrack->url());
        // When install refuses, the mark is undone and nothing else of the project is applied.
        if (!c.audio.install(soundtrack)) {
            shell_.setTimelineSoundtrack(previous);
            setMessage(text(app_strings::kProjectSoundtrackUnavailable));
            return;
        }
    } else {
        shell_.setTimelineSoundtrack(std::nullopt);
        c.audio.clear();
    }
    // Whichever branch ran, the mark ends as the URL the audio controller now has selected.
    shell_.setTimelineSoundtrack(c.audio.selectedURL());

    // The Studio gets the render state, a segment-plan callback bound to the audio controller, and
    // its playback clock.
    c.studio.openProject(
        project, c.render,
        [&audio = c.audio](std::int64_t beats) { return audio.segmentPlan(beats); },
        c.audio.playbackSeconds);
    if (c.exporter != nullptr) {
        // The rules admitted only supported values.
        c.exporter->setAspect(socialAspectFromRaw(project.aspect).value_or(SocialAspect::wide));
        c.exporter->setResolution(static_cast<int>(project.resolution));
        c.exporter->setFps(static_cast<int>(project.fps));
    }
    // The loop setting changes only when the project stored one; otherwise the current setting
    // stays.
    if (project.loopPlayback) {
        c.audio.setLoopEnabled(*project.loopPlayback);
    }
    setMessage(text(app_strings::kProjectOpened));
}

void ProjectDocuments::saveProject() {
    SavePanelRequest request;
    request.proposedName = strings::studio::kProjectDefaultName;
    request.kind = FileKind::project;
    const auto file = panels_.saveFile(request);
    if (!file) {
        return;
    }
    saveProjectFile(*file);
}

bool ProjectDocuments::saveProjectFile(const fs::path& file) {
    const AppControllers& c = shell_.controllers();
    ProjectSources sources;
    const auto& selected = c.audio.selectedURL();
    // The bundled identifier is worked out from the selected file and, when there is one, the
    // bundled locator.
    sources.bundledSoundtrack = BundledSoundtrack::identifier(
        selected,
        c.audio.bundledSoundtrackLocator ? c.audio.bundledSoundtrackLocator() : std::nullopt);
    if (selected) {
        // The path is stored as a fully encoded file URL, so a space becomes %20.
        sources.soundtrack = QUrl::fromLocalFile(QString::fromStdString(selected->string()))
                                 .toString(QUrl::FullyEncoded)
                                 .toStdString();
    }
    sources.soundtrackBookmark = c.audio.soundtrackBookmark;
    sources.loopPlayback = c.audio.loopEnabled();
    // Without an exporter, the sources keep their default format fields.
    if (c.exporter != nullptr) {
        sources.aspect = c.exporter->aspect();
        sources.resolution = c.exporter->resolution();
        sources.fps = c.exporter->fps();
    }
    // The live look is stored among the Studio's looks whether or not the write succeeds.
    const RavellineProject project = c.studio.projectForSaving(c.render, sources);
    const auto encoded = project.encoded();
    // When encoding fails, nothing is written and false is returned.
    if (!encoded) {
        setMessage(text(app_strings::kCannotSaveProject) + text(encoded.error().message));
        return false;
    }
    // A project kept elsewhere and linked from here is saved where it lives; the link stays.
    if (const auto error = writeAtomically(file, *encoded,
                                           {FileAccess::shared, ExistingEntry::writeThroughLink})) {
        setMessage(text(app_strings::kCannotSaveProject) + text(*error));
        return false;
    }
    // Success is reported only after the write returned no error.
    setMessage(text(app_strings::kProjectSaved));
    return true;
}

void ProjectDocuments::setMessage(const QString& message) {
    shell_.setMessage(message);
}

}  // namespace tess
