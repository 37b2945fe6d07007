/*
 * A first value, or a return to the drawn one, applies at once; any other change waits until it
 * settles.
 */
#include "renderer/PresetLookSettling.h"

namespace tess {

PresetLookSettling::Values PresetLookSettling::settled(Values wanted, double now) {
    if (!drawn_ || wanted == *drawn_) {
        drawn_ = wanted;
        pending_.reset();
        return wanted;
    }
    if (!pending_ || wanted != *pending_) {
        pending_ = wanted;
        pendingSince_ = now;
    }
    // A value first wanted at 1.0 is drawn from 1.25 on; each different value restarts the wait.
    if (now - pendingSince_ >= kSettleSeconds) {
        drawn_ = wanted;
        pending_.reset();
    }
    return *drawn_;
}

void PresetLookSettling::reset() {
    drawn_.reset();
    pending_.reset();
}

}  // namespace tess
