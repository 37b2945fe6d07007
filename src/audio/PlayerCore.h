#pragma once

#include "audio/AudioOutput.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace tess {

// The player shared by the device outputs: the main thread schedules, plays and stops; the
// output's real-time thread renders with render(), which never allocates, locks, waits or does
// I/O; a service thread of the output reports finished segments with serviceCompletions().
//
// The segment reaches the real-time thread through atomics under a sequence counter; a render
// that catches a change half-way plays silence for that block. A store stays alive for one more
// scheduling than it is used, and is released only once no render that could still read it runs.
class PlayerCore {
public:
    // Device frames rendered per inner step; bounds the scratch memory.
    static constexpr std::int64_t kBlockFrames = 1024;
    // Largest source rate ÷ device rate and channel count that can be played.
    static constexpr int kMaxStep = 16;
    static constexpr int kMaxChannels = 32;

    PlayerCore();

    // Main thread ----------------------------------------------------------------------------
    void configure(double sourceRate, int sourceChannels);
    // The device's format; set while no render runs (before the stream starts).
    void setDeviceFormat(double deviceRate, int deviceChannels);
    void schedule(std::shared_ptr<const PcmStore> store, std::int64_t start, std::int64_t count,
                  AudioOutput::Completion completion);
    void play();
    void pause();
    void stopPlayer();
    std::optional<std::int64_t> sampleTime() const;
    void setGain(float gain) { gain_.store(gain, std::memory_order_relaxed); }
    double deviceRate() const { return deviceRate_.load(std::memory_order_relaxed); }

    // Real-time thread -----------------------------------------------------------------------
    // Fills `frames` interleaved device frames; dacTime is when the first of them is heard, in
    // the clock that serviceCompletions() receives.
    void render(float* out, std::int64_t frames, double dacTime) noexcept;

    // Service thread -------------------------------------------------------------------------
    // Reports the current segment when its last frame has been heard by `now`.
    void serviceCompletions(double now);

private:
    // The published segment as one render reads it.
    struct Segment {
        const PcmStore* store;
        std::int64_t start;
        std::int64_t count;
        std::uint64_t id;
        double sourceRate;
        int channels;
    };
    // How the segment's frames become device frames in one render.
    struct Mix {
        double deviceRate;
        double step;  // source frames per device frame
        bool sameRate;
        float gain;
        std::size_t channels;  // of the source
        std::size_t right;     // the source channel heard on the right
        int outChannels;
    };
    // Device frames one block rendered, and whether the segment's last frame was among them.
    struct Block {
        std::int64_t produced;
        bool ended;
    };

    // Render stages, on the real-time thread.
    std::optional<Segment> readSegment() const noexcept;
    void followSegment(std::uint64_t id) noexcept;
    std::optional<Mix> mixFor(const Segment& segment, int outChannels) const noexcept;
    Block renderBlock(const Segment& segment, const Mix& mix, float* out,
                      std::int64_t frames) noexcept;
    void markEnded(std::uint64_t id, double endDacTime) noexcept;

    void fireCompletion(std::uint64_t onlyId);

    static constexpr int kFrameBits = 40;
    static constexpr std::uint64_t kFrameMask = (std::uint64_t{1} << kFrameBits) - 1;

    // Published segment (written by the main thread under seq_).
    std::atomic<std::uint32_t> seq_{0};
    std::atomic<const PcmStore*> store_{nullptr};
    std::atomic<std::int64_t> start_{0};
    std::atomic<std::int64_t> count_{0};
    std::atomic<std::uint64_t> id_{0};
    std::atomic<double> sourceRate_{44100};
    std::atomic<int> sourceChannels_{2};
    std::atomic<bool> playing_{false};
    std::atomic<float> gain_{1};
    std::atomic<double> deviceRate_{44100};
    std::atomic<int> deviceChannels_{2};

    // Written by the real-time thread: odd while a render runs.
    std::atomic<std::uint32_t> renders_{0};
    std::atomic<std::uint64_t> progress_{0};  // segment id (upper bits) | frames rendered
    std::atomic<std::uint64_t> endedId_{0};
    std::atomic<double> endDacTime_{0};

    // Real-time thread only.
    std::uint64_t rtId_ = 0;
    double rtPosition_ = 0;
    std::vector<float> scratch_;

    // Main thread.
    bool startedSinceStop_ = false;
    std::uint64_t nextId_ = 1;
    std::shared_ptr<const PcmStore> current_;
    std::shared_ptr<const PcmStore> previous_;

    std::mutex completionMutex_;  // never taken by the real-time thread
    std::uint64_t completionId_ = 0;
    AudioOutput::Completion completion_;
};

}  // namespace tess
