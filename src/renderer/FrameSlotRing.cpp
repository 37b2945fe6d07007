/*
 * Keeps the frames in flight as fences in submission order. tryAcquire drops finished fences from
 * the front before it compares the count with the capacity, and submitted appends one fence per
 * frame.
 */
#include "renderer/FrameSlotRing.h"

#include <algorithm>

namespace tess {

FrameSlotRing::FrameSlotRing(FenceSource& fences, int capacity)
    : fences_(fences), capacity_(std::max(capacity, 1)) {}

FrameSlotRing::~FrameSlotRing() {
    // Fences still pending are released without waiting.
    for (const auto fence : pending_) {
        fences_.release(fence);
    }
}

void FrameSlotRing::reclaim() {
    // Frames finish in submission order, so the oldest fence decides first.
    while (!pending_.empty() && fences_.signalled(pending_.front())) {
        fences_.release(pending_.front());
        pending_.pop_front();
    }
}

bool FrameSlotRing::tryAcquire() {
    reclaim();
    return inFlight() < capacity_;
}

void FrameSlotRing::submitted() {
    pending_.push_back(fences_.insert());
}

}  // namespace tess
