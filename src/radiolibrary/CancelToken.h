#pragma once

#include <atomic>
#include <memory>

namespace tess {

// The caller's wish to give up a radio library request. Set from the main thread, read by the
// library's worker at every point where the work may stop.
class CancelToken {
public:
    void cancel() { cancelled_.store(true, std::memory_order_relaxed); }
    bool isCancelled() const { return cancelled_.load(std::memory_order_relaxed); }

private:
    std::atomic<bool> cancelled_{false};
};

using CancelTokenPtr = std::shared_ptr<CancelToken>;

}  // namespace tess
