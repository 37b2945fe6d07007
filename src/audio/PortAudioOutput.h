#pragma once

#include "audio/AudioOutput.h"
#include "audio/PlayerCore.h"

#include <atomic>
#include <thread>

namespace tess {

// Sound through PortAudio's default output device, in callback mode. The stream opens at the
// soundtrack's rate when the device takes it, else at the device's own rate with the player
// converting; the position is corrected by the stream's output latency, and a segment reports
// its end when its last frame reaches the device's output.
class PortAudioOutput final : public AudioOutput {
public:
    // Initialises PortAudio; nothing when it has no output device that opens.
    static std::unique_ptr<PortAudioOutput> create();
    ~PortAudioOutput() override;

    std::optional<std::string> start() override;
    bool isRunning() const override { return stream_ != nullptr; }
    void stop() override;
    void configure(double sampleRate, int channels) override;
    void schedule(std::shared_ptr<const PcmStore> store, std::int64_t start, std::int64_t count,
                  Completion completion) override;
    void play() override { core_.play(); }
    void pause() override { core_.pause(); }
    void stopPlayer() override { core_.stopPlayer(); }
    std::optional<std::int64_t> playerSampleTime() const override;
    double outputLatencySeconds() const override { return latency_; }
    void setGain(float gain) override { core_.setGain(gain); }

    // The stream's real-time callback; timeInfo is PortAudio's PaStreamCallbackTimeInfo.
    static int callback(const void* input, void* output, unsigned long frames, const void* timeInfo,
                        unsigned long flags, void* self);

private:
    PortAudioOutput() = default;

    PlayerCore core_;
    double sourceRate_ = 44100;
    void* stream_ = nullptr;
    double latency_ = 0;
    std::atomic<bool> serviceRunning_{false};
    std::thread service_;
};

}  // namespace tess
