#include "audio/NullAudioOutput.h"

#include <chrono>
#include <vector>

namespace tess {

NullAudioOutput::~NullAudioOutput() {
    stop();
}

std::optional<std::string> NullAudioOutput::start() {
    if (running_.exchange(true)) {
        return std::nullopt;
    }
    thread_ = std::thread([this] { run(); });
    return std::nullopt;
}

void NullAudioOutput::stop() {
    if (!running_.exchange(false)) {
        return;
    }
    if (thread_.joinable()) {
        thread_.join();
    }
}

void NullAudioOutput::configure(double sampleRate, int channels) {
    core_.configure(sampleRate, channels);
    // Rendering at the soundtrack's own rate: nothing to convert. Set between renders, which
    // the pacing thread only reads at the start of each round.
    core_.setDeviceFormat(sampleRate, 2);
}

void NullAudioOutput::schedule(std::shared_ptr<const PcmStore> store, std::int64_t start,
                               std::int64_t count, Completion completion) {
    core_.schedule(std::move(store), start, count, std::move(completion));
}

std::optional<std::int64_t> NullAudioOutput::playerSampleTime() const {
    if (!running_.load()) {
        return std::nullopt;
    }
    return core_.sampleTime();
}

void NullAudioOutput::run() {
    using Clock = std::chrono::steady_clock;
    const auto origin = Clock::now();
    auto seconds = [&] { return std::chrono::duration<double>(Clock::now() - origin).count(); };
    std::vector<float> sink(static_cast<std::size_t>(PlayerCore::kBlockFrames) * 2);
    double renderedUntil = seconds();
    while (running_.load()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const double now = seconds();
        const double rate = core_.deviceRate();
        auto frames = static_cast<std::int64_t>((now - renderedUntil) * rate);
        while (frames > 0) {
            const std::int64_t n = std::min(frames, PlayerCore::kBlockFrames);
            core_.render(sink.data(), n, renderedUntil);
            renderedUntil += static_cast<double>(n) / rate;
            frames -= n;
        }
        core_.serviceCompletions(now);
    }
}

}  // namespace tess
