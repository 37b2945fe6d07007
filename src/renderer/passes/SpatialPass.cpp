#include "renderer/passes/SpatialPass.h"

#include "renderer/NativeUniforms.h"
#include "renderer/RendererStrings.h"

namespace tess {

RenderStatus SpatialPass::encode(const FrameParameters& frame) {
    const NativeSceneInfo& entry = *frame.entry;
    const auto& programs = context_.assets->spatialPrograms;
    const auto own = programs.find(entry.shader.value_or(std::string()));
    if (own == programs.end()) {
        return RenderError(renderer_strings::kSpatialShaderUnavailable);
    }
    const FrameInputs& inputs = frame.inputs;
    const auto block =
        packNativeBlock(spatialBlock(inputs, context_.catalogue.paletteStops(inputs.look.palette),
                                     frame.width, frame.height, frame.time, entry.detailLane));
    context_.uploadBlock(block);
    context_.drawCovering(own->second, context_.target.framebuffer(), frame.width, frame.height);
    return std::nullopt;
}

}  // namespace tess
