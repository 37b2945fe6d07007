#include "export/ExportRun.h"

#include "audio/AudioProbe.h"
#include "audio/LocalMediaFile.h"
#include "export/ExportStrings.h"
#include "export/FramePreview.h"
#include "export/KeptVideos.h"
#include "export/SocialExportController.h"
#include "export/SoundtrackMuxer.h"
#include "export/Uuid.h"
#include "platform/MainLoop.h"
#include "renderer/FrameMemory.h"
#include "studio/StudioTimeline.h"
#include "visuals/RenderState.h"
#include "visuals/SceneId.h"

#include <cmath>
#include <set>
#include <system_error>

namespace tess {

namespace {

namespace fs = std::filesystem;

constexpr double kLongestSoundtrack = 86400.0;
constexpr double kFrameProgress = 0.85;
constexpr auto kPollInterval = std::chrono::milliseconds(2);
constexpr auto kMuxWatchInterval = std::chrono::milliseconds(100);
constexpr double kFeatureInterval = 1.0 / 60.0;
constexpr int kPcmFrames = 1024;
constexpr const char* kFramesFile = "frames.mp4";
constexpr const char* kCompleteFile = "complete.mp4";

double secondsOf(MainLoop::Clock::time_point time) {
    return std::chrono::duration<double>(time.time_since_epoch()).count();
}

}  // namespace

ExportRun::ExportRun(SocialExportController& controller, ExportRequest request,
                     std::unique_ptr<RenderState> state)
    : controller_(controller),
      request_(std::move(request)),
      state_(std::move(state)),
      destination_(request_.destination) {}

ExportRun::~ExportRun() {
    // end() has joined everything; this only guards against a run dropped without an ending.
    aborted_ = true;
    if (muxWatch_) {
        muxWatch_->requestStop();
    }
    encoder_.reset();
    joinWorker();
}

template <typename Step>
void ExportRun::next(Step step) {
    controller_.loop_.post([weak = weak_from_this(), step] {
        if (const auto self = weak.lock(); self && !self->ended_) {
            step(*self);
        }
    });
}

template <typename Result, typename Work, typename Done>
void ExportRun::inBackground(Work work, Done done) {
    joinWorker();
    MainLoop& loop = controller_.loop_;
    worker_ = std::thread([weak = weak_from_this(), &loop, work, done] {
        Result result = work();
        loop.post([weak, done, result] {
            if (const auto self = weak.lock(); self && !self->ended_) {
                done(*self, result);
            }
        });
    });
}

void ExportRun::joinWorker() {
    if (worker_.joinable()) {
        worker_.join();
    }
}

bool ExportRun::cancelled() const {
    return controller_.cancellationRequested_ || aborted_;
}

void ExportRun::start() {
    // One turn of the loop first, so the interface shows the reset state.
    next([](ExportRun& run) { run.validate(); });
}

void ExportRun::validate() {
    const auto sceneCount = static_cast<int>(controller_.options_.sceneNames.size());
    if (!StudioTimeline::valid(request_.segments, sceneCount)) {
        return fail(ExportError(export_strings::kTimelineInvalid));
    }
    // The values taken at the start, which are the ones the video is made with.
    if (!isSupportedFrameRate(request_.fps) || !isSupportedResolution(request_.resolution)) {
        return fail(ExportError(export_strings::kFormatNotAllowed));
    }
    if (request_.soundtrack && destination_.isSameFile(*request_.soundtrack)) {
        return fail(ExportError(export_strings::kOutputIsSoundtrack));
    }
    // Hours of rendering must not end in a file that cannot be saved.
    if (auto error = destination_.checkWritable()) {
        return fail(*error);
    }
    // What a run killed during its copy to this folder left there goes now.
    destination_.removeLeftovers();
    // Every visualizer is readied before anything else: one that cannot draw is refused now,
    // not after minutes of rendering the sections before it.
    if (auto error = prepareRenderer()) {
        return fail(*error);
    }
    if (!request_.soundtrack) {
        duration_ = SocialExportController::kSilentDuration;
        if (cancelled()) {
            return fail(ExportError::cancellation());
        }
        return prepare();
    }
    // The stated length is checked before the whole file is analysed: a day-long file is
    // refused at once instead of after minutes of decoding. The video takes its length from the
    // decoded song.
    const auto stated = AudioProbe::probe(*request_.soundtrack);
    if (!stated) {
        return fail(ExportError(stated.error().message));
    }
    if (auto error = checkDuration(stated->durationSeconds)) {
        return fail(*error);
    }
    if (cancelled()) {
        return fail(ExportError::cancellation());
    }
    if (request_.analysis) {
        return useAnalysis(request_.analysis);
    }
    inBackground<SoundtrackAnalyzer::Result>(
        [path = *request_.soundtrack] { return SoundtrackAnalyzer::open(path); },
        [](ExportRun& run, const SoundtrackAnalyzer::Result& result) { run.analysisDone(result); });
}

ExportStatus ExportRun::prepareRenderer() {
    const VideoFormat& format = request_.format;
    renderer_ = controller_.options_.renderer();
    if (!renderer_) {
        return ExportError(export_strings::kGraphicsDeviceUnavailable);
    }
    if (auto error = renderer_->prepare(format.width, format.height)) {
        return ExportError(error->text);
    }
    if (request_.segments.empty()) {
        if (auto error = renderer_->prepareScene(state_->scene())) {
            return ExportError(
                export_strings::visualizerCannotDraw(sceneName(state_->scene()), error->text));
        }
        return std::nullopt;
    }
    std::set<int> ready;
    for (std::size_t i = 0; i < request_.segments.size(); ++i) {
        // The scene as the frames will draw it: a retired scene shows its replacement.
        RenderState drawn;
        drawn.setScene(request_.segments[i].scene);
        const int scene = drawn.scene();
        if (!ready.insert(scene).second) {
            continue;
        }
        if (auto error = renderer_->prepareScene(scene)) {
            return ExportError(
                export_strings::sectionCannotDraw(i + 1, sceneName(scene), error->text));
        }
    }
    return std::nullopt;
}

std::string ExportRun::sceneName(int scene) const {
    const auto& names = controller_.options_.sceneNames;
    if (scene >= 0 && static_cast<std::size_t>(scene) < names.size()) {
        return names[static_cast<std::size_t>(scene)];
    }
    return std::to_string(scene);
}

ExportStatus ExportRun::checkDuration(double seconds) const {
    if (!std::isfinite(seconds) || seconds <= 0.0) {
        return ExportError(export_strings::kDurationUnavailable);
    }
    if (seconds > kLongestSoundtrack) {
        return ExportError(export_strings::kDurationTooLong);
    }
    return std::nullopt;
}

void ExportRun::analysisDone(SoundtrackAnalyzer::Result result) {
    joinWorker();
    if (!result) {
        return fail(ExportError(result.error().message));
    }
    useAnalysis(std::move(result.value()));
}

void ExportRun::useAnalysis(std::shared_ptr<SoundtrackAnalyzer> analysis) {
    analyzer_ = std::move(analysis);
    // The song lasts as long as the samples its decoder gives, as the analysis and the Studio
    // timeline hear it: a container's stated length may count the encoder's priming and padding
    // (an MP3's header does) or be a guess from the bit rate, and would add silent frames.
    if (auto error = checkDuration(analyzer_->duration())) {
        return fail(*error);
    }
    duration_ = analyzer_->duration();
    if (cancelled()) {
        return fail(ExportError::cancellation());
    }
    prepare();
}

void ExportRun::prepare() {
    auto folder = WorkFolder::create(controller_.scratchDirectory());
    if (!folder) {
        return fail(folder.error());
    }
    folder_ = std::move(folder.value());

    const VideoFormat& format = request_.format;
    H264Settings settings;
    settings.format = format;
    settings.duration = duration_;
    // Without a soundtrack this file is the finished video.
    settings.faststart = !request_.soundtrack;
    settings.preset = controller_.options_.preset;
    settings.threads = controller_.options_.encoderThreads;
    auto writer = controller_.options_.videoWriter(folder_->path() / kFramesFile, settings);
    if (!writer) {
        return fail(writer.error());
    }
    try {
        encoder_ =
            std::make_unique<EncoderThread>(std::move(writer.value()), format.width, format.height);
    } catch (const std::system_error&) {
        return fail(ExportError(export_strings::kEncoderPoolUnavailable));
    }

    total_ = VideoFormat::totalFrames(duration_, format.fps);
    controller_.setTotalFrames(total_);
    looks_ = std::make_unique<SectionLooks>(request_.segments, request_.looks);
    speed_ = std::make_unique<RenderSpeed>(secondsOf(controller_.loop_.now()));
    frameStep();
}

void ExportRun::frameStep() {
    wait_.reset();
    if (frame_ >= total_) {
        return finishVideo();
    }
    if (cancelled()) {
        return fail(ExportError::cancellation());
    }
    auto buffer = encoder_->takeBuffer();
    if (!buffer) {
        // Every buffer is still with the encoder: wait for one, as long as it makes progress.
        if (auto error = encoder_->failure()) {
            return fail(*error);
        }
        const double now = secondsOf(controller_.loop_.now());
        if (!waitingSince_) {
            waitingSince_ = now;
        }
        const double limit =
            std::chrono::duration<double>(controller_.options_.encoderStallLimit).count();
        if (now - *waitingSince_ >= limit) {
            return fail(ExportError(export_strings::kEncoderTimedOut));
        }
        wait_ = controller_.loop_.singleShot(kPollInterval, [weak = weak_from_this()] {
            if (const auto self = weak.lock(); self && !self->ended_) {
                self->frameStep();
            }
        });
        return;
    }
    waitingSince_.reset();
    const std::int64_t index = frame_;
    if (auto error = renderFrame(index, *buffer)) {
        return fail(*error);
    }
    if (cancelled()) {
        return fail(ExportError::cancellation());
    }
    const double now = secondsOf(controller_.loop_.now());
    const bool last = index + 1 == total_;
    QImage preview;
    if (!previewed_ || last || now - lastPreview_ >= FramePreview::kInterval) {
        preview = FramePreview::of(*buffer);
        previewed_ = true;
        lastPreview_ = now;
    }
    encoder_->submit(std::move(*buffer), index);
    ++frame_;
    publishFrame(index, std::move(preview));
    // Give the loop back (the interface redraws, a cancel gets through) before the next frame.
    next([](ExportRun& run) { run.frameStep(); });
}

ExportStatus ExportRun::renderFrame(std::int64_t index, BgraFrame& frame) {
    const double start = 0.0;
    const double time = start + static_cast<double>(index) / request_.format.fps;
    if (const auto change = looks_->at(time)) {
        state_->setScene(change->scene);
        state_->apply(change->look);
    }
    if (SceneId(state_->scene()).isPreset()) {
        state_->audioPCM = analyzer_ ? analyzer_->pcm(time, kPcmFrames) : std::vector<float>{};
    }
    AudioFeatures features = AudioFeatures::silence();
    if (analyzer_) {
        auto computed = analyzer_->frame(time, start, start + duration_, kFeatureInterval);
        if (!computed) {
            return ExportError(computed.error().message);
        }
        features = computed.value();
    }
    if (auto error = renderer_->render(*state_, features, time, frame)) {
        return ExportError(error->text);
    }
    return std::nullopt;
}

void ExportRun::publishFrame(std::int64_t index, QImage preview) {
    controller_.beginFrameValues();
    const std::int64_t done = index + 1;
    controller_.setProgress(static_cast<double>(done) * kFrameProgress /
                            static_cast<double>(total_));
    controller_.setRenderedFrames(done);
    controller_.setStatus(export_strings::renderingFrame(done, total_));
    if (speed_->frameDone(done, secondsOf(controller_.loop_.now()))) {
        controller_.setFramesPerSecond(speed_->framesPerSecond());
    }
    controller_.setEstimatedSecondsRemaining(
        speed_->remaining(controller_.estimatedSecondsRemaining(), done, total_));
    if (!preview.isNull()) {
        controller_.setFramePreview(std::move(preview));
    }
    controller_.endFrameValues();
}

void ExportRun::finishVideo() {
    controller_.setEstimatedSecondsRemaining(std::nullopt);
    controller_.setStatus(export_strings::kFinishingVideo);
    encoder_->finish();
    videoFinished();
}

void ExportRun::videoFinished() {
    wait_.reset();
    if (auto error = encoder_->failure()) {
        return fail(*error);
    }
    if (!encoder_->finished()) {
        wait_ = controller_.loop_.singleShot(kPollInterval, [weak = weak_from_this()] {
            if (const auto self = weak.lock(); self && !self->ended_) {
                self->videoFinished();
            }
        });
        return;
    }
    encoder_.reset();
    if (cancelled()) {
        return fail(ExportError::cancellation());
    }
    if (!request_.soundtrack) {
        return moveIntoPlace(folder_->path() / kFramesFile);
    }
    controller_.setStatus(export_strings::kAddingSoundtrack);
    const MuxRequest mux{*request_.soundtrack, 0.0, duration_, folder_->path() / kFramesFile,
                         folder_->path() / kCompleteFile};
    // The mux hears of a cancel through its watch, which it shares rather than the run: a mux
    // given up on as stalled may come back after the run is gone.
    auto watch = std::make_shared<StallWatch>();
    muxWatch_ = watch;
    SoundtrackMuxer::Hooks hooks;
    hooks.initialProgress = controller_.progress();
    hooks.cancelled = [watch] { return watch->stopRequested(); };
    hooks.productive = [watch] { watch->progressed(); };
    hooks.progress = [weak = weak_from_this(), &loop = controller_.loop_](double value) {
        loop.post([weak, value] {
            if (const auto self = weak.lock(); self && !self->ended_) {
                self->controller_.setProgress(std::max(self->controller_.progress(), value));
            }
        });
    };
    inBackground<ExportStatus>(
        [mux, hooks, join = controller_.options_.muxSoundtrack] { return join(mux, hooks); },
        [](ExportRun& run, const ExportStatus& status) { run.muxDone(status); });
    watchMux();
}

void ExportRun::watchMux() {
    wait_ = controller_.loop_.singleShot(kMuxWatchInterval, [weak = weak_from_this()] {
        const auto self = weak.lock();
        if (!self || self->ended_) {
            return;
        }
        if (self->cancelled()) {
            self->muxWatch_->requestStop();
        }
        const auto limit = self->controller_.options_.muxStallLimit;
        if (self->muxWatch_->stalled(self->controller_.loop_.now(), limit)) {
            self->muxWatch_->requestStop();
            // A read or write that never returns cannot be waited for: the mux is left to end
            // on its own, into a work folder that is gone by then, and nothing reaches the
            // destination.
            self->worker_.detach();
            return self->fail(ExportError(export_strings::kSoundtrackTimedOut));
        }
        self->watchMux();
    });
}

void ExportRun::muxDone(ExportStatus status) {
    wait_.reset();
    joinWorker();
    if (status) {
        return fail(*status);
    }
    if (cancelled()) {
        return fail(ExportError::cancellation());
    }
    moveIntoPlace(folder_->path() / kCompleteFile);
}

void ExportRun::moveIntoPlace(const fs::path& result) {
    if (cancelled()) {
        return fail(ExportError::cancellation());
    }
    inBackground<ExportStatus>(
        [destination = destination_, result] { return destination.moveIntoPlace(result); },
        [result](ExportRun& run, const ExportStatus& status) { run.moved(status, result); });
}

void ExportRun::moved(ExportStatus status, fs::path result) {
    joinWorker();
    if (!status) {
        return succeed();
    }
    // The video is finished: keep it rather than delete it with the work folder.
    const auto kept = KeptVideos::keep(controller_.scratchDirectory(), result, destination_.path());
    if (!kept) {
        return fail(*status);
    }
    controller_.setKeptVideo(*kept);
    fail(ExportError(
        fileText(export_strings::kFinishedVideoKept.data(), status->message, kept->string())));
}

void ExportRun::succeed() {
    controller_.setProgress(1.0);
    controller_.setExportedURL(destination_.path());
    controller_.setSuccessfulSaveID(newUuidText());
    controller_.setStatus(export_strings::saved(destination_.path().filename().string()));
    end();
}

void ExportRun::fail(const ExportError& error) {
    if (ended_) {
        return;
    }
    controller_.setStatus(error.cancelled ? std::string(export_strings::kExportCancelled)
                                          : export_strings::exportFailed(error.message));
    end();
}

void ExportRun::abort() {
    if (ended_) {
        return;
    }
    aborted_ = true;
    // The workers see the flag; the analysis and a copy in progress finish first.
    if (muxWatch_) {
        muxWatch_->requestStop();
    }
    encoder_.reset();
    joinWorker();
    fail(ExportError::cancellation());
}

void ExportRun::end() {
    ended_ = true;
    controller_.runEnded();
    wait_.reset();
    // The encoder and the workers stop before their folder goes, so nothing writes into it later.
    encoder_.reset();
    if (muxWatch_) {
        muxWatch_->requestStop();
    }
    joinWorker();
    folder_.reset();
    renderer_.reset();
    // The run stays until the next one ends: it keeps no song that the window may drop meanwhile.
    analyzer_.reset();
    request_.analysis.reset();
    // The frames, the encoder's pictures and the renderer's read-backs were freed on several
    // threads, into allocator arenas that keep them for a next use the window never makes.
    returnFreedMemory();
    controller_.setIsExporting(false);
    controller_.setEstimatedSecondsRemaining(std::nullopt);
}

}  // namespace tess
