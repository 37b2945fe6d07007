/*
 * Zooms the picture forward by copying the target aside and redrawing it into the target at a
 * depth derived from the zoom speed, the frame inputs and the frame time.
 */
#include "renderer/passes/ForwardZoomPass.h"

#include "renderer/RenderMath.h"
#include "renderer/RendererStrings.h"

namespace tess {

RenderStatus ForwardZoomPass::encode(const FrameParameters& frame) {
    const auto zoomSpeed =
        render_math::forwardZoomSpeed(frame.inputs.look.zoomSpeed, frame.travels());
    // Unlike the blur pass, this pass skips silently when its program is missing instead of
    // reporting an error.
    if (!zoomSpeed || !program_) {
        return std::nullopt;
    }
    GlFunctions& gl = context_.gl;
    const int width = frame.width;
    const int height = frame.height;
    if (!copy_.ensure(gl, width, height)) {
        return RenderError(renderer_strings::kCouldNotPrepareForwardZoom);
    }
    // The shader must not sample the texture it draws into, so the frame is blitted to copy_ first
    // and read from there.
    gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, context_.target.framebuffer());
    gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, copy_.framebuffer());
    gl.glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    program_.use();
    program_.set("uDepth", render_math::forwardZoomDepth(*zoomSpeed, frame.inputs, frame.time));
    gl.glBindTexture(GL_TEXTURE_2D, copy_.texture());
    context_.drawCovering(program_.name(), context_.target.framebuffer(), width, height);
    return std::nullopt;
}

}  // namespace tess
