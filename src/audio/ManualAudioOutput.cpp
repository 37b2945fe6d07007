/*
 * A hand-clocked AudioOutput. schedule() stores one segment and its completion, and play() and
 * pause() decide whether advance() moves the frame counter that playerSampleTime() reports. A
 * completion fires at most once: from advance(), once the frames rendered past the segment's count
 * reach the latency in frames, or from stopPlayer(). Counters of schedulings and completions let
 * tests check how often each happened.
 */
#include "audio/ManualAudioOutput.h"

#include <algorithm>
#include <cmath>

namespace tess {

std::optional<std::string> ManualAudioOutput::start() {
    if (startError_) {
        return startError_;
    }
    running_ = true;
    return std::nullopt;
}

void ManualAudioOutput::configure(double sampleRate, int channels) {
    sampleRate_ = sampleRate;
    channels_ = channels;
}

void ManualAudioOutput::schedule(std::shared_ptr<const PcmStore> store, std::int64_t start,
                                 std::int64_t count, Completion completion) {
    store_ = std::move(store);
    segmentStart_ = start;
    segmentCount_ = count;
    // A new segment restarts the count of frames heard past its end; rendered_ is not reset here,
    // only by stopPlayer().
    heardAfterEnd_ = 0;
    completion_ = std::move(completion);
    ++scheduleCount_;
}

void ManualAudioOutput::play() {
    playing_ = true;
    startedSinceStop_ = true;
}

void ManualAudioOutput::stopPlayer() {
    playing_ = false;
    startedSinceStop_ = false;
    rendered_ = 0;
    complete();
    store_.reset();
}

std::optional<std::int64_t> ManualAudioOutput::playerSampleTime() const {
    if (!running_ || !startedSinceStop_) {
        return std::nullopt;
    }
    return rendered_;
}

void ManualAudioOutput::advance(std::int64_t frames) {
    if (!running_ || !playing_ || frames <= 0) {
        return;
    }
    // The player's time runs on while playing, also past the end of its segment.
    const std::int64_t before = rendered_;
    rendered_ += frames;
    if (!completion_) {
        return;
    }
    // Only the frames of this step that lie beyond the segment count. With count 100, going from
    // 90 to 130 adds 30, and then going from 130 to 150 adds 20.
    const std::int64_t pastEnd = rendered_ - std::max(before, segmentCount_);
    if (rendered_ >= segmentCount_) {
        heardAfterEnd_ += std::max<std::int64_t>(0, pastEnd);
        // Latency is rounded up to whole frames. For example, 0.01 s at 44100 Hz waits 441 frames
        // past the end, and zero latency fires as soon as the end is reached.
        const auto latencyFrames = static_cast<std::int64_t>(std::ceil(latency_ * sampleRate_));
        if (heardAfterEnd_ >= latencyFrames) {
            complete();
        }
    }
}

void ManualAudioOutput::complete() {
    if (!completion_) {
        return;
    }
    // The member is cleared before the call, so a completion that stops the player or schedules
    // again cannot fire itself a second time or lose the new one.
    auto completion = std::move(completion_);
    completion_ = nullptr;
    ++completionCount_;
    completion();
}

}  // namespace tess
