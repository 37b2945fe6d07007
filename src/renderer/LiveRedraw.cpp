/*
 * Builds a redraw key from the frame inputs and canvas size; a frame is drawn when motion demands
 * one or the key differs from the last drawn key.
 */
#include "renderer/LiveRedraw.h"

namespace tess {

LiveRedraw::Key LiveRedraw::Key::of(const FrameInputs& inputs, int width, int height) {
    return {inputs.scene,  inputs.look, inputs.audio, inputs.playbackTime,
            inputs.paused, width,       height};
}

bool LiveRedraw::needsFrame(const Key& next, const Motion& motion) const {
    if (motion.ownClockRuns || motion.settling || motion.errorShown) {
        return true;
    }
    return !last_ || !(*last_ == next);
}

}  // namespace tess
