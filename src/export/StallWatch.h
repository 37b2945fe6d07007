#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>

namespace tess {

// Watches a worker that may stop moving without returning (a mux whose reads or writes hang on a
// dead network folder): the worker counts its steps and asks whether to stop; the main thread
// looks now and then, tells how long the count has stood still, and can tell the worker to stop.
// Shared between the two; the worker's side is lock-free.
class StallWatch {
public:
    using Clock = std::chrono::steady_clock;

    // The worker's side.
    void progressed() { steps_.fetch_add(1, std::memory_order_relaxed); }
    bool stopRequested() const { return stop_.load(std::memory_order_relaxed); }

    // The watcher's side: true once the count has not moved for `limit` up to `now`, counted
    // from the first look.
    bool stalled(Clock::time_point now, Clock::duration limit);
    void requestStop() { stop_.store(true, std::memory_order_relaxed); }

private:
    std::atomic<std::uint64_t> steps_ = 0;
    std::atomic<bool> stop_ = false;
    std::uint64_t seen_ = 0;
    std::optional<Clock::time_point> since_;
};

}  // namespace tess
