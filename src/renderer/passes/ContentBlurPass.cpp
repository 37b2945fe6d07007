/*
 * Blurs the target separably in two draws: horizontally from the target into its own across_
 * target, then vertically from there back into the target.
 */
#include "renderer/passes/ContentBlurPass.h"

#include "renderer/RenderMath.h"
#include "renderer/RendererStrings.h"

namespace tess {

namespace strings = renderer_strings;

RenderStatus ContentBlurPass::encode(const FrameParameters& frame) {
    const float motionBlur = frame.inputs.look.motionBlur;
    if (!render_math::blurRuns(motionBlur)) {
        return std::nullopt;
    }
    // A missing blur program is an error only on frames where blur runs; otherwise the pass has
    // already returned.
    if (!program_) {
        return RenderError(strings::kContentBlurUnavailable);
    }
    GlFunctions& gl = context_.gl;
    const int width = frame.width;
    const int height = frame.height;
    if (!across_.ensure(gl, width, height)) {
        return RenderError(strings::kCannotAllocateBlurTexture);
    }
    const float radius = render_math::blurRadius(motionBlur, width, height);
    program_.use();
    // Dividing the radius by the width turns it into a texture-coordinate step, so a radius of 4
    // at width 1920 gives about 0.00208.
    program_.set("uOffset", radius / static_cast<float>(width), 0.0F);
    gl.glBindTexture(GL_TEXTURE_2D, context_.target.texture());
    context_.drawCovering(program_.name(), across_.framebuffer(), width, height);
    program_.set("uOffset", 0.0F, radius / static_cast<float>(height));
    gl.glBindTexture(GL_TEXTURE_2D, across_.texture());
    context_.drawCovering(program_.name(), context_.target.framebuffer(), width, height);
    return std::nullopt;
}

}  // namespace tess
