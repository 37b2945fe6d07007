// Radio's playback: entering and leaving Radio, choosing, preparing and installing songs, skipping
// songs that fail, and preparing the following song while the current one plays.

#include "radio/RadioAudio.h"
#include "radio/RadioController.h"
#include "radio/RadioControllerTasks.h"
#include "radio/RadioModeStrings.h"
#include "radio/RadioSongSource.h"
#include "radiolibrary/RadioError.h"
#include "radiolibrary/RadioFailure.h"

#include <QPointer>

#include <algorithm>
#include <cmath>
#include <utility>

namespace tess {

namespace s = radio_mode_strings;

namespace {

// Gives the position of the first match: in {4, 7, 9}, 7 is at 1. Returns nullopt when the value
// is absent.
std::optional<std::size_t> positionOf(const std::vector<int>& list, int value) {
    const auto found = std::find(list.begin(), list.end(), value);
    if (found == list.end()) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(found - list.begin());
}

}  // namespace

// On first entry the user's soundtrack is recorded in snapshot_ for leave() to restore, and
// Radio's own volume is applied. Each call re-registers next() as the end-of-song handler. An
// eligible index is loaded directly; otherwise the queue picks the song after currentIndex_.
void RadioController::start(std::optional<int> index) {
    if (!canStart() || !hasAudio()) {
        return;
    }
    if (!isActive_) {
        hasRadioAudio_ = false;
        auto snapshot = std::make_unique<Snapshot>();
        snapshot->prepared = audio_->retainedSoundtrack();
        snapshot->url = audio_->selectedURL();
        snapshot->bookmark = audio_->soundtrackBookmark();
        snapshot->progress = audio_->progress();
        snapshot->title = audio_->title();
        snapshot->loop = audio_->loopEnabled();
        snapshot->volume = audio_->volume();
        snapshot_ = std::move(snapshot);
        setActive(true);
        audio_->setVolume(volume_);
    }
    wantsPlayback_ = true;
    audio_->setOnSoundtrackFinished([self = QPointer<RadioController>(this)] {
        if (self) {
            self->next();
        }
    });
    const auto eligible = eligibleTrackIndices();
    if (index && positionOf(eligible, *index)) {
        loadTrack(*index);
        return;
    }
    if (const auto queued = queuedTrack(currentIndex_)) {
        loadTrack(*queued);
    }
}

// The queue works on positions within the eligible list, not on catalog indices. Both directions
// are converted: with eligible {2, 5, 8}, after = 5 becomes position 1; unshuffled, the queue
// returns 2, which maps to index 8.
std::optional<int> RadioController::queuedTrack(std::optional<int> after) {
    const auto eligible = eligibleTrackIndices();
    std::optional<int> current;
    if (after) {
        if (const auto position = positionOf(eligible, *after)) {
            current = static_cast<int>(*position);
        }
    }
    const auto next = queue_.next(static_cast<int>(eligible.size()), current, shuffle_, random());
    if (!next || *next < 0 || *next >= static_cast<int>(eligible.size())) {
        return std::nullopt;
    }
    return eligible[static_cast<std::size_t>(*next)];
}

// The song already chosen and prepared ahead is preferred. Otherwise the queue picks after the
// song being requested or, failing that, the one installed.
void RadioController::next() {
    if (!isActive_) {
        return;
    }
    const auto before = revision_;
    if (upcomingIndex_) {
        loadTrack(*upcomingIndex_);
    } else if (const auto queued = queuedTrack(requestedIndex_ ? requestedIndex_ : currentIndex_)) {
        loadTrack(*queued);
    }
    // Nothing could be started (the selection has no song left): say so rather than keep showing
    // the song that just ended.
    if (revision_ == before && !isLoading_) {
        setStatus(QString::fromUtf8(s::kNothingLeft));
    }
}

void RadioController::cancelTask() {
    if (task_) {
        task_->cancel();
        task_.reset();
    }
}

// The task copies the tracks, the catalog address and the eligible list, so catalog changes during
// preparation do not reach it. A finished ahead result for this index is reused. An unsettled
// ahead preparation is taken out of prefetch_ with exchange, so the discardPrefetch below does not
// cancel the job the task is about to share.
void RadioController::loadTrack(int index) {
    if (!hasAudio() || !catalog_ || !catalogURL_) {
        return;
    }
    auto eligible = eligibleTrackIndices();
    if (!positionOf(eligible, index) || index >= static_cast<int>(catalog_->tracks.size())) {
        return;
    }
    auto task = std::make_shared<SongTask>();
    task->tracks = catalog_->tracks;
    task->catalogURL = *catalogURL_;
    task->eligible = std::move(eligible);
    std::shared_ptr<AheadSong> ahead;
    if (preparedNext_ && preparedNext_->first == index) {
        task->prefetched = preparedNext_->second;
    } else if (prefetch_ && prefetch_->song == index && !prefetch_->settled) {
        // The song is being prepared ahead: wait for that work rather than start it over.
        ahead = std::exchange(prefetch_, nullptr);
    }
    // The old task and the ahead work are cancelled before renew() issues the new token, so their
    // late callbacks fail current(token).
    cancelTask();
    discardPrefetch();
    task->token = renew();
    requestedIndex_ = index;
    audio_->pause();
    setLoading(true);
    const auto& track = task->tracks[static_cast<std::size_t>(index)];
    setStatus(QString::fromUtf8(s::kPreparingPrefix) + QString::fromStdString(track.title) +
              QString::fromUtf8(s::kEllipsis));
    // When the task shares the ahead job, cancelling task_ also stops that preparation.
    task->job = ahead ? ahead->job : std::make_shared<Job>();
    task_ = task->job;
    if (ahead) {
        awaitAhead(task, index, ahead);
        return;
    }
    attemptSong(task, index, true);
}

// The song is marked as tried, so skipping after a failure does not prepare it again. settle in
// prepareNextTrack calls the stored callback.
void RadioController::awaitAhead(const std::shared_ptr<SongTask>& task, int song,
                                 const std::shared_ptr<AheadSong>& ahead) {
    task->tried.insert(song);
    const QPointer<RadioController> self(this);
    ahead->waiting = [self, task, song](SongOutcome outcome) {
        if (self) {
            self->songSettled(task, song, std::move(outcome));
        }
    };
}

void RadioController::songSettled(const std::shared_ptr<SongTask>& task, int song,
                                  SongOutcome outcome) {
    if (!outcome) {
        songFailed(task, song, outcome.error());
        return;
    }
    songPrepared(task, song, std::move(outcome).value());
}

// A prefetched result serves only the first attempt; a skip to another song after it prepares that
// song afresh.
void RadioController::attemptSong(std::shared_ptr<SongTask> task, int song, bool first) {
    task->tried.insert(song);
    const QPointer<RadioController> self(this);
    if (first && task->prefetched) {
        // Installed on the next turn of the loop, like any other result.
        parts_.loop.post([self, task, song] {
            if (self) {
                self->songPrepared(task, song, task->prefetched);
            }
        });
        return;
    }
    const auto& track = task->tracks[static_cast<std::size_t>(song)];
    // The waiting priority is for a song the listener is waiting on; prepareNextTrack uses the
    // ahead priority.
    prepareSong(task->job, track, task->catalogURL, SongPreparer::Priority::waiting, task->token,
                [self, task, song](SongOutcome outcome) {
                    self->songSettled(task, song, std::move(outcome));
                });
}

// Preparation has two stages: the library supplies a local file, then the preparer decodes it.
// Each request is handed to job->waitFor, so cancelling the job reaches whichever stage is
// running. wanted() drops results when the controller is gone, the job is cancelled, or a given
// token is no longer current; in those cases done is never called. Ahead preparation passes no
// token.
void RadioController::prepareSong(const std::shared_ptr<Job>& job, const RadioTrack& track,
                                  const QUrl& catalogURL, SongPreparer::Priority priority,
                                  std::optional<std::uint64_t> token,
                                  std::function<void(SongOutcome)> done) {
    const QPointer<RadioController> self(this);
    const auto wanted = [self, job, token] {
        return self && !job->isCancelled() && (!token || self->current(*token));
    };
    job->waitFor(parts_.library.localAudio(
        track, catalogURL, [self, job, priority, wanted, done](RadioResult<QUrl> local) {
            if (!wanted()) {
                return;
            }
            if (!local) {
                done(Unexpected(QString::fromStdString(describe(local.error()))));
                return;
            }
            job->waitFor(self->parts_.preparer.prepare(
                localPath(*local), priority, [wanted, done](PreparedSoundtrack::Result prepared) {
                    if (!wanted()) {
                        return;
                    }
                    if (!prepared) {
                        done(Unexpected(QString::fromStdString(prepared.error().description())));
                        return;
                    }
                    done(std::move(prepared).value());
                }));
        }));
}

void RadioController::songPrepared(const std::shared_ptr<SongTask>& task, int song,
                                   std::shared_ptr<const PreparedSoundtrack> prepared) {
    // Stale or cancelled results are dropped here, so a late callback cannot replace the song that
    // is installed.
    if (task->job->isCancelled() || !current(task->token) || !isActive_ || !hasAudio()) {
        return;
    }
    const std::optional<int> previousScene =
        hasRadioAudio_ ? std::optional<int>(visualizer_.scene()) : std::nullopt;
    const auto& track = task->tracks[static_cast<std::size_t>(song)];
    // The install announces the new song's first instant; the old song's plan must not answer it.
    segments_.clear();
    // A failed install is handled like a failed preparation, so skipping to the next song
    // continues.
    if (!audio_->install(std::move(prepared), QString::fromStdString(track.title))) {
        songFailed(task, song, QString::fromUtf8(RadioError::download().description()));
        return;
    }
    hasRadioAudio_ = true;
    setCurrentIndex(song);
    requestedIndex_.reset();
    setLoading(false);
    segments_.clear();
    playedVisualizers_.clear();
    setSceneTitle({});
    rebuildVisuals(false, previousScene);
    Q_EMIT soundtrackInstalled();
    setStatus(QString::fromStdString(track.title) + QString::fromUtf8(s::kSeparator) +
              QString::fromStdString(track.genre));
    if (wantsPlayback_) {
        audio_->playFullSoundtrack();
    }
    // task_ may already belong to a newer task; only this task's own job is cleared.
    if (task_ == task->job) {
        task_.reset();
    }
    // The following song starts preparing while this one plays.
    prepareNextTrack(song, task->tracks, task->catalogURL);
}

// The next song tried is the one after the failed song in the task's eligible order, wrapping
// around. With eligible {3, 6, 9}, a failed 9 gives position (2 + 1) % 3 = 0, so song 3 is tried.
// The attempts stop once that song was already tried.
void RadioController::songFailed(const std::shared_ptr<SongTask>& task, int song,
                                 const QString& reason) {
    if (task->job->isCancelled() || !current(task->token)) {
        return;
    }
    const auto& track = task->tracks[static_cast<std::size_t>(song)];
    setStatus(QString::fromUtf8(s::kSkippingPrefix) + QString::fromStdString(track.title) +
              QStringLiteral(": ") + reason);
    const auto& eligible = task->eligible;
    const auto position = positionOf(eligible, song);
    if (position && !eligible.empty()) {
        const int candidate = eligible[(*position + 1) % eligible.size()];
        if (task->tried.count(candidate) == 0) {
            attemptSong(task, candidate, false);
            return;
        }
    }
    // Every eligible song failed; whatever was installed before stays, paused.
    setLoading(false);
    requestedIndex_.reset();
    wantsPlayback_ = false;
    if (task_ == task->job) {
        task_.reset();
    }
    // The last failure stays in view: with one song, or one cause for all, it is the reason.
    setStatus(QString::fromUtf8(RadioError::allUnavailable().description()) +
              QString::fromUtf8(s::kLastTriedPrefix) + QString::fromStdString(track.title) +
              QString::fromUtf8(s::kLastTriedSeparator) + reason);
}

// Choosing the song consumes a pick from the queue. The revision at this moment is captured, and a
// result that arrives after the revision changes is discarded.
void RadioController::prepareNextTrack(int after, const std::vector<RadioTrack>& tracks,
                                       const QUrl& catalogURL) {
    const auto chosen = queuedTrack(after);
    if (!chosen || *chosen >= static_cast<int>(tracks.size())) {
        return;
    }
    upcomingIndex_ = chosen;
    const auto token = revision_;
    auto ahead = std::make_shared<AheadSong>();
    ahead->song = *chosen;
    prefetch_ = ahead;
    const QPointer<RadioController> self(this);
    // How the preparation ended goes to the task that waits for it, if one does; a song prepared
    // while nobody waits is kept for the next skip.
    const auto settle = [self, ahead, token](AheadSong::Outcome outcome) {
        // settled makes loadTrack stop adopting this preparation. A failure with nobody waiting is
        // dropped; upcomingIndex_ still names the song, so next() then prepares it afresh.
        ahead->settled = true;
        if (ahead->waiting) {
            ahead->waiting(std::move(outcome));
            return;
        }
        if (outcome && self->current(token)) {
            self->preparedNext_ = std::make_pair(ahead->song, std::move(outcome).value());
        }
    };
    prepareSong(ahead->job, tracks[static_cast<std::size_t>(ahead->song)], catalogURL,
                SongPreparer::Priority::ahead, std::nullopt, settle);
}

// The ahead job is cancelled and every trace of the upcoming song is cleared.
void RadioController::discardPrefetch() {
    if (prefetch_) {
        prefetch_->job->cancel();
        prefetch_.reset();
    }
    upcomingIndex_.reset();
    preparedNext_.reset();
}

// renew() comes last, so results from any work already running count as stale.
void RadioController::stopAllWork() {
    if (personalImportTask_) {
        personalImportTask_->cancel();
        personalImportTask_.reset();
    }
    cancelTask();
    discardPrefetch();
    renew();
}

// During a load only the intent flips; songPrepared reads wantsPlayback_ to decide whether to
// play. After a toggle, wantsPlayback_ follows what the audio actually does. With no Radio song
// installed yet, this starts one.
void RadioController::togglePlayback() {
    if (!isActive_ || !hasAudio()) {
        return;
    }
    if (isLoading_) {
        wantsPlayback_ = !wantsPlayback_;
        setStatus(QString::fromUtf8(wantsPlayback_ ? s::kPreparingNext : s::kNextStartsPaused));
        return;
    }
    if (hasRadioAudio_) {
        if (audio_->isPlaying()) {
            audio_->pause();
        } else {
            audio_->playFullSoundtrack();
        }
        wantsPlayback_ = audio_->isPlaying();
        return;
    }
    start(currentIndex_);
}

void RadioController::pause() {
    wantsPlayback_ = false;
    if (hasAudio()) {
        audio_->pause();
    }
    // Pausing during a load cancels it and renews the token, so the song being prepared never
    // installs.
    if (!isLoading_) {
        return;
    }
    cancelTask();
    renew();
    setLoading(false);
    requestedIndex_.reset();
    setStatus(QString::fromUtf8(s::kRadioPaused));
}

void RadioController::seek(double fraction) {
    // NaN and infinite fractions are refused, as are seeks while nothing of Radio is installed or
    // a song is loading.
    if (!isActive_ || !hasRadioAudio_ || isLoading_ || !std::isfinite(fraction) || !hasAudio()) {
        return;
    }
    audio_->seek(fraction);
    follow(audio_->playbackSeconds());
}

// Work is stopped even when Radio is not active. The snapshot comes back as the retained prepared
// soundtrack if there was one; otherwise the file is reloaded from its address, or the audio is
// cleared when there was none. The old position is restored only when the install or load
// succeeds.
void RadioController::leave() {
    stopAllWork();
    setCatalogLoading(false);
    setLoading(false);
    requestedIndex_.reset();
    if (!isActive_ || !hasAudio()) {
        return;
    }
    audio_->setOnSoundtrackFinished(nullptr);
    audio_->pause();
    setActive(false);
    if (const auto snapshot = std::move(snapshot_)) {
        if (snapshot->prepared) {
            if (audio_->install(snapshot->prepared, snapshot->title)) {
                audio_->seek(snapshot->progress);
            }
        } else if (!snapshot->url) {
            audio_->clear();
        } else if (audio_->load(*snapshot->url, snapshot->bookmark)) {
            audio_->seek(snapshot->progress);
        }
        audio_->setLoopEnabled(snapshot->loop);
        audio_->setVolume(snapshot->volume);
        Q_EMIT soundtrackInstalled();
    }
    snapshot_.reset();
    segments_.clear();
    hasRadioAudio_ = false;
    setStatus(QString::fromUtf8(s::kRadioStopped));
}

// Unlike leave(), this stops the audio and discards the snapshot instead of restoring the user's
// soundtrack.
void RadioController::shutdown() {
    stopAllWork();
    if (hasAudio()) {
        audio_->setOnSoundtrackFinished(nullptr);
        audio_->stop();
    }
    setActive(false);
    setLoading(false);
    setCatalogLoading(false);
    requestedIndex_.reset();
    snapshot_.reset();
    segments_.clear();
    hasRadioAudio_ = false;
}

}  // namespace tess
