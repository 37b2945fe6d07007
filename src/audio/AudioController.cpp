/*
 * Plays one soundtrack at a time and turns its playhead into features for the visualizer. A
 * PreparedSoundtrack, opened by prepare or load, is installed: the output is configured and the
 * file is scheduled from frame 0, paused. Transport calls such as playPause, seek and playSection
 * reschedule segments on the output. Each scheduling bumps generation_, and the output's
 * completion is posted to the main loop with its token, so segmentFinished drops stale ones.
 * alive_ points at this, and closures hold it weakly, so none reaches a destroyed controller.
 * While playing, a repeating timer reads the player's sample time, turns it into seconds and asks
 * the analyzer for features, emitting visualizationUpdated.
 */
#include "audio/AudioController.h"

#include "audio/AudioStrings.h"
#include "audio/BundledSoundtrack.h"
#include "platform/MainLoop.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

namespace tess {
namespace {

namespace fs = std::filesystem;

// A segment is at most this many frames long (about 27 hours at 44.1 kHz).
constexpr std::int64_t kMaxSegmentFrames = 4'294'967'295;
// Progress at or above this counts as the end, so playing starts over from 0 rather than from the
// last sliver of the file.
constexpr double kRestartProgress = 0.9999;

QString text(const char* s) {
    return QString::fromUtf8(s);
}

QString prefixed(const char* prefix, const std::string& description) {
    return text(prefix) + QString::fromStdString(description);
}

// A frame index of the file for a fraction, limited before conversion.
std::int64_t clampedFrame(double value, std::int64_t length) {
    // The negated test also sends NaN to frame 0; anything past the last frame becomes length - 1,
    // and an empty file gives 0. In a 1000 frame file 2.7 gives 2 and 5000 gives 999.
    if (!(value > 0)) {
        return 0;
    }
    const double limit = static_cast<double>(std::max<std::int64_t>(0, length - 1));
    return static_cast<std::int64_t>(std::min(value, limit));
}

}  // namespace

AudioController::AudioController(MainLoop& loop, std::unique_ptr<AudioOutput> output,
                                 QObject* parent)
    : QObject(parent),
      loop_(loop),
      output_(std::move(output)),
      alive_(std::make_shared<AudioController*>(this)),
      title_(text(audio_strings::kNoSoundtrackTitle)),
      status_(text(audio_strings::kStatusChooseMusic)) {
    // The locator is a replaceable member; by default it finds the bundled song, and install and
    // loadDefaultSoundtrackIfNeeded both consult it.
    bundledSoundtrackLocator = [] { return BundledSoundtrack::url(); };
    output_->setGain(volume_);
}

AudioController::~AudioController() {
    // The timer goes first, so no tick runs while the controller is torn down.
    timer_.reset();
    alive_.reset();
    // Late completions find no controller; the output stops before its callbacks could run.
    output_->stopPlayer();
    output_->stop();
}

QString AudioController::selectedURLText() const {
    return selectedURL_ ? QString::fromStdString(selectedURL_->string()) : QString();
}

QVariant AudioController::previewSectionStartValue() const {
    return previewSectionStart_ ? QVariant(*previewSectionStart_) : QVariant();
}

void AudioController::setLoopEnabled(bool enabled) {
    if (loopEnabled_ != enabled) {
        loopEnabled_ = enabled;
        Q_EMIT loopEnabledChanged();
    }
}

void AudioController::setVolume(float volume) {
    // The stored volume keeps the raw value, but the gain is clamped, with NaN as 0: 1.4 plays at
    // gain 1.0 while volume still reads 1.4. NaN never equals itself, so setting NaN always emits.
    const bool changed = !(volume_ == volume);
    volume_ = volume;
    const float gain = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
    output_->setGain(gain);
    if (changed) {
        Q_EMIT volumeChanged();
    }
}

double AudioController::rate() const {
    // Rate is 0 without a file; the callers that divide by it check file_ first.
    return file_ ? file_->sampleRate() : 0.0;
}
std::int64_t AudioController::length() const {
    return file_ ? file_->frames() : 0;
}

// stop() and clear() -------------------------------------------------------------------------

void AudioController::silenceFeatures(bool keepMotionClock) {
    // Keeping the beat motion clock lets visuals tied to it hold their place after a song ends
    // instead of jumping back.
    const double motionClock = features_.beatMotionTime;
    features_ = AudioFeatures::silence();
    if (keepMotionClock) {
        features_.beatMotionTime = motionClock;
    }
}

void AudioController::stop() {
    // The new generation turns any completion already on its way for the old segment into a no-op.
    ++generation_;
    output_->stopPlayer();
    setIsPlaying(false);
    segmentStart_ = 0;
    setPreviewSection(std::nullopt, std::nullopt);
    progress = 0;
    playbackSeconds = 0;
    silenceFeatures(false);
    Q_EMIT visualizationUpdated();
}

void AudioController::clear() {
    // Stopping first means the old file gets no more completions before the file, analyzer and
    // access are released.
    stop();
    file_.reset();
    analyzer_.reset();
    setSelectedURL(std::nullopt);
    setTitle(text(audio_strings::kNoSoundtrackTitle));
    setDuration(0);
    soundtrackAccess_.reset();
    soundtrackBookmark.reset();
    output_->stop();
    setStatus(text(audio_strings::kStatusChooseMusic));
}

std::optional<SongSegmentation> AudioController::segmentPlan(std::int64_t beatsPerSection) {
    if (!analyzer_) {
        return std::nullopt;
    }
    // The count is clamped to 1 … INT_MAX before narrowing, so 0 or a negative count asks for 1
    // beat.
    const auto beats =
        std::clamp<std::int64_t>(beatsPerSection, 1, std::numeric_limits<int>::max());
    return analyzer_->segmentPlan(static_cast<int>(beats));
}

std::vector<float> AudioController::visualizationPCM(double time) {
    if (!analyzer_) {
        return {};
    }
    return analyzer_->pcm(time, 1024);
}

// The tick and feature publication ---------------------------------------------------------------

void AudioController::updateProgress(bool /*fromTimer*/) {
    if (!isPlaying_ || !file_) {
        return;
    }
    const auto sampleTime = output_->playerSampleTime();
    if (!sampleTime) {
        return;
    }
    const double r = rate();
    // Within a preview section the playhead stops one frame short of its end: an end of 10 s at
    // 44100 Hz gives an upper bound of about 9.99998 s.
    const double upper =
        previewSectionEnd_ ? std::max(0.0, *previewSectionEnd_ - 1.0 / r) : duration_;
    // The player's time counts from the segment's start, so segmentStart_ is added back, and
    // output latency is taken off so features match what is heard. At 44100 Hz, start 441000,
    // sample time 22050 and latency 0.02 s give 10.48 s.
    const double rendered =
        std::max(0.0, static_cast<double>(*sampleTime) / r - output_->outputLatencySeconds());
    const double seconds =
        std::min(std::max(0.0, static_cast<double>(segmentStart_) / r + rendered), upper);
    playbackSeconds = seconds;
    progress = duration_ > 0 ? seconds / duration_ : 0;
    analyze(static_cast<std::int64_t>(seconds * r));
}

void AudioController::analyze(std::int64_t frame) {
    if (file_ && analyzer_) {
        // A failed frame silences the features and shows the error in the status, but the tick
        // goes on, so the next frame tries again.
        const auto features =
            analyzer_->frame(static_cast<double>(frame) / rate(), 0, duration_, kTickInterval);
        if (features) {
            features_ = features.value();
        } else {
            silenceFeatures(false);
            setStatus(prefixed(audio_strings::kStatusAnalysisFailed, features.error().message));
        }
    }
    // Emitted even without a file, so views redraw after stop or clear.
    Q_EMIT visualizationUpdated();
}

// Scheduling ---------------------------------------------------------------------------------

bool AudioController::startPlaybackEngine() {
    // A failure leaves its message in the status and returns false; callers then return before
    // changing any state.
    if (output_->isRunning()) {
        return true;
    }
    if (const auto error = output_->start()) {
        setStatus(prefixed(audio_strings::kStatusPlaybackFailed, *error));
        return false;
    }
    return true;
}

void AudioController::schedule(std::int64_t start, bool playing, std::optional<std::int64_t> end) {
    if (!file_) {
        return;
    }
    if (playing && !startPlaybackEngine()) {
        return;
    }
    // A segment without an end is a full play, so any preview section ends here.
    if (!end) {
        setPreviewSection(std::nullopt, std::nullopt);
    }
    const std::uint64_t token = ++generation_;
    output_->stopPlayer();
    segmentStart_ = start;
    // Frames from start to the end, or to the file's end, capped at kMaxSegmentFrames; a start
    // past the end gives a negative count, raised to 0 below.
    const std::int64_t count = std::min(end.value_or(length()) - start, kMaxSegmentFrames);
    const CompletionContext context{token, start, end};
    std::weak_ptr<AudioController*> weak = alive_;
    // Only the weak pointer, the loop and the copied context go into the completion, since it runs
    // off the main thread.
    MainLoop* loop = &loop_;
    // Runs on an output thread: it only hands the report to the main thread.
    auto completion = [weak, loop, context] {
        loop->post([weak, context] {
            if (const auto self = weak.lock()) {
                (*self)->segmentFinished(context);
            }
        });
    };
    output_->schedule(file_, start, std::max<std::int64_t>(0, count), std::move(completion));
    // When not playing, the segment is only scheduled, so the player waits at the start frame
    // until play.
    if (playing) {
        output_->play();
    }
    // Besides the flag, this starts or stops the tick timer.
    setIsPlaying(playing);
}

void AudioController::segmentFinished(const CompletionContext& context) {
    if (context.token != generation_) {
        return;  // a stop or a newer scheduling replaced this segment
    }
    if (!context.end) {
        // A set onSoundtrackFinished handler wins over looping while playing: the song ends and
        // the handler runs last.
        auto handler = isPlaying_ ? onSoundtrackFinished : std::function<void()>();
        if (isPlaying_ && loopEnabled_ && !handler) {
            // schedule bumps the generation only once the engine check passes, so an unchanged
            // generation means nothing was scheduled.
            const std::uint64_t before = generation_;
            schedule(0, true);
            if (generation_ == before) {
                return;  // the engine failed; its status stays
            }
            progress = 0;
            playbackSeconds = 0;
            analyze(0);
            setStatus(text(audio_strings::kStatusLooping));
            return;
        }
        // The player has nothing left to play: it stops pacing until it plays again.
        output_->pause();
        setIsPlaying(false);
        // Progress 1 is past kRestartProgress, so the next play starts from 0.
        progress = 1;
        playbackSeconds = duration_;
        silenceFeatures(true);
        Q_EMIT visualizationUpdated();
        setStatus(text(audio_strings::kStatusEnded));
        if (handler) {
            handler();
        }
        return;
    }
    // A section that ends while paused stays at its end; while playing it loops.
    if (!isPlaying_) {
        return;
    }
    // Passing the end again keeps the preview section in place.
    const std::uint64_t before = generation_;
    schedule(context.start, true, context.end);
    if (generation_ == before) {
        return;
    }
    playbackSeconds = static_cast<double>(context.start) / rate();
    progress = duration_ > 0 ? playbackSeconds / duration_ : 0;
    analyze(context.start);
    setStatus(text(audio_strings::kStatusSectionLooping));
}

// Loading and installing -----------------------------------------------------------------------

bool AudioController::install(std::shared_ptr<const PreparedSoundtrack> soundtrack,
                              const std::optional<QString>& title) {
    if (!soundtrack || !soundtrack->file() || !soundtrack->analyzer()) {
        return false;
    }
    // The engine must run before anything changes: when it cannot start, the soundtrack that is
    // installed stays installed and playing, untouched.
    if (!output_->isRunning()) {
        if (const auto error = output_->start()) {
            setStatus(prefixed(audio_strings::kStatusCannotOpen, *error));
            return false;
        }
    }
    // Old playback stops before the new file and analyzer replace the old ones.
    stop();
    analyzer_ = soundtrack->analyzer();
    file_ = soundtrack->file();
    output_->configure(file_->sampleRate(), file_->channels());
    soundtrackAccess_ = soundtrack->access();
    // Both paths are made absolute and lexically normal, so "x/../song.flac" matches "song.flac";
    // symbolic links are not resolved.
    const auto builtIn = bundledSoundtrackLocator ? bundledSoundtrackLocator() : std::nullopt;
    if (builtIn && fs::absolute(*builtIn).lexically_normal() ==
                       fs::absolute(soundtrack->url()).lexically_normal()) {
        // A project names the built-in song by its identifier, never by a bookmark.
        soundtrackBookmark.reset();
    } else if (auto bookmark = soundtrackAccess_->readOnlyBookmark()) {
        soundtrackBookmark = std::move(*bookmark);
    } else {
        soundtrackBookmark.reset();
    }
    setSelectedURL(soundtrack->url());
    // Without a title the file's stem is used: "/music/Night Drive.flac" shows as "Night Drive".
    setTitle(title ? *title : QString::fromStdString(soundtrack->url().stem().string()));
    // Frames over rate give seconds: 441000 frames at 44100 Hz is 10 s.
    setDuration(static_cast<double>(length()) / rate());
    // Scheduled paused at frame 0, then analysed there, so the visuals show the song's opening
    // before it plays.
    schedule(0, false);
    analyze(0);
    // A song that lost its end plays what is there, and the status says what is missing.
    const std::string& problem = file_->readProblem();
    setStatus(problem.empty() ? text(audio_strings::kStatusReady)
                              : QString::fromStdString(problem));
    return true;
}

PreparedSoundtrack::Result AudioController::prepare(const fs::path& url,
                                                    const std::optional<Bookmark>& bookmark) {
    const fs::path location = SecurityScopedAccess::resolve(bookmark, url);
    auto prepared = PreparedSoundtrack::open(location);
    // The status shows why the file failed; the error goes back to the caller and nothing
    // installed changes.
    if (!prepared) {
        setStatus(prefixed(audio_strings::kStatusCannotOpen, prepared.error().message));
    }
    return prepared;
}

bool AudioController::load(const fs::path& url, const std::optional<Bookmark>& bookmark) {
    auto prepared = prepare(url, bookmark);
    if (!prepared) {
        return false;
    }
    // install can still refuse when the output engine cannot start.
    return install(std::move(*prepared));
}

bool AudioController::loadDefaultSoundtrackIfNeeded() {
    // Only the first call tries the built-in song; later calls only report whether a soundtrack is
    // selected, so it is not loaded again after clear.
    if (attemptedDefaultSoundtrack_) {
        return selectedURL_.has_value();
    }
    attemptedDefaultSoundtrack_ = true;
    if (selectedURL_) {
        return true;
    }
    const auto song = bundledSoundtrackLocator ? bundledSoundtrackLocator() : std::nullopt;
    if (!song) {
        return false;
    }
    return load(*song, std::nullopt);
}

// A new PreparedSoundtrack sharing the installed URL, access, file and analyzer, ready to install
// again; null when any of them is missing.
std::shared_ptr<const PreparedSoundtrack> AudioController::retainedSoundtrack() const {
    if (!selectedURL_ || !soundtrackAccess_ || !file_ || !analyzer_) {
        return nullptr;
    }
    return std::make_shared<const PreparedSoundtrack>(*selectedURL_, soundtrackAccess_, file_,
                                                      analyzer_);
}

// Transport ---------------------------------------------------------------------------------

void AudioController::playPause() {
    if (!file_) {
        return;
    }
    // The engine is started only on the way from paused to playing.
    if (!isPlaying_ && !startPlaybackEngine()) {
        return;
    }
    if (isPlaying_) {
        // Reading the playhead just before pausing leaves progress where the sound stopped, for
        // resume and seek.
        updateProgress(false);
        output_->pause();
        setIsPlaying(false);
        setStatus(text(audio_strings::kStatusPaused));
        return;
    }
    if (progress >= kRestartProgress) {
        schedule(0, true);
    } else {
        // After a section preview, seek drops the section and reschedules a full play from the
        // current progress, so playing goes on past the section's end.
        if (previewSectionStart_) {
            seek(progress);
        }
        output_->play();
        setIsPlaying(true);
    }
    setStatus(text(audio_strings::kStatusPlaying));
}

void AudioController::pause() {
    if (isPlaying_) {
        playPause();
    }
}

void AudioController::playFullSoundtrack() {
    if (!file_) {
        return;
    }
    // Seeking always drops a preview section; at the end it restarts from 0.
    seek(progress >= kRestartProgress ? 0.0 : progress);
    if (!isPlaying_) {
        playPause();
    }
}

void AudioController::seek(double fraction) {
    if (!file_) {
        return;
    }
    // NaN becomes 0; in a 1000 frame file, 0.5 gives frame 500 and 1.0 gives 1000, clamped to 999.
    const double clamped = std::isnan(fraction) ? 0.0 : std::clamp(fraction, 0.0, 1.0);
    seekFrame(clampedFrame(clamped * static_cast<double>(length()), length()));
}

void AudioController::seekFrame(std::int64_t frame) {
    if (!file_) {
        return;
    }
    // The play state stays: a playing song keeps playing from the new frame.
    setPreviewSection(std::nullopt, std::nullopt);
    schedule(frame, isPlaying_);
    progress = static_cast<double>(frame) / static_cast<double>(length());
    playbackSeconds = static_cast<double>(frame) / rate();
    analyze(frame);
}

void AudioController::seekToSection(double start) {
    // NaN, infinities, negative starts and starts at or past the duration are all ignored.
    if (!file_ || !std::isfinite(start) || start < 0 || !(start < duration_)) {
        return;
    }
    seekFrame(sectionStartFrame(start, rate(), length()));
}

bool AudioController::validSection(double start, double end) const {
    // The end may pass the duration by 1 ms to absorb rounding in section times.
    return file_ && std::isfinite(start) && std::isfinite(end) && start >= 0 && start < end &&
           end <= duration_ + 0.001;
}

void AudioController::selectSection(double start, double end) {
    if (!validSection(start, end)) {
        return;
    }
    // While playing, the new section loops from its start; while paused, only the playhead moves
    // there.
    if (isPlaying_) {
        playSection(start, end, true);
    } else {
        seekToSection(start);
    }
}

void AudioController::playSection(double start, double end, bool restart) {
    if (!validSection(start, end)) {
        return;
    }
    // The same section again while playing pauses; restart plays it from the top instead.
    if (!restart && isPlaying_ && previewSectionStart_ == start) {
        playPause();
        return;
    }
    const std::int64_t startFrame = sectionStartFrame(start, rate(), length());
    const std::int64_t endFrame = sectionEndFrame(end, rate(), length());
    // A section shorter than a frame gives startFrame ≥ endFrame and changes nothing.
    if (startFrame >= endFrame) {
        return;
    }
    // Set before scheduling, so updateProgress caps the playhead at the section's end.
    setPreviewSection(start, end);
    progress = static_cast<double>(startFrame) / static_cast<double>(length());
    playbackSeconds = static_cast<double>(startFrame) / rate();
    analyze(startFrame);
    const std::uint64_t before = generation_;
    schedule(startFrame, true, endFrame);
    if (generation_ != before) {
        setStatus(text(audio_strings::kStatusSectionLooping));
    }
}

// Start 0 maps to frame 0 exactly; otherwise 0.5 s at 44100 Hz, product 22050, gives 22051.
std::int64_t AudioController::sectionStartFrame(double start, double rate, std::int64_t length) {
    if (start == 0) {
        return 0;
    }
    // The first whole frame strictly after start × rate.
    const double product = start * rate;
    const double above =
        std::ceil(std::nextafter(product, std::numeric_limits<double>::infinity()));
    return clampedFrame(above, length);
}

std::int64_t AudioController::sectionEndFrame(double end, double rate, std::int64_t length) {
    // The product is truncated and capped at length: 2 s at 44100 Hz gives 88200, so section 0.5–2
    // s covers frames 22051 to 88200.
    const double product = end * rate;
    if (!(product > 0)) {
        return 0;
    }
    return static_cast<std::int64_t>(std::min(product, static_cast<double>(length)));
}

// Published setters ------------------------------------------------------------------------------

void AudioController::setSelectedURL(std::optional<fs::path> url) {
    // Each published setter emits only on a real change.
    if (selectedURL_ != url) {
        selectedURL_ = std::move(url);
        Q_EMIT selectedURLChanged();
    }
}

void AudioController::setTitle(const QString& title) {
    if (title_ != title) {
        title_ = title;
        Q_EMIT titleChanged();
    }
}

void AudioController::setDuration(double duration) {
    if (duration_ != duration) {
        duration_ = duration;
        Q_EMIT durationChanged();
    }
}

void AudioController::setIsPlaying(bool playing) {
    // The tick reads a moving playhead; while nothing plays it would find the same instant.
    if (!playing) {
        // Stopping drops the timer; starting makes one only when none exists, so repeated starts
        // keep a single timer, which holds the controller weakly.
        timer_.reset();
    } else if (!timer_) {
        std::weak_ptr<AudioController*> weak = alive_;
        timer_ = loop_.repeating(std::chrono::duration_cast<MainLoop::Clock::duration>(
                                     std::chrono::duration<double>(kTickInterval)),
                                 [weak] {
                                     if (const auto self = weak.lock()) {
                                         (*self)->updateProgress(true);
                                     }
                                 });
    }
    if (isPlaying_ != playing) {
        isPlaying_ = playing;
        Q_EMIT isPlayingChanged();
    }
}

void AudioController::setStatus(const QString& status) {
    if (status_ != status) {
        status_ = status;
        Q_EMIT statusChanged();
    }
}

void AudioController::setPreviewSection(std::optional<double> start, std::optional<double> end) {
    // The end is stored quietly; only the start has a change signal.
    previewSectionEnd_ = end;
    if (previewSectionStart_ != start) {
        previewSectionStart_ = start;
        Q_EMIT previewSectionStartChanged();
    }
}

}  // namespace tess
