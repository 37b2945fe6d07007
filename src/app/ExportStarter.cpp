/*
 * Starts a video export from the shell's current state. A save panel asks for the destination,
 * offering a name built from the scene name; then playback pauses, the current look is stored, and
 * the exporter gets the soundtrack, render state, Studio sections and stored looks. The name is
 * cut only at grapheme boundaries, so no user-perceived character is split, and its length is
 * measured in UTF-8 bytes against the file-name limit.
 */
#include "app/ExportStarter.h"

#include "app/AppStrings.h"
#include "app/ExportPort.h"
#include "app/MainShell.h"
#include "app/RadioPort.h"
#include "audio/AudioController.h"
#include "audio/SoundtrackAnalyzer.h"
#include "platform/FilePanels.h"
#include "studio/StudioStore.h"
#include "visuals/RenderState.h"

#include <QTextBoundaryFinder>

#include <algorithm>
#include <vector>

namespace tess {
namespace {

// Where each user-perceived character of `text` starts, and its end.
std::vector<qsizetype> characterBoundaries(const QString& text) {
    std::vector<qsizetype> boundaries;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    // toNextBoundary returns -1 past the end, which ends the loop; 0 and the end are both
    // recorded, so "ab" gives 0, 1, 2 and an empty text only 0.
    for (qsizetype at = 0; at >= 0; at = finder.toNextBoundary()) {
        boundaries.push_back(at);
    }
    return boundaries;
}

qsizetype utf8Length(const QString& text) {
    // Bytes, not UTF-16 units, since the file-name limit is a byte count.
    return text.toUtf8().size();
}

}  // namespace

ExportStarter::ExportStarter(MainShell& shell, FilePanels& panels, QObject* parent)
    : QObject(parent), shell_(shell), panels_(panels) {}

QString ExportStarter::proposedFileName(const QString& sceneName) {
    QString name = sceneName;
    name.replace(QLatin1Char('/'), QLatin1Char('-')).replace(QLatin1Char(' '), QLatin1Char('-'));
    const std::vector<qsizetype> boundaries = characterBoundaries(name);
    // boundaries holds one more entry than there are characters.
    std::size_t characters = boundaries.size() - 1;
    characters = std::min<std::size_t>(characters, kNameLength);
    const QString prefix = QString::fromUtf8(app_strings::kVideoNamePrefix);
    const QString extension = QString::fromUtf8(app_strings::kVideoExtension);
    // Bytes left for the name once the prefix and the extension take their share of the 255.
    const qsizetype room = kFileNameBytes - utf8Length(prefix) - utf8Length(extension);
    // Drops one whole character at a time from the end; boundaries[characters] is the UTF-16
    // offset where that many characters end, so left() never splits a grapheme. With 0 characters
    // left only the prefix and extension remain.
    while (characters > 0 && utf8Length(name.left(boundaries[characters])) > room) {
        --characters;
    }
    return prefix + name.left(boundaries[characters]) + extension;
}

void ExportStarter::startExport() {
    const AppControllers& c = shell_.controllers();
    // Without an exporter nothing can be exported, and a running export stops a second one before
    // any panel opens.
    if (c.exporter == nullptr || c.exporter->isExporting()) {
        return;
    }
    SavePanelRequest request;
    request.title = app_strings::kSaveVideoTitle;
    request.confirmLabel = app_strings::kSaveVideoConfirm;
    request.message = app_strings::kSaveVideoMessage;
    request.proposedName = proposedFileName(shell_.sceneName()).toStdString();
    request.kind = FileKind::video;
    const auto destination = panels_.saveFile(request);
    // The panel is modal, but an export started elsewhere meanwhile still wins.
    if (!destination || c.exporter->isExporting()) {
        return;
    }
    // Radio pauses before the soundtrack, and only once a destination is chosen.
    if (c.radio != nullptr) {
        c.radio->pause();
    }
    c.audio.pause();
    c.studio.save(c.render);
    std::vector<StudioSegment> segments;
    // Visualizers mode passes an empty list, so the export renders from the look in the render
    // state.
    if (c.studio.isStudio()) {
        segments = c.studio.segments();
    }
    // The song's analysis goes along: the export draws from it instead of analysing again.
    const auto song = c.audio.retainedSoundtrack();
    // A null analyzer goes along when no soundtrack is retained.
    c.exporter->exportVideo(c.audio.selectedURL(), c.render, *destination, std::move(segments),
                            c.studio.presets(), song ? song->analyzer() : nullptr);
}

}  // namespace tess
