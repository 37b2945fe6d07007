#pragma once

#include "platform/MainLoop.h"

#include <functional>
#include <memory>

namespace tess {

// Passes a stream of triggers on at most once per interval: the first at once, and the latest of
// each following interval when that interval ends. A quiet interval ends the rhythm, so the next
// trigger again goes through at once. Runs on the main loop.
class UpdateThrottle {
public:
    UpdateThrottle(MainLoop& loop, MainLoop::Clock::duration interval,
                   std::function<void()> deliver);

    void trigger();

private:
    void intervalEnded();

    MainLoop& loop_;
    MainLoop::Clock::duration interval_;
    std::function<void()> deliver_;
    std::unique_ptr<LoopTimer> window_;
    bool pending_ = false;
};

}  // namespace tess
