/*
 * Draws a spatial scene the way a native one is drawn. It packs the spatial form of the uniform
 * block straight from the frame time and the entry's detail lane, with no motion state carried
 * between frames.
 */
#include "renderer/passes/SpatialPass.h"

#include "renderer/NativeUniforms.h"
#include "renderer/RendererStrings.h"
#include "renderer/passes/NativePass.h"

namespace tess {

RenderStatus SpatialPass::encode(const FrameParameters& frame) {
    const NativeSceneInfo& entry = *frame.entry;
    // Checked first, because without a shader the job's stem would be empty.
    if (!entry.shader) {
        return RenderError(renderer_strings::kSpatialShaderUnavailable);
    }
    const auto program = context_.programToDraw(nativeProgramJob(entry));
    if (!program) {
        return program.error();
    }
    const FrameInputs& inputs = frame.inputs;
    const auto block =
        packNativeBlock(spatialBlock(inputs, context_.catalogue.paletteStops(inputs.look.palette),
                                     frame.width, frame.height, frame.time, entry.detailLane));
    context_.uploadBlock(block);
    context_.drawCovering(program.value(), context_.target.framebuffer(), frame.width,
                          frame.height);
    return std::nullopt;
}

}  // namespace tess
