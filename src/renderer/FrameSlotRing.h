#pragma once

#include <cstdint>
#include <deque>

namespace tess {

// Where the ring gets its fences: GL sync objects in the renderer, a fake in tests.
class FenceSource {
public:
    using Fence = std::uintptr_t;
    virtual ~FenceSource() = default;
    // A fence after the commands issued so far.
    virtual Fence insert() = 0;
    // Whether the GPU has passed the fence; never waits.
    virtual bool signalled(Fence fence) = 0;
    virtual void release(Fence fence) = 0;
};

// At most `capacity` frames in flight. A frame takes a slot without waiting; when every slot is
// still busy on the GPU the frame is skipped, so the main thread never blocks on the GPU.
class FrameSlotRing {
public:
    explicit FrameSlotRing(FenceSource& fences, int capacity = 3);
    ~FrameSlotRing();
    FrameSlotRing(const FrameSlotRing&) = delete;
    FrameSlotRing& operator=(const FrameSlotRing&) = delete;

    // Frees the slots whose frames finished; true when a slot is free for a new frame.
    bool tryAcquire();
    // Marks the slot taken by the frame just submitted as in flight until its fence signals.
    void submitted();
    int inFlight() const { return static_cast<int>(pending_.size()); }
    int capacity() const { return capacity_; }

private:
    void reclaim();

    FenceSource& fences_;
    int capacity_;
    std::deque<FenceSource::Fence> pending_;
};

}  // namespace tess
