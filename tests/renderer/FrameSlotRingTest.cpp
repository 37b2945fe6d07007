/*
 * Tests FrameSlotRing against a fake fence source that the test finishes by hand, raising
 * finishedUpTo as a GPU would. Each test acquires a slot with tryAcquire, then calls submitted,
 * and checks how many frames stay in flight and which fences remain live in the fake.
 */
#include <gtest/gtest.h>

#include <set>

#include "renderer/FrameSlotRing.h"

namespace tess {
namespace {

// Fences the test finishes by hand, as the GPU would.
class FakeFences : public FenceSource {
public:
    // Fences count up from 1, so the single threshold finishedUpTo marks every earlier fence
    // signalled.
    Fence insert() override {
        live.insert(++next);
        return next;
    }
    bool signalled(Fence fence) override { return fence <= finishedUpTo; }
    void release(Fence fence) override {
        // An erase count other than one means a fence was released twice or never inserted.
        EXPECT_EQ(live.erase(fence), 1U) << "released twice or unknown";
    }

    Fence next = 0;
    Fence finishedUpTo = 0;
    std::set<Fence> live;
};

TEST(FrameSlotRing, AtMostThreeFramesInFlightAndSkipsWhenBusy) {
    FakeFences fences;
    FrameSlotRing ring(fences);
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(ring.tryAcquire());
        ring.submitted();
    }
    EXPECT_EQ(ring.inFlight(), 3);
    EXPECT_FALSE(ring.tryAcquire());  // all busy: skip, don't wait
    // Only the first frame finishes: three in flight become two, and its fence is released.
    fences.finishedUpTo = 1;
    EXPECT_TRUE(ring.tryAcquire());
    EXPECT_EQ(ring.inFlight(), 2);
    EXPECT_EQ(fences.live.size(), 2U);
}

TEST(FrameSlotRing, ReclaimsEveryFinishedFrame) {
    FakeFences fences;
    FrameSlotRing ring(fences, 3);
    for (int i = 0; i < 3; ++i) {
        ring.tryAcquire();
        ring.submitted();
    }
    fences.finishedUpTo = 3;
    EXPECT_TRUE(ring.tryAcquire());
    EXPECT_EQ(ring.inFlight(), 0);
    EXPECT_TRUE(fences.live.empty());
}

TEST(FrameSlotRing, ReleasesOutstandingFencesOnDestruction) {
    FakeFences fences;
    {
        FrameSlotRing ring(fences);
        ring.tryAcquire();
        ring.submitted();
        ring.tryAcquire();
        ring.submitted();
    }
    EXPECT_TRUE(fences.live.empty());
}

TEST(FrameSlotRing, CapacityIsAtLeastOne) {
    FakeFences fences;
    // A capacity of 0 is raised to 1, so one submitted frame fills the ring.
    FrameSlotRing ring(fences, 0);
    EXPECT_EQ(ring.capacity(), 1);
    EXPECT_TRUE(ring.tryAcquire());
    ring.submitted();
    EXPECT_FALSE(ring.tryAcquire());
}

}  // namespace
}  // namespace tess
