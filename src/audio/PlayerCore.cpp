/*
 * Shares one scheduled segment between the controlling thread and a real-time render thread,
 * without locks on the render path. schedule() and stopPlayer() write the segment fields inside a
 * sequence counter that is odd while they write. render() reads the fields through readSegment()
 * and renders silence when it catches a write. render() publishes progress as the segment id in
 * the high bits and the frame count in the low bits, and at the end records when the last frame
 * reaches the device. serviceCompletions() fires the completion once that time has passed. A
 * render counter, odd while render() runs, tells schedule() when a replaced store can be freed.
 */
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
    // Ids live in the bits above the frame count in progress_, so they are masked to that width.
    // Zero is skipped because id 0 means no segment to mixFor, serviceCompletions and
    // fireCompletion.
    constexpr std::uint64_t kIdMask = (std::uint64_t{1} << (64 - kFrameBits)) - 1;
    std::uint64_t id = nextId_++ & kIdMask;
    if (id == 0) {
        id = nextId_++ & kIdMask;
    }
    // The sequence is odd while the fields change. readSegment() drops any read that saw an odd
    // value or a change, so a render never mixes the fields of two segments.
    seq_.fetch_add(1, std::memory_order_acq_rel);
    store_.store(store.get(), std::memory_order_relaxed);
    start_.store(start, std::memory_order_relaxed);
    count_.store(count, std::memory_order_relaxed);
    id_.store(id, std::memory_order_relaxed);
    seq_.fetch_add(1, std::memory_order_acq_rel);
    // The current and previous stores stay alive, so a render that read the previous segment just
    // before this call can finish with it.
    auto released = std::move(previous_);
    previous_ = std::move(current_);
    current_ = std::move(store);
    if (released) {
        // Only a render that began before the last two schedulings could still read it.
        const std::uint32_t renders = renders_.load(std::memory_order_acquire);
        // Waits only while the render that was running at the load is still running. An even count
        // means none was running, and any change means that render ended.
        while ((renders & 1u) != 0 && renders_.load(std::memory_order_acquire) == renders) {
            std::this_thread::yield();
        }
        released.reset();
    }
    // The completion is tagged with this segment's id, so the recorded end of an older segment
    // cannot fire it.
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
    // Clears the segment under the same sequence protocol; id 0 makes mixFor render silence.
    // fireCompletion(0) fires any pending completion regardless of its id.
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
    // The progress still belongs to an older segment until render() first sees the new id.
    if ((progress >> kFrameBits) != id_.load(std::memory_order_relaxed)) {
        return 0;  // the real-time thread has not reached the new segment yet
    }
    return static_cast<std::int64_t>(progress & kFrameMask);
}

namespace {

// Keeps the render counter odd while a render runs, so a scheduling knows when a store it
// replaced can no longer be read.
class RenderMark {
public:
    explicit RenderMark(std::atomic<std::uint32_t>& renders) : renders_(renders) {
        renders_.fetch_add(1, std::memory_order_acq_rel);
    }
    ~RenderMark() { renders_.fetch_add(1, std::memory_order_acq_rel); }
    RenderMark(const RenderMark&) = delete;
    RenderMark& operator=(const RenderMark&) = delete;

private:
    std::atomic<std::uint32_t>& renders_;
};

}  // namespace

void PlayerCore::render(float* out, std::int64_t frames, double dacTime) noexcept {
    const RenderMark mark(renders_);
    const int outChannels = deviceChannels_.load(std::memory_order_relaxed);
    // Zeroed first, so every early return below leaves silence.
    std::memset(out, 0, static_cast<std::size_t>(frames * outChannels) * sizeof(float));
    const auto segment = readSegment();
    if (!segment) {
        return;  // a scheduling is under way: silence for this block
    }
    // Runs before mixFor can return, so a newly scheduled segment resets position and progress
    // even while paused.
    followSegment(segment->id);
    const auto mix = mixFor(*segment, outChannels);
    if (!mix) {
        return;
    }
    for (std::int64_t done = 0; done < frames;) {
        const Block block =
            renderBlock(*segment, *mix, out + static_cast<std::size_t>(done * outChannels),
                        std::min(kBlockFrames, frames - done));
        done += block.produced;
        if (block.ended) {
            // The block's start time plus the device frames produced. A block starting at 10.0 s
            // that ends after 441 frames at 44100 Hz records 10.01 s.
            markEnded(segment->id, dacTime + static_cast<double>(done) / mix->deviceRate);
            break;
        }
    }
}

