#pragma once

#include "export/ExportRenderer.h"
#include "export/FrameSink.h"
#include "export/H264Writer.h"
#include "export/SoundtrackMuxer.h"
#include "export/VideoFormat.h"
#include "studio/ExportShape.h"
#include "studio/StudioSegment.h"
#include "visuals/RenderState.h"
#include "visuals/VisualPreset.h"

#include <QImage>
#include <QObject>
#include <QString>
#include <QVariant>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tess {

class ExportRun;
class LoopTimer;
class MainLoop;
class RenderState;
class SettingsStore;
class SoundtrackAnalyzer;

// The video export of the run: the format the user chose (canvas shape, resolution, frame rate),
// kept in the settings; one export at a time, rendered offline frame by frame, encoded as H.264,
// joined with its soundtrack in AAC and moved to the chosen file; and the running export's
// progress for the overlay and the main window. Lives on the main thread; the application makes
// exactly one.
//
// An export renders on the main thread (the renderer's OpenGL context lives there) and hands
// each frame to an encoder thread, so encoding overlaps the next frame's rendering; the analysis
// of the soundtrack, the soundtrack mux and the final copy run on worker threads. Every published
// value changes on the main thread.
//
// Every value is published as it changes, each frame's too. The window shows them at the pace of
// shownChanged(): a change of stage at once, the values that move with every frame (progress,
// counts, speed, time left, preview, the frame's status) at most every kShowInterval, so that
// drawing them never takes the main thread from the frames.
class SocialExportController : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString aspect READ aspectText NOTIFY aspectChanged)
    Q_PROPERTY(qint64 resolution READ resolution WRITE setResolution NOTIFY resolutionChanged)
    Q_PROPERTY(qint64 fps READ fps WRITE setFps NOTIFY fpsChanged)
    Q_PROPERTY(bool isExporting READ isExporting NOTIFY isExportingChanged)
    Q_PROPERTY(double progress READ progress NOTIFY progressChanged)
    Q_PROPERTY(QString status READ status NOTIFY statusChanged)
    Q_PROPERTY(QString exportedURL READ exportedURLText NOTIFY exportedURLChanged)
    Q_PROPERTY(QString successfulSaveID READ successfulSaveIDText NOTIFY successfulSaveIDChanged)
    Q_PROPERTY(qint64 renderedFrames READ renderedFrames NOTIFY renderedFramesChanged)
    Q_PROPERTY(qint64 totalFrames READ totalFrames NOTIFY totalFramesChanged)
    Q_PROPERTY(QImage framePreview READ framePreview NOTIFY framePreviewChanged)
    Q_PROPERTY(double framesPerSecond READ framesPerSecond NOTIFY framesPerSecondChanged)
    Q_PROPERTY(QVariant estimatedSecondsRemaining READ estimatedSecondsRemainingValue NOTIFY
                   estimatedSecondsRemainingChanged)
    Q_PROPERTY(QString keptVideo READ keptVideoText NOTIFY keptVideoChanged)

