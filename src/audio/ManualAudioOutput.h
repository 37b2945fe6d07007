#pragma once

#include "audio/AudioOutput.h"

#include <vector>

namespace tess {

// An output whose clock tests move by hand: advance() renders frames as a device would, and a
// segment's completion fires once its last frame plus the latency have passed.
class ManualAudioOutput final : public AudioOutput {
public:
    std::optional<std::string> start() override;
    bool isRunning() const override { return running_; }
    void stop() override { running_ = false; }
    void configure(double sampleRate, int channels) override;
    void schedule(std::shared_ptr<const PcmStore> store, std::int64_t start, std::int64_t count,
                  Completion completion) override;
    void play() override;
    void pause() override { playing_ = false; }
    void stopPlayer() override;
    std::optional<std::int64_t> playerSampleTime() const override;
    double outputLatencySeconds() const override { return latency_; }
    void setGain(float gain) override { gain_ = gain; }

    // Renders `frames` frames of the soundtrack's rate while running and playing.
    void advance(std::int64_t frames);

    // What the next start() reports; nothing lets it succeed.
    void failNextStarts(std::optional<std::string> error) { startError_ = std::move(error); }
    void setLatency(double seconds) { latency_ = seconds; }

    bool isPlayerPlaying() const { return playing_; }
    bool hasSegment() const { return static_cast<bool>(completion_); }
    std::int64_t segmentStart() const { return segmentStart_; }
    std::int64_t segmentCount() const { return segmentCount_; }
    float gain() const { return gain_; }
    double sampleRate() const { return sampleRate_; }
    int channels() const { return channels_; }
    int scheduleCount() const { return scheduleCount_; }
    int completionCount() const { return completionCount_; }

private:
    void complete();

    bool running_ = false;
    bool playing_ = false;
    bool startedSinceStop_ = false;
    std::optional<std::string> startError_;
    double latency_ = 0;
    float gain_ = 1;
    double sampleRate_ = 44100;
    int channels_ = 2;
    std::shared_ptr<const PcmStore> store_;
    std::int64_t segmentStart_ = 0;
    std::int64_t segmentCount_ = 0;
    std::int64_t rendered_ = 0;
    std::int64_t heardAfterEnd_ = 0;
    Completion completion_;
    int scheduleCount_ = 0;
    int completionCount_ = 0;
};

}  // namespace tess
