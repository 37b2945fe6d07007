/*
 * Adapts a SocialExportController to the shell's ExportPort by forwarding every getter, setter and
 * export request straight to it and re-emitting its signals as the port's own. The constructor
 * does all the wiring: the exporting flag is passed on with its current value, the three format
 * signals collapse into one formatChanged, and the saved-file signals pass through unchanged.
 * Status alone is filtered: shownStatus_ remembers the last text reported, so statusChanged fires
 * only when the controller's shown text actually differs. No state is kept besides that remembered
 * text.
 */
#include "app/SocialExportPort.h"

#include "export/SocialExportController.h"

namespace tess {

SocialExportPort::SocialExportPort(SocialExportController& exporter, QObject* parent)
    : ExportPort(parent), exporter_(exporter), shownStatus_(exporter.status()) {
    connect(&exporter_, &SocialExportController::isExportingChanged, this,
            [this] { Q_EMIT isExportingChanged(exporter_.isExporting()); });
    // The controller may signal a shown change whose status text equals the one last reported;
    // comparing with shownStatus_ drops those, so the window repaints only on real changes.
    connect(&exporter_, &SocialExportController::shownChanged, this, [this] {
        if (exporter_.status() == shownStatus_) {
            return;
        }
        shownStatus_ = exporter_.status();
        Q_EMIT statusChanged();
    });
    // Aspect, resolution and fps each change the format, and the port exposes a single signal for
    // all three.
    for (auto changed :
         {&SocialExportController::aspectChanged, &SocialExportController::resolutionChanged,
          &SocialExportController::fpsChanged}) {
        connect(&exporter_, changed, this, &ExportPort::formatChanged);
    }
    connect(&exporter_, &SocialExportController::exportedURLChanged, this,
            &ExportPort::exportedURLChanged);
    connect(&exporter_, &SocialExportController::keptVideoChanged, this,
            &ExportPort::keptVideoChanged);
}

bool SocialExportPort::isExporting() const {
    return exporter_.isExporting();
}

QString SocialExportPort::status() const {
    return exporter_.status();
}

SocialAspect SocialExportPort::aspect() const {
    return exporter_.aspect();
}

void SocialExportPort::setAspect(SocialAspect aspect) {
    exporter_.setAspect(aspect);
}

int SocialExportPort::resolution() const {
    // The controller's resolution and fps are converted to the port's int here; the setters pass
    // the int back unchanged.
    return static_cast<int>(exporter_.resolution());
}

void SocialExportPort::setResolution(int resolution) {
    exporter_.setResolution(resolution);
}

int SocialExportPort::fps() const {
    return static_cast<int>(exporter_.fps());
}

void SocialExportPort::setFps(int fps) {
    exporter_.setFps(fps);
}

std::optional<std::filesystem::path> SocialExportPort::exportedURL() const {
    return exporter_.exportedURL();
}

std::optional<std::filesystem::path> SocialExportPort::keptVideo() const {
    return exporter_.keptVideo();
}

void SocialExportPort::exportVideo(std::optional<std::filesystem::path> audioURL,
                                   const RenderState& render, std::filesystem::path to,
                                   std::vector<StudioSegment> segments,
                                   std::map<int, VisualPreset> appearances,
                                   std::shared_ptr<SoundtrackAnalyzer> analysis) {
    // The paths, segments, appearances and analysis were taken by value and are moved on, so the
    // port keeps no copy of the job.
    exporter_.exportVideo(std::move(audioURL), render, std::move(to), std::move(segments),
                          std::move(appearances), std::move(analysis));
}

}  // namespace tess