public:
    static constexpr std::string_view preferencesKey = "Tessaluvine.videoFormat.v1";
    static constexpr const auto& supportedFrameRates = kSupportedFrameRates;
    // The length of a video without a soundtrack, in seconds.
    static constexpr double kSilentDuration = 15.0;
    // The shortest time between two showings of the values that move with every frame.
    static constexpr std::chrono::milliseconds kShowInterval{200};

    // The parts an export is made of; tests replace them.
    struct Options {
        // The parent of every export's work folder.
        std::filesystem::path scratchDirectory = defaultScratchDirectory();
        // The application's entry hands in a renderer that draws the presets of its library.
        ExportRendererFactory renderer = [] { return makeVisualizerExportRenderer(); };
        // The name of every visualizer a timeline may name (native scenes, then presets), by
        // scene index; the entry sets them from its library.
        std::vector<std::string> sceneNames = RenderState::nativeSceneNames();
        std::function<Expected<std::unique_ptr<FrameSink>, ExportError>(
            const std::filesystem::path&, const H264Settings&)>
            videoWriter = openH264Writer;
        // How long the renderer waits for a free frame buffer before giving up.
        std::chrono::milliseconds encoderStallLimit{30'000};
        // Joins the rendered video and the soundtrack; how long it may go without writing a
        // sample before the export gives up on it.
        std::function<ExportStatus(const MuxRequest&, const SoundtrackMuxer::Hooks&)>
            muxSoundtrack = SoundtrackMuxer::mux;
        std::chrono::milliseconds muxStallLimit{30'000};
        // The x264 speed preset and thread count.
        std::string preset = H264Writer::kExportPreset;
        int encoderThreads = 0;
    };

    // $XDG_CACHE_HOME/Tessaluvine: the application's own folder for intermediate files.
    static std::filesystem::path defaultScratchDirectory();
    static Expected<std::unique_ptr<FrameSink>, ExportError> openH264Writer(
        const std::filesystem::path& file, const H264Settings& settings);

    SocialExportController(MainLoop& loop, SettingsStore& settings, Options options,
                           QObject* parent = nullptr);
    SocialExportController(MainLoop& loop, SettingsStore& settings, QObject* parent = nullptr);
    ~SocialExportController() override;

    // The format. Every set stores all three values at once, even an unchanged one.
    SocialAspect aspect() const { return aspect_; }
    QString aspectText() const;
    void setAspect(SocialAspect aspect);
    qint64 resolution() const { return resolution_; }
    void setResolution(qint64 resolution);
    qint64 fps() const { return fps_; }
    void setFps(qint64 fps);

    // The state of the running or last export.
    bool isExporting() const { return isExporting_; }
    double progress() const { return progress_; }
    QString status() const { return status_; }
    const std::optional<std::filesystem::path>& exportedURL() const { return exportedURL_; }
    QString exportedURLText() const;
    const std::optional<std::string>& successfulSaveID() const { return successfulSaveID_; }
    QString successfulSaveIDText() const;
    qint64 renderedFrames() const { return renderedFrames_; }
    qint64 totalFrames() const { return totalFrames_; }
    const QImage& framePreview() const { return framePreview_; }
    double framesPerSecond() const { return framesPerSecond_; }
    std::optional<double> estimatedSecondsRemaining() const { return estimatedSecondsRemaining_; }
    QVariant estimatedSecondsRemainingValue() const;
    // The finished video of the last export when it could not be moved to its destination and
    // was kept in the scratch folder instead; none from the start of the next export.
    const std::optional<std::filesystem::path>& keptVideo() const { return keptVideo_; }
    QString keptVideoText() const;

    const std::filesystem::path& scratchDirectory() const { return options_.scratchDirectory; }
    bool cancellationRequested() const { return cancellationRequested_; }

    // Renders a video of `audioURL` (or 15 silent seconds without one) with the look of `render`,
    // or with the Studio `segments` and the visualizers' `appearances`, and saves it at `to`.
    // `analysis` is the song's analysis when the caller holds it already (the song the window
    // plays): the export draws from it instead of decoding and analysing the file a second time,
    // which would hold the whole song twice in memory. Returns at once; the outcome shows in the
    // published state. Does nothing while an export runs. (The Swift name is a C++ keyword.)
    void exportVideo(std::optional<std::filesystem::path> audioURL, const RenderState& render,
                     std::filesystem::path to, std::vector<StudioSegment> segments = {},
                     std::map<int, VisualPreset> appearances = {},
                     std::shared_ptr<SoundtrackAnalyzer> analysis = nullptr);

    // Asks the running export to stop at its next check; does nothing when none runs.
    void cancel();

    // Stops the running export at once and removes its files: for quitting. Also runs when the
    // application is about to quit and when the controller goes.
    void shutdown();

Q_SIGNALS:
    void aspectChanged();
    void resolutionChanged();
    void fpsChanged();
    void isExportingChanged();
    void progressChanged();
    void statusChanged();
    void exportedURLChanged();
    void successfulSaveIDChanged();
    void renderedFramesChanged();
    void totalFramesChanged();
    void framePreviewChanged();
    void framesPerSecondChanged();
    void estimatedSecondsRemainingChanged();
    void keptVideoChanged();
    // The published values as the window shows them changed: after a change of stage at once,
    // after values that move with every frame at most every kShowInterval, with the latest of
    // them (no change is left unshown).
    void shownChanged();

private:
    friend class ExportRun;

    void restoreSettings();
    void persistSettings();

    void setIsExporting(bool value);
    void setProgress(double value);
    void setStatus(std::string_view text);
    void setExportedURL(std::optional<std::filesystem::path> url);
    void setSuccessfulSaveID(std::optional<std::string> id);
    void setRenderedFrames(qint64 value);
    void setTotalFrames(qint64 value);
    void setFramePreview(QImage image);
    void setFramesPerSecond(double value);
    void setEstimatedSecondsRemaining(std::optional<double> value);
    void setKeptVideo(std::optional<std::filesystem::path> file);
    // The run calls this first thing when it has ended.
    void runEnded();
    // The run publishes a frame's values between these two calls; what they change is shown at
    // the pace of kShowInterval.
    void beginFrameValues() { frameValues_ = true; }
    void endFrameValues();
    // A value that moves with every frame changed: shown now or when the interval is over.
    void paceShown();
    // A change of stage: shown now.
    void showNow();

    MainLoop& loop_;
    SettingsStore& settings_;
    Options options_;

    SocialAspect aspect_ = SocialAspect::wide;
    qint64 resolution_ = 1080;
    qint64 fps_ = 30;
    bool isExporting_ = false;
    double progress_ = 0.0;
    QString status_;
    std::optional<std::filesystem::path> exportedURL_;
    std::optional<std::string> successfulSaveID_;
    qint64 renderedFrames_ = 0;
    qint64 totalFrames_ = 0;
    QImage framePreview_;
    double framesPerSecond_ = 0.0;
    std::optional<double> estimatedSecondsRemaining_;
    std::optional<std::filesystem::path> keptVideo_;

    // The pace of shownChanged().
    bool frameValues_ = false;
    std::optional<std::chrono::steady_clock::time_point> lastShown_;
    std::unique_ptr<LoopTimer> showTimer_;

    // Read by the export's worker threads.
    std::atomic<bool> cancellationRequested_ = false;
    std::shared_ptr<ExportRun> run_;
    std::shared_ptr<ExportRun> ended_;
};

}  // namespace tess
