/*
 * Times how long the worker's step count has stood still.
 */
#include "export/StallWatch.h"

namespace tess {

bool StallWatch::stalled(Clock::time_point now, Clock::duration limit) {
    const std::uint64_t steps = steps_.load(std::memory_order_relaxed);
    // The first look, or any new step, restarts the timer.
    if (!since_ || steps != seen_) {
        seen_ = steps;
        since_ = now;
        return false;
    }
    return now - *since_ >= limit;
}

}  // namespace tess
