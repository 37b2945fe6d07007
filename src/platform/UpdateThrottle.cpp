/*
 * One repeating timer per burst: a trigger with no active window delivers at once and starts it,
 * later triggers only set pending_, and each tick delivers once or stops.
 */
#include "platform/UpdateThrottle.h"

namespace tess {

UpdateThrottle::UpdateThrottle(MainLoop& loop, MainLoop::Clock::duration interval,
                               std::function<void()> deliver)
    : loop_(loop), interval_(interval), deliver_(std::move(deliver)) {}

void UpdateThrottle::trigger() {
    if (window_ && window_->isActive()) {
        pending_ = true;
        return;
    }
    // A stopped timer is replaced here, outside its own tick.
    window_ = loop_.repeating(interval_, [this] { intervalEnded(); });
    deliver_();
}

void UpdateThrottle::intervalEnded() {
    if (!pending_) {
        // The stopped timer stays in window_ until the next trigger replaces it.
        window_->stop();
        return;
    }
    pending_ = false;
    deliver_();
}

}  // namespace tess
