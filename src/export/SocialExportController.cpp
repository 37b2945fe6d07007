/*
 * Holds the export format and publishes the state of one running export to the window. The
 * constructor restores the format from the settings store, sweeps stale work folders and kept
 * videos, and ties shutdown to the application's quit. exportVideo resets every published value,
 * builds an ExportRequest with a private copy of the render state, and starts an ExportRun, which
 * calls back into the private setters as a friend. Each setter emits its own signal and then calls
 * either showNow, for a change of stage, or paceShown, for per-frame values; paceShown throttles
 * shownChanged to kShowInterval through a MainLoop timer.
 */
#include "export/SocialExportController.h"

#include "export/ExportRun.h"
#include "export/ExportStrings.h"
#include "export/FormatSettings.h"
#include "export/KeptVideos.h"
#include "platform/MainLoop.h"
#include "platform/Paths.h"
#include "platform/SettingsStore.h"
#include "visuals/RenderState.h"

#include <QCoreApplication>

#include <sys/stat.h>

#include <system_error>

namespace tess {

namespace {

namespace fs = std::filesystem;

// The private render parameters of an export: a fresh state with the live look copied in, in
// the order the setters expect (scene first, so a retired scene is replaced before its look).
// The pause switch and the audio stay at their defaults: a paused canvas still exports moving.
std::unique_ptr<RenderState> privateState(const RenderState& render, int fps) {
    // The export works on its own state and never on the `render` it was handed.
    auto state = std::make_unique<RenderState>();
    state->setScene(render.scene());
    state->setSpeed(render.speed());
    state->setChaos(render.chaos());
    state->setBrightness(render.brightness());
    state->setLiquidDetail(render.liquidDetail());
    state->setZoomSpeed(render.zoomSpeed());
    state->setHaloCount(render.haloCount());
    state->setParticleSize(render.particleSize());
    state->setPalette(render.palette());
    state->setFog(render.fog());
    state->setRotation(render.rotation());
    state->setZoom(render.zoom());
    state->setMotionBlur(render.motionBlur());
    state->setStrobeEnabled(render.strobeEnabled());
    state->setStrobeSensitivity(render.strobeSensitivity());
    state->setStrobeStrength(render.strobeStrength());
    // The frame rate comes from the chosen format, not from the live state.
    state->projectMFramesPerSecond = fps;
    return state;
}

// The application's own scratch folder, private to the user. Other folders are used as given.
void ensureScratch(const fs::path& scratch) {
    if (scratch != SocialExportController::defaultScratchDirectory()) {
        return;
    }
    std::error_code ignored;
    // chmod runs only when create_directories made the folder just now, so a folder that already
    // exists keeps its mode. Creation errors are ignored here.
    if (fs::create_directories(scratch, ignored)) {
        ::chmod(scratch.c_str(), 0700);
    }
}

}  // namespace

// ensureScratch compares a folder against this value to decide whether to create the folder and
// restrict its mode.
fs::path SocialExportController::defaultScratchDirectory() {
    return Paths::cacheDir();
}

Expected<std::unique_ptr<FrameSink>, ExportError> SocialExportController::openH264Writer(
    const fs::path& file, const H264Settings& settings) {
    using Result = Expected<std::unique_ptr<FrameSink>, ExportError>;
    // Adapts the concrete writer to the FrameSink factory shape that Options::videoWriter expects.
    // An open error passes through unchanged.
    auto writer = H264Writer::open(file, settings);
    if (!writer) {
        return Unexpected(writer.error());
    }
    return Result(std::move(writer.value()));
}

SocialExportController::SocialExportController(MainLoop& loop, SettingsStore& settings,
                                               QObject* parent)
    : SocialExportController(loop, settings, Options{}, parent) {}

SocialExportController::SocialExportController(MainLoop& loop, SettingsStore& settings,
                                               Options options, QObject* parent)
    : QObject(parent),
      loop_(loop),
      settings_(settings),
      options_(std::move(options)),
      status_(QString::fromUtf8(export_strings::kReadyToExport)) {
    // Restoring goes through the public setters, so it also writes the settings back and emits
    // their signals.
    restoreSettings();
    // Work folders of runs that ended without cleaning up (a crash, a power cut) go at start,
    // and so do videos kept for a week after their final move failed.
    WorkFolder::sweepStale(options_.scratchDirectory);
    KeptVideos::sweep(options_.scratchDirectory, std::chrono::system_clock::now());
    // Quitting stops a running export and removes its files.
    if (auto* application = QCoreApplication::instance()) {
        // With no QCoreApplication there is no quit signal to follow; the destructor still calls
        // shutdown.
        connect(application, &QCoreApplication::aboutToQuit, this,
                &SocialExportController::shutdown);
    }
}

SocialExportController::~SocialExportController() {
    shutdown();
}

// --- Format and its persistence -------------------------------------------------------------

void SocialExportController::restoreSettings() {
    // When the stored bytes are missing or do not decode, the member defaults of aspect,
    // resolution and fps stay in place.
    const auto stored = settings_.bytesValue(preferencesKey);
    if (!stored) {
        return;
    }
    const auto format = FormatSettings::decode(
        std::string_view(reinterpret_cast<const char*>(stored->data()), stored->size()));
    if (!format) {
        return;
    }
    // Each setter persists all three fields. The first call therefore stores the restored aspect
    // with the default resolution and fps, until the next two calls restore those as well.
    setAspect(format->aspect);
    setResolution(format->resolution);
    setFps(format->fps);
}

void SocialExportController::persistSettings() {
    const FormatSettings format{aspect_, resolution_, fps_};
    settings_.setBytes(preferencesKey, format.encode());
}

// rawValue gives the aspect's name, which is handed to QML as UTF-8.
QString SocialExportController::aspectText() const {
    const std::string_view text = rawValue(aspect_);
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

void SocialExportController::setAspect(SocialAspect aspect) {
    aspect_ = aspect;
    persistSettings();
    Q_EMIT aspectChanged();
}

void SocialExportController::setResolution(qint64 resolution) {
    resolution_ = resolution;
    persistSettings();
    Q_EMIT resolutionChanged();
}

void SocialExportController::setFps(qint64 fps) {
    fps_ = fps;
    persistSettings();
    Q_EMIT fpsChanged();
}

// --- Published export state -----------------------------------------------------------------

QString SocialExportController::exportedURLText() const {
    // A missing path is published as an empty QString rather than a null.
    return exportedURL_ ? QString::fromStdString(exportedURL_->string()) : QString();
}

QString SocialExportController::successfulSaveIDText() const {
    return successfulSaveID_ ? QString::fromStdString(*successfulSaveID_) : QString();
}

QVariant SocialExportController::estimatedSecondsRemainingValue() const {
    // No estimate yet becomes an invalid QVariant, which QML reads as undefined.
    return estimatedSecondsRemaining_ ? QVariant(*estimatedSecondsRemaining_) : QVariant();
}

QString SocialExportController::keptVideoText() const {
    return keptVideo_ ? QString::fromStdString(keptVideo_->string()) : QString();
}

void SocialExportController::setKeptVideo(std::optional<fs::path> file) {
    // Unlike the other setters, this one compares first, so an unchanged value emits nothing.
    if (keptVideo_ == file) {
        return;
    }
    keptVideo_ = std::move(file);
    Q_EMIT keptVideoChanged();
    showNow();
}

void SocialExportController::setIsExporting(bool value) {
    isExporting_ = value;
    Q_EMIT isExportingChanged();
    showNow();
}

// Progress, frame counts, preview, speed and time left go through paceShown. isExporting, total
// frames, the exported file and the kept file go through showNow.
void SocialExportController::setProgress(double value) {
    progress_ = value;
    Q_EMIT progressChanged();
    paceShown();
}

void SocialExportController::setStatus(std::string_view text) {
    status_ = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    Q_EMIT statusChanged();
    // A frame's status moves with every frame; any other is a change of stage.
    if (!frameValues_) {
        showNow();
    }
}

void SocialExportController::setExportedURL(std::optional<fs::path> url) {
    exportedURL_ = std::move(url);
    Q_EMIT exportedURLChanged();
    showNow();
}

// The save ID emits its own signal but asks for no showing.
void SocialExportController::setSuccessfulSaveID(std::optional<std::string> id) {
    successfulSaveID_ = std::move(id);
    Q_EMIT successfulSaveIDChanged();
}

void SocialExportController::setRenderedFrames(qint64 value) {
    renderedFrames_ = value;
    Q_EMIT renderedFramesChanged();
    paceShown();
}

void SocialExportController::setTotalFrames(qint64 value) {
    totalFrames_ = value;
    Q_EMIT totalFramesChanged();
    showNow();
}

void SocialExportController::setFramePreview(QImage image) {
    framePreview_ = std::move(image);
    Q_EMIT framePreviewChanged();
    paceShown();
}

void SocialExportController::setFramesPerSecond(double value) {
    framesPerSecond_ = value;
    Q_EMIT framesPerSecondChanged();
    paceShown();
}

void SocialExportController::setEstimatedSecondsRemaining(std::optional<double> value) {
    estimatedSecondsRemaining_ = value;
    Q_EMIT estimatedSecondsRemainingChanged();
    paceShown();
}

// --- The pace of what the window shows ------------------------------------------------------

void SocialExportController::endFrameValues() {
    // Clearing the flag before paceShown sends a frame's values through the pacing once, as a
    // single change.
    frameValues_ = false;
    paceShown();
}

void SocialExportController::paceShown() {
    if (frameValues_) {
        return;  // the frame's values are shown together once they are all set
    }
    // Without a loop that can schedule timers, every change is shown at once and nothing is paced.
    if (!loop_.canSchedule()) {
        Q_EMIT shownChanged();
        return;
    }
    const auto now = loop_.now();
    // This branch covers the first showing of an export (lastShown_ is reset) or an elapsed
    // interval. A pending timer is stopped because this emission already carries its values.
    if (!lastShown_ || now - *lastShown_ >= kShowInterval) {
        if (showTimer_) {
            showTimer_->stop();
        }
        lastShown_ = now;
        Q_EMIT shownChanged();
        return;
    }
    if (showTimer_ && showTimer_->isActive()) {
        return;  // the values pending then are the latest
    }
    // With kShowInterval at 200 ms, a change at 1.05 s after a showing at 1.00 s sets a timer for
    // 0.15 s, which fires at 1.20 s with the latest values.
    showTimer_ = loop_.singleShot(*lastShown_ + kShowInterval - now, [this] {
        lastShown_ = loop_.now();
        Q_EMIT shownChanged();
    });
}

// lastShown_ is left untouched, so the pacing of per-frame values still counts from the last paced
// showing.
void SocialExportController::showNow() {
    if (showTimer_) {
        showTimer_->stop();
    }
    Q_EMIT shownChanged();
}

// --- Exporting --------------------------------------------------------------------------------

void SocialExportController::exportVideo(std::optional<fs::path> audioURL,
                                         const RenderState& render, fs::path to,
                                         std::vector<StudioSegment> segments,
                                         std::map<int, VisualPreset> appearances,
                                         std::shared_ptr<SoundtrackAnalyzer> analysis) {
    // A second request while an export runs is dropped, not queued.
    if (isExporting_) {
        return;
    }
    // Every published value is reset before the run starts, so nothing from the previous export
    // stays on screen.
    setIsExporting(true);
    cancellationRequested_ = false;
    setProgress(0.0);
    setExportedURL(std::nullopt);
    setRenderedFrames(0);
    setTotalFrames(0);
    setFramePreview(QImage());
    setFramesPerSecond(0.0);
    setEstimatedSecondsRemaining(std::nullopt);
    setKeptVideo(std::nullopt);
    setStatus(export_strings::kPreparingExport);
    // The first frame shows as soon as it is made.
    lastShown_.reset();

    // dimensions turns the aspect and the resolution into pixels; resolution_ and fps_ are
    // narrowed to int here.
    const PixelSize size = dimensions(aspect_, static_cast<int>(resolution_));
    ExportRequest request;
    request.soundtrack = std::move(audioURL);
    // An analysis without its song names nothing to draw from.
    request.analysis = request.soundtrack ? std::move(analysis) : nullptr;
    request.destination = std::move(to);
    request.segments = std::move(segments);
    request.looks = std::move(appearances);
    request.format = VideoFormat{size.width, size.height, static_cast<int>(fps_)};
    request.resolution = resolution_;
    request.fps = fps_;

    // The scratch folder is made before the sweep and the run, because every work folder lives
    // inside it.
    ensureScratch(options_.scratchDirectory);
    // Stale work folders are swept before every export as well as at construction.
    WorkFolder::sweepStale(options_.scratchDirectory);
    run_ = std::make_shared<ExportRun>(*this, std::move(request),
                                       privateState(render, static_cast<int>(fps_)));
    run_->start();
}

void SocialExportController::cancel() {
    if (!isExporting_) {
        return;
    }
    // Only sets the flag the worker threads read and shows the cancelling status; the run decides
    // when to stop and publishes its end.
    cancellationRequested_ = true;
    setStatus(export_strings::kCancelling);
}

void SocialExportController::shutdown() {
    if (!run_) {
        return;
    }
    cancellationRequested_ = true;
    // The local shared copy keeps the run alive through abort even when abort leads to runEnded,
    // which moves run_ into ended_.
    const std::shared_ptr<ExportRun> run = run_;
    run->abort();
    run_.reset();
}

void SocialExportController::runEnded() {
    // The run is still on the stack: it is kept, inert, until the next one ends.
    ended_ = std::move(run_);
}

}  // namespace tess
