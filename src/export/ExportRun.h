#pragma once

#include "audio/SoundtrackAnalyzer.h"
#include "export/Destination.h"
#include "export/EncoderThread.h"
#include "export/ExportError.h"
#include "export/ExportRenderer.h"
#include "export/RenderSpeed.h"
#include "export/SectionLooks.h"
#include "export/StallWatch.h"
#include "export/VideoFormat.h"
#include "export/WorkFolder.h"
#include "studio/StudioSegment.h"
#include "visuals/VisualPreset.h"

#include <QImage>

#include <atomic>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace tess {

class LoopTimer;
class RenderState;
class SocialExportController;

// What one export is asked to make, fixed when it starts.
struct ExportRequest {
    std::optional<std::filesystem::path> soundtrack;
    // The soundtrack's analysis when the caller had it already; none analyses the file.
    std::shared_ptr<SoundtrackAnalyzer> analysis;
    std::filesystem::path destination;
    std::vector<StudioSegment> segments;
    std::map<int, VisualPreset> looks;
    VideoFormat format;
    // The format values as chosen, checked before anything is made.
    std::int64_t resolution = 0;
    std::int64_t fps = 0;
};

// One export from its first step to its ending, driven by the main loop: each step runs on the
// main thread and schedules the next, giving the thread back between frames and while it waits
// for the workers (analysis, encoder, mux, final copy). Its outcome is published on the
// controller. Every path ends in end(), which removes the work folder and releases everything.
class ExportRun : public std::enable_shared_from_this<ExportRun> {
public:
    ExportRun(SocialExportController& controller, ExportRequest request,
              std::unique_ptr<RenderState> state);
    ~ExportRun();
    ExportRun(const ExportRun&) = delete;
    ExportRun& operator=(const ExportRun&) = delete;

    // Schedules the first step.
    void start();
    // Stops at once (quitting): workers are stopped and joined, the files removed, the export
    // ends as cancelled.
    void abort();

private:
    // The steps, in order.
    void validate();
    void analysisDone(SoundtrackAnalyzer::Result result);
    void useAnalysis(std::shared_ptr<SoundtrackAnalyzer> analysis);
    void prepare();
    void frameStep();
    void finishVideo();
    void videoFinished();
    // Looks at the mux every little while: passes a cancel on, and gives up on a mux that has
    // written nothing for the stall limit.
    void watchMux();
    void muxDone(ExportStatus status);
    void moveIntoPlace(const std::filesystem::path& result);
    void moved(ExportStatus status, std::filesystem::path result);

    // Makes the renderer and readies every visualizer the video shows; names the section and
    // visualizer that cannot draw.
    ExportStatus prepareRenderer();
    std::string sceneName(int scene) const;
    ExportStatus checkDuration(double seconds) const;
    ExportStatus renderFrame(std::int64_t index, BgraFrame& frame);
    void publishFrame(std::int64_t index, QImage preview);
    bool cancelled() const;
    void fail(const ExportError& error);
    void succeed();
    void end();
    // Runs `work` on a worker thread and `done` with its result on the main loop, unless the run
    // has ended by then.
    template <typename Result, typename Work, typename Done>
    void inBackground(Work work, Done done);
    // Runs `step` on the main loop soon, unless the run has ended by then.
    template <typename Step>
    void next(Step step);
    void joinWorker();

    SocialExportController& controller_;
    ExportRequest request_;
    std::unique_ptr<RenderState> state_;
    Destination destination_;
    double duration_ = 0.0;

    std::shared_ptr<SoundtrackAnalyzer> analyzer_;
    std::unique_ptr<WorkFolder> folder_;
    std::unique_ptr<ExportRenderer> renderer_;
    std::unique_ptr<EncoderThread> encoder_;
    std::unique_ptr<SectionLooks> looks_;
    std::unique_ptr<RenderSpeed> speed_;
    std::unique_ptr<LoopTimer> wait_;
    std::shared_ptr<StallWatch> muxWatch_;
    std::optional<double> waitingSince_;
    double lastPreview_ = 0.0;
    bool previewed_ = false;
    std::int64_t frame_ = 0;
    std::int64_t total_ = 0;

    std::thread worker_;
    std::atomic<bool> aborted_ = false;
    bool ended_ = false;
};

}  // namespace tess