std::optional<PlayerCore::Segment> PlayerCore::readSegment() const noexcept {
    const std::uint32_t seqBefore = seq_.load(std::memory_order_acquire);
    const Segment segment{store_.load(std::memory_order_relaxed),
                          start_.load(std::memory_order_relaxed),
                          count_.load(std::memory_order_relaxed),
                          id_.load(std::memory_order_relaxed),
                          sourceRate_.load(std::memory_order_relaxed),
                          sourceChannels_.load(std::memory_order_relaxed)};
    // An odd sequence, or one that moved during the loads, means a writer was active and the
    // copied fields may be torn.
    if ((seqBefore & 1u) != 0 || seq_.load(std::memory_order_acquire) != seqBefore) {
        return std::nullopt;
    }
    return segment;
}

void PlayerCore::followSegment(std::uint64_t id) noexcept {
    if (id == rtId_) {
        return;
    }
    rtId_ = id;
    rtPosition_ = 0;
    progress_.store(id << kFrameBits, std::memory_order_release);
}

std::optional<PlayerCore::Mix> PlayerCore::mixFor(const Segment& segment,
                                                  int outChannels) const noexcept {
    if (segment.store == nullptr || segment.id == 0 || !playing_.load(std::memory_order_acquire)) {
        return std::nullopt;
    }
    const double deviceRate = deviceRate_.load(std::memory_order_relaxed);
    // Source frames per device frame: 48000 Hz played at 44100 Hz steps about 1.088. A NaN,
    // non-positive or over-kMaxStep step renders silence.
    const double step = segment.sourceRate / deviceRate;
    if (segment.channels <= 0 || segment.channels > kMaxChannels || !(step > 0) ||
        step > kMaxStep) {
        return std::nullopt;
    }
    // Mono sources feed both sides from channel 0; sources with more than two channels play only
    // their first two.
    return Mix{deviceRate,
               step,
               segment.sourceRate == deviceRate,
               gain_.load(std::memory_order_relaxed),
               static_cast<std::size_t>(segment.channels),
               std::size_t{segment.channels >= 2 ? 1U : 0U},
               outChannels};
}

PlayerCore::Block PlayerCore::renderBlock(const Segment& segment, const Mix& mix, float* out,
                                          std::int64_t frames) noexcept {
    const auto first = static_cast<std::int64_t>(rtPosition_);
    const std::int64_t remaining = segment.count - first;
    if (remaining <= 0) {
        return {0, true};
    }
    // Source frames this block reads, one more for interpolation.
    const std::int64_t want =
        mix.sameRate
            ? std::min(frames, remaining)
            : std::min(static_cast<std::int64_t>(std::ceil(frames * mix.step)) + 2, remaining);
    const std::int64_t got = segment.store->read(segment.start + first, want, scratch_.data());
    std::int64_t produced = 0;
    double position = rtPosition_;
    for (; produced < frames; ++produced) {
        const double local = position - static_cast<double>(first);
        const auto k = static_cast<std::int64_t>(local);
        // Stops at the segment's end or where the store returned fewer frames than asked.
        if (first + k >= segment.count || k >= got) {
            break;
        }
        float left, right;
        const float* a = scratch_.data() + static_cast<std::size_t>(k) * mix.channels;
        // The last frame read has no partner, so it is held rather than interpolated.
        if (mix.sameRate || k + 1 >= got) {
            left = a[0];
            right = a[mix.right];
        } else {
            const float f = static_cast<float>(local - static_cast<double>(k));
            const float* b = a + mix.channels;
            left = a[0] + (b[0] - a[0]) * f;
            right = a[mix.right] + (b[mix.right] - a[mix.right]) * f;
        }
        float* frame = out + produced * mix.outChannels;
        frame[0] = left * mix.gain;
        if (mix.outChannels > 1) {
            frame[1] = right * mix.gain;
        }
        position += mix.sameRate ? 1.0 : mix.step;
    }
    // The position stays fractional across blocks, so resampling keeps its phase from one block to
    // the next.
    rtPosition_ = position;
    const auto rendered = std::min(static_cast<std::int64_t>(rtPosition_), segment.count);
    progress_.store((segment.id << kFrameBits) | static_cast<std::uint64_t>(rendered),
                    std::memory_order_release);
    // Ended when the count is reached or the store ran out before the block was full.
    return {produced, rendered >= segment.count || produced < frames};
}

void PlayerCore::markEnded(std::uint64_t id, double endDacTime) noexcept {
    // Only the first end of each id is recorded, so later silent renders cannot push its end time
    // back.
    if (endedId_.load(std::memory_order_relaxed) != id) {
        endDacTime_.store(endDacTime, std::memory_order_relaxed);
        // Released after the time is stored, so serviceCompletions' acquire load of the id also
        // sees that time.
        endedId_.store(id, std::memory_order_release);
    }
}

void PlayerCore::serviceCompletions(double now) {
    const std::uint64_t ended = endedId_.load(std::memory_order_acquire);
    // Waits until the clock passes the moment the last frame reaches the device.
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
    // Called outside the lock, so a completion that schedules again can take completionMutex_
    // without deadlocking.
    completion();
}

}  // namespace tess
