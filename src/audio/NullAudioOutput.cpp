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
    {
        // Under the lock, so the thread cannot miss it between its check and its wait.
        const std::lock_guard lock(mutex_);
        if (!running_.exchange(false)) {
            return;
        }
    }
    changed_.notify_all();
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

void NullAudioOutput::play() {
    core_.play();
    setPlaying(true);
}

void NullAudioOutput::pause() {
    core_.pause();
    setPlaying(false);
}

void NullAudioOutput::stopPlayer() {
    core_.stopPlayer();
    setPlaying(false);
}

void NullAudioOutput::setPlaying(bool playing) {
    {
        const std::lock_guard lock(mutex_);
        playing_ = playing;
    }
    changed_.notify_all();
}

std::optional<std::int64_t> NullAudioOutput::playerSampleTime() const {
    if (!running_.load()) {
        return std::nullopt;
    }
    return core_.sampleTime();
}

void NullAudioOutput::run() {
    using Clock = std::chrono::steady_clock;
    constexpr auto kRound = std::chrono::milliseconds(5);
    const auto origin = Clock::now();
    auto seconds = [&] { return std::chrono::duration<double>(Clock::now() - origin).count(); };
    std::vector<float> sink(static_cast<std::size_t>(PlayerCore::kBlockFrames) * 2);
    double renderedUntil = seconds();
    std::unique_lock lock(mutex_);
    while (running_.load()) {
        if (!playing_) {
            // Nothing plays, so nothing is consumed: sleep until the player plays. The time
            // slept is not played afterwards.
            changed_.wait(lock, [this] { return playing_ || !running_.load(); });
            renderedUntil = seconds();
            continue;
        }
        changed_.wait_for(lock, kRound, [this] { return !running_.load(); });
        lock.unlock();
        ++rounds_;
        const double now = seconds();
        const double rate = core_.deviceRate();
        auto frames = static_cast<std::int64_t>((now - renderedUntil) * rate);
        while (frames > 0) {
            const std::int64_t n = std::min(frames, PlayerCore::kBlockFrames);
            core_.render(sink.data(), n, renderedUntil);
            renderedUntil += static_cast<double>(n) / rate;
            frames -= n;
        }
        // A completion posts to the main thread, which may be waiting for the lock right now.
        core_.serviceCompletions(now);
        lock.lock();
    }
}

}  // namespace tess
