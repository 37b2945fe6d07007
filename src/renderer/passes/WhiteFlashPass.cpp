/*
 * Adds the strobe over the picture. Each frame feeds the detector, turns its flash into an amount
 * with the look's strobe strength, and blends a covering triangle at that amount.
 */
#include "renderer/passes/WhiteFlashPass.h"

#include "renderer/RenderMath.h"

namespace tess {

RenderStatus WhiteFlashPass::encode(const FrameParameters& frame) {
    using namespace render_math;
    const FrameInputs& inputs = frame.inputs;
    const float response = chaosAmount(inputs.look.chaos);
    if (!inputs.look.strobeEnabled || response <= 0.0F) {
        // Reset while off, so turning the strobe back on starts detection afresh.
        detector_.reset();
        return std::nullopt;
    }
    // Uses the audio analysis's treble attacks when present, otherwise the music bands.
    const float flash = inputs.audio ? detector_.nextSourceFrame(
                                           frame.sourceTime, inputs.audio->trebleAttackTime,
                                           inputs.audio->treblePulse, inputs.look.strobeSensitivity)
                                     : detector_.nextFrame(frame.sourceTime, inputs.music().bands,
                                                           inputs.look.strobeSensitivity);
    const float amount = flashAmount(flash, inputs.look.strobeStrength);
    if (amount <= 0.0F || !program_) {
        return std::nullopt;
    }
    GlFunctions& gl = context_.gl;
    gl.glEnable(GL_BLEND);
    gl.glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    program_.use();
    program_.set("uAmount", amount);
    context_.drawCovering(program_.name(), context_.target.framebuffer(), frame.width,
                          frame.height);
    // Blending is switched off again, as the other passes draw without it.
    gl.glDisable(GL_BLEND);
    return std::nullopt;
}

}  // namespace tess
