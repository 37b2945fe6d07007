#include "renderer/passes/NativePass.h"

#include "renderer/NativeUniforms.h"
#include "renderer/RendererStrings.h"

namespace tess {

namespace strings = renderer_strings;

RenderStatus NativePass::encode(const FrameParameters& frame) {
    const NativeSceneInfo& entry = *frame.entry;
    auto linked = program(entry);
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
    const NativeTimes times = motion_.advance(step);
    const auto block =
        packNativeBlock(nativeBlock(inputs, context_.catalogue.paletteStops(inputs.look.palette),
                                    frame.width, frame.height, times, entry.expansion));
    context_.uploadBlock(block);
    context_.drawCovering(linked.value(), context_.target.framebuffer(), frame.width, frame.height);
    return std::nullopt;
}

bool NativePass::prepared(const NativeSceneInfo& entry) const {
    return cached(entry) ||
           context_.assets->nativePrograms.contains(entry.shader.value_or(std::string()));
}

bool NativePass::cached(const NativeSceneInfo& entry) const {
    return programs_.contains(entry.shader.value_or(std::string()));
}

RenderStatus NativePass::prepare(const NativeSceneInfo& entry) {
    const bool known = prepared(entry);
    auto linked = program(entry);
    if (!linked) {
        return linked.error();
    }
    if (known) {
        return std::nullopt;
    }
    gl::RenderTarget warm;
    if (warm.ensure(context_.gl, 4, 4)) {
        const FrameInputs inputs;
        const auto block = packNativeBlock(
            nativeBlock(inputs, context_.catalogue.paletteStops(0), 4, 4, {}, false));
        context_.uploadBlock(block);
        context_.drawCovering(linked.value(), warm.framebuffer(), 4, 4);
        context_.gl.glFlush();
    }
    return std::nullopt;
}

RenderResult<GLuint> NativePass::program(const NativeSceneInfo& entry) {
    ShaderAssets& assets = *context_.assets;
    const std::string& stem = *entry.shader;
    if (const auto own = programs_.find(stem); own != programs_.end()) {
        return own->second;
    }
    if (const auto shared = assets.nativePrograms.find(stem);
        shared != assets.nativePrograms.end()) {
        programs_[stem] = shared->second;
        return shared->second;
    }
    const std::string file = entry.file.value_or(std::string());
    if (const auto error = assets.errors.find(file); error != assets.errors.end()) {
        return Unexpected(RenderError(error->second));
    }
    const auto library = assets.libraries.find(file);
    if (library == assets.libraries.end() || !libraryDefines(library->second, stem)) {
        return Unexpected(RenderError(strings::nativeShaderMissing(stem)));
    }
    auto linked = linkNativeProgram(context_.gl, assets, library->second, stem);
    if (!linked) {
        return Unexpected(linked.error());
    }
    programs_[stem] = linked.value();
    assets.nativePrograms[stem] = linked.value();
    return linked;
}

}  // namespace tess
