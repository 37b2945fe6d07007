#pragma once

#include "audio/AudioOutput.h"
#include "audio/PlayerCore.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace tess {

// An output without a device: a thread consumes the segment in real time, so the position, the
// features and the end of the song behave as they would with sound. Used when no output device
// exists. While the player does not play, the thread sleeps until it does: a paused or idle
// application costs nothing here.
class NullAudioOutput final : public AudioOutput {
public:
    NullAudioOutput() = default;
    ~NullAudioOutput() override;

    std::optional<std::string> start() override;
    bool isRunning() const override { return running_.load(); }
    void stop() override;
    void configure(double sampleRate, int channels) override;
    void schedule(std::shared_ptr<const PcmStore> store, std::int64_t start, std::int64_t count,
                  Completion completion) override;
    void play() override;
    void pause() override;
    void stopPlayer() override;
    std::optional<std::int64_t> playerSampleTime() const override;
    double outputLatencySeconds() const override { return 0; }
    void setGain(float gain) override { core_.setGain(gain); }

    // Rounds of the pacing thread since the output was made: each renders what real time has
    // consumed since the last one.
    std::uint64_t rounds() const { return rounds_.load(); }

private:
    void run();
    void setPlaying(bool playing);

    PlayerCore core_;
    std::atomic<bool> running_{false};
    std::atomic<std::uint64_t> rounds_{0};
    std::mutex mutex_;
    std::condition_variable changed_;
    bool playing_ = false;  // under mutex_
    std::thread thread_;
};

}  // namespace tess
