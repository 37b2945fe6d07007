#pragma once

#include "audio/AudioOutput.h"
#include "audio/PlayerCore.h"

#include <atomic>
#include <thread>

namespace tess {

// An output without a device: a thread consumes the segment in real time, so the position, the
// features and the end of the song behave as they would with sound. Used when no output device
// exists.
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
    void play() override { core_.play(); }
    void pause() override { core_.pause(); }
    void stopPlayer() override { core_.stopPlayer(); }
    std::optional<std::int64_t> playerSampleTime() const override;
    double outputLatencySeconds() const override { return 0; }
    void setGain(float gain) override { core_.setGain(gain); }

private:
    void run();

    PlayerCore core_;
    std::atomic<bool> running_{false};
    std::thread thread_;
};

}  // namespace tess
