/*
 * Draws one native or spatial-file scene per frame. It fetches the linked program through the
 * context, which may wait for the worker and may let another program go. It then advances the
 * pass's motion state, packs the native uniform block from the inputs, palette stops and times,
 * uploads it, and covers the target. ready and prepare ask about the same job without drawing.
 */
#include "renderer/passes/NativePass.h"

#include "renderer/NativeUniforms.h"
#include "renderer/ProgramWorker.h"
#include "renderer/RendererStrings.h"

namespace tess {

namespace strings = renderer_strings;

RenderStatus NativePass::encode(const FrameParameters& frame) {
    const NativeSceneInfo& entry = *frame.entry;
    // Looked up every frame: another renderer of the group may have let the program go.
    auto linked = context_.programToDraw(nativeProgramJob(entry));
    if (!linked) {
        return linked.error();
    }
    const FrameInputs& inputs = frame.inputs;
    NativeMotion::Frame step;
    step.scene = inputs.scene;
    step.sourceTime = frame.sourceTime;
    step.speed = inputs.look.speed;
    step.zoomSpeed = inputs.look.zoomSpeed;
    step.chaos = inputs.look.chaos;
    step.beatMotionTime = inputs.music().beatMotionTime;
    step.expansion = entry.expansion;
    step.offscreen = frame.offscreen;
    // The motion state is kept between frames, so every encode moves it on by one step from the
    // previous frame's times.
    const NativeTimes times = motion_.advance(step);
    const auto block =
        packNativeBlock(nativeBlock(inputs, context_.catalogue.paletteStops(inputs.look.palette),
                                    frame.width, frame.height, times, entry.expansion));
    context_.uploadBlock(block);
    context_.drawCovering(linked.value(), context_.target.framebuffer(), frame.width, frame.height);
    return std::nullopt;
}

NativeProgramJob nativeProgramJob(const NativeSceneInfo& entry) {
    const bool spatial = entry.kind == SceneKind::spatial;
    // Spatial entries share one file and differ only by stem. A missing shader or file becomes an
    // empty string, which knownProgram reports as a missing native shader.
    return {entry.shader.value_or(std::string()),
            spatial ? std::string("SpatialVisuals.glsl") : entry.file.value_or(std::string()),
            entry.expansion, spatial};
}

bool NativePass::ready(const NativeSceneInfo& entry) {
    return context_.programReady(nativeProgramJob(entry));
}

RenderStatus NativePass::prepare(const NativeSceneInfo& entry) {
    auto linked = context_.program(nativeProgramJob(entry));
    // Uses program rather than programToDraw, so preparing neither counts as a draw nor lets
    // another program go.
    return linked ? std::nullopt : std::optional(linked.error());
}

}  // namespace tess
