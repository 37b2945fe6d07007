/*
 * Drives a ProjectMDrawing and composites the texture it returns into the frame target with the
 * look's brightness, zoom and rotation. active_ records that projectM has been used since the last
 * release, so that rest frees it only then. settling_ mirrors the last frame's result.
 */
#include "renderer/passes/ProjectMPass.h"

#include "renderer/RenderMath.h"
#include "renderer/RendererStrings.h"

namespace tess {

ProjectMPass::ProjectMPass(PassContext& context, std::unique_ptr<ProjectMDrawing> drawing)
    : context_(context),
      drawing_(std::move(drawing)),
      compositor_(context.gl, context.assets->projectM) {}

ProjectMPass::~ProjectMPass() {
    if (drawing_) {
        drawing_->release();
    }
}

void ProjectMPass::rest() {
    settling_ = false;
    if (active_ && drawing_) {
        drawing_->release();
        active_ = false;
    }
}

RenderStatus ProjectMPass::prepare(int scene, int width, int height) {
    ProjectMDrawing::Request request;
    request.scene = scene;
    request.targetWidth = width;
    request.targetHeight = height;
    // Set before preparing, so projectM is released by rest even when prepare fails.
    active_ = true;
    return drawing_->prepare(request);
}

RenderStatus ProjectMPass::encode(const FrameParameters& frame) {
    const FrameInputs& inputs = frame.inputs;
    ProjectMDrawing::Request request;
    request.scene = inputs.scene;
    request.targetWidth = frame.width;
    request.targetHeight = frame.height;
    request.preview = frame.preview;
    request.time = static_cast<double>(frame.time);
    request.sourceTime = frame.sourceTime;
    request.pcm = inputs.audioPCM;
    request.chaos = render_math::chaosAmount(inputs.look.chaos);
    request.framesPerSecond = inputs.projectMFramesPerSecond;
    active_ = true;
    auto drawn = drawing_->frame(request);
    // Taken before the error check, so a failed frame clears settling.
    settling_ = drawn.has_value() && drawn.value().settling;
    if (!drawn) {
        return drawn.error();
    }
    // A texture name of 0 leaves nothing to sample and is treated like a missing compositor.
    if (!compositor_ || drawn.value().texture == 0) {
        return RenderError(renderer_strings::kProjectMCompositorUnavailable);
    }
    GlFunctions& gl = context_.gl;
    compositor_.use();
    compositor_.set("uLook", inputs.look.brightness, inputs.look.zoom, inputs.look.rotation, 0.0F);
    compositor_.set("uTargetSize", static_cast<float>(frame.width),
                    static_cast<float>(frame.height));
    gl.glActiveTexture(GL_TEXTURE0);
    gl.glBindTexture(GL_TEXTURE_2D, drawn.value().texture);
    context_.drawCovering(compositor_.name(), context_.target.framebuffer(), frame.width,
                          frame.height);
    // Unbinds unit 0 so later passes do not see the projectM frame bound.
    gl.glBindTexture(GL_TEXTURE_2D, 0);
    return std::nullopt;
}

}  // namespace tess
