#include "audio/PlayerCore.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <thread>

namespace tess {

PlayerCore::PlayerCore()
    : scratch_(static_cast<std::size_t>(kBlockFrames * kMaxStep + 4) * kMaxChannels, 0.0f) {}

void PlayerCore::configure(double sourceRate, int sourceChannels) {
    sourceRate_.store(sourceRate, std::memory_order_relaxed);
    sourceChannels_.store(sourceChannels, std::memory_order_relaxed);
}

void PlayerCore::setDeviceFormat(double deviceRate, int deviceChannels) {
    deviceRate_.store(deviceRate, std::memory_order_relaxed);
    deviceChannels_.store(std::max(1, deviceChannels), std::memory_order_relaxed);
}

void PlayerCore::schedule(std::shared_ptr<const PcmStore> store, std::int64_t start,
                          std::int64_t count, AudioOutput::Completion completion) {
    constexpr std::uint64_t kIdMask = (std::uint64_t{1} << (64 - kFrameBits)) - 1;
    std::uint64_t id = nextId_++ & kIdMask;
    if (id == 0) {
        id = nextId_++ & kIdMask;
    }
    seq_.fetch_add(1, std::memory_order_acq_rel);
    store_.store(store.get(), std::memory_order_relaxed);
    start_.store(start, std::memory_order_relaxed);
    count_.store(count, std::memory_order_relaxed);
    id_.store(id, std::memory_order_relaxed);
    seq_.fetch_add(1, std::memory_order_acq_rel);
    auto released = std::move(previous_);
    previous_ = std::move(current_);
    current_ = std::move(store);
    if (released) {
        // Only a render that began before the last two schedulings could still read it.
        const std::uint32_t renders = renders_.load(std::memory_order_acquire);
        while ((renders & 1u) != 0 && renders_.load(std::memory_order_acquire) == renders) {
            std::this_thread::yield();
        }
        released.reset();
    }
    std::lock_guard lock(completionMutex_);
    completionId_ = id_.load(std::memory_order_relaxed);
    completion_ = std::move(completion);
}

void PlayerCore::play() {
    startedSinceStop_ = true;
    playing_.store(true, std::memory_order_release);
}

void PlayerCore::pause() {
    playing_.store(false, std::memory_order_release);
}

void PlayerCore::stopPlayer() {
    playing_.store(false, std::memory_order_release);
    startedSinceStop_ = false;
    seq_.fetch_add(1, std::memory_order_acq_rel);
    store_.store(nullptr, std::memory_order_relaxed);
    id_.store(0, std::memory_order_relaxed);
    seq_.fetch_add(1, std::memory_order_acq_rel);
    fireCompletion(0);
}

std::optional<std::int64_t> PlayerCore::sampleTime() const {
    if (!startedSinceStop_) {
        return std::nullopt;
    }
    const std::uint64_t progress = progress_.load(std::memory_order_acquire);
    if ((progress >> kFrameBits) != id_.load(std::memory_order_relaxed)) {
        return 0;  // the real-time thread has not reached the new segment yet
    }
    return static_cast<std::int64_t>(progress & kFrameMask);
}

void PlayerCore::render(float* out, std::int64_t frames, double dacTime) noexcept {
    struct Marker {
        std::atomic<std::uint32_t>& renders;
        explicit Marker(std::atomic<std::uint32_t>& r) : renders(r) {
            renders.fetch_add(1, std::memory_order_acq_rel);
        }
        ~Marker() { renders.fetch_add(1, std::memory_order_acq_rel); }
    } marker(renders_);
    const int outChannels = deviceChannels_.load(std::memory_order_relaxed);
    std::memset(out, 0, static_cast<std::size_t>(frames * outChannels) * sizeof(float));

    const std::uint32_t seqBefore = seq_.load(std::memory_order_acquire);
    const PcmStore* store = store_.load(std::memory_order_relaxed);
    const std::int64_t start = start_.load(std::memory_order_relaxed);
    const std::int64_t count = count_.load(std::memory_order_relaxed);
    const std::uint64_t id = id_.load(std::memory_order_relaxed);
    const double sourceRate = sourceRate_.load(std::memory_order_relaxed);
    const int channels = sourceChannels_.load(std::memory_order_relaxed);
    if ((seqBefore & 1u) != 0 || seq_.load(std::memory_order_acquire) != seqBefore) {
        return;  // a scheduling is under way: silence for this block
    }
    if (id != rtId_) {
        rtId_ = id;
        rtPosition_ = 0;
        progress_.store(id << kFrameBits, std::memory_order_release);
    }
    if (store == nullptr || id == 0 || !playing_.load(std::memory_order_acquire)) {
        return;
    }
    const double deviceRate = deviceRate_.load(std::memory_order_relaxed);
    const double step = sourceRate / deviceRate;
    if (channels <= 0 || channels > kMaxChannels || !(step > 0) || step > kMaxStep) {
        return;
    }
    const float gain = gain_.load(std::memory_order_relaxed);
    const auto c = static_cast<std::size_t>(channels);
    const std::size_t right = channels >= 2 ? 1 : 0;
    const bool sameRate = sourceRate == deviceRate;
    auto markEnded = [&](std::int64_t framesBeforeEnd) {
        if (endedId_.load(std::memory_order_relaxed) != id) {
            endDacTime_.store(dacTime + static_cast<double>(framesBeforeEnd) / deviceRate,
                              std::memory_order_relaxed);
            endedId_.store(id, std::memory_order_release);
        }
    };

    for (std::int64_t done = 0; done < frames;) {
        const std::int64_t n = std::min(kBlockFrames, frames - done);
        const auto first = static_cast<std::int64_t>(rtPosition_);
        const std::int64_t remaining = count - first;
        if (remaining <= 0) {
            markEnded(done);
            break;
        }
        // Source frames this block reads, one more for interpolation.
        const std::int64_t want =
            sameRate ? std::min(n, remaining)
                     : std::min(static_cast<std::int64_t>(std::ceil(n * step)) + 2, remaining);
        const std::int64_t got = store->read(start + first, want, scratch_.data());
        float* o = out + static_cast<std::size_t>(done * outChannels);
        std::int64_t produced = 0;
        double position = rtPosition_;
        for (; produced < n; ++produced) {
            const double local = position - static_cast<double>(first);
            const auto k = static_cast<std::int64_t>(local);
            if (first + k >= count || k >= got) {
                break;
            }
            float left, rightValue;
            const float* a = scratch_.data() + static_cast<std::size_t>(k) * c;
            if (sameRate || k + 1 >= got) {
                left = a[0];
                rightValue = a[right];
            } else {
                const float f = static_cast<float>(local - static_cast<double>(k));
                const float* b = a + c;
                left = a[0] + (b[0] - a[0]) * f;
                rightValue = a[right] + (b[right] - a[right]) * f;
            }
            float* frame = o + produced * outChannels;
            frame[0] = left * gain;
            if (outChannels > 1) {
                frame[1] = rightValue * gain;
            }
            position += sameRate ? 1.0 : step;
        }
        rtPosition_ = position;
        const auto rendered = std::min(static_cast<std::int64_t>(rtPosition_), count);
        progress_.store((id << kFrameBits) | static_cast<std::uint64_t>(rendered),
                        std::memory_order_release);
        done += produced;
        if (rendered >= count || produced < n) {
            markEnded(done);
            break;
        }
    }
}

void PlayerCore::serviceCompletions(double now) {
    const std::uint64_t ended = endedId_.load(std::memory_order_acquire);
    if (ended == 0 || now < endDacTime_.load(std::memory_order_relaxed)) {
        return;
    }
    fireCompletion(ended);
}

void PlayerCore::fireCompletion(std::uint64_t onlyId) {
    AudioOutput::Completion completion;
    {
        std::lock_guard lock(completionMutex_);
        if (!completion_ || (onlyId != 0 && completionId_ != onlyId)) {
            return;
        }
        completion = std::move(completion_);
        completion_ = nullptr;
    }
    completion();
}

}  // namespace tess
