#include "renderer/passes/NativePass.h"

#include "renderer/NativeUniforms.h"
#include "renderer/ProgramWorker.h"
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

bool NativePass::cached(const NativeSceneInfo& entry) const {
    return programs_.contains(entry.shader.value_or(std::string()));
}

NativeProgramJob nativeProgramJob(const NativeSceneInfo& entry) {
    return {entry.shader.value_or(std::string()), entry.file.value_or(std::string()),
            entry.expansion};
}

std::optional<RenderResult<GLuint>> NativePass::known(const NativeSceneInfo& entry) {
    const ShaderAssets& assets = *context_.assets;
    const std::string& stem = *entry.shader;
    if (const auto own = programs_.find(stem); own != programs_.end()) {
        return own->second;
    }
    if (const auto shared = assets.nativePrograms.find(stem);
        shared != assets.nativePrograms.end()) {
        programs_[stem] = shared->second;
        return shared->second;
    }
    if (!entry.file) {
        return Unexpected(RenderError(strings::nativeShaderMissing(stem)));
    }
    if (const auto error = assets.errors.find(*entry.file); error != assets.errors.end()) {
        return Unexpected(RenderError(error->second));
    }
    if (const auto failure = assets.nativeFailures.find(stem);
        failure != assets.nativeFailures.end()) {
        return Unexpected(RenderError(failure->second));
    }
    return std::nullopt;
}

bool NativePass::ready(const NativeSceneInfo& entry) {
    if (known(entry)) {
        return true;
    }
    if (context_.worker->collect() && known(entry)) {
        return true;
    }
    if (!context_.worker->usable()) {
        return true;  // built here, when drawn
    }
    context_.worker->prefer({nativeProgramJob(entry)});
    return false;
}

RenderStatus NativePass::prepare(const NativeSceneInfo& entry) {
    auto linked = program(entry);
    return linked ? std::nullopt : std::optional(linked.error());
}

RenderResult<GLuint> NativePass::program(const NativeSceneInfo& entry) {
    if (auto found = known(entry)) {
        return *found;
    }
    context_.worker->collect();
    if (auto found = known(entry)) {
        return *found;
    }
    context_.worker->waitFor(nativeProgramJob(entry));
    if (auto found = known(entry)) {
        return *found;
    }
    return Unexpected(RenderError(strings::nativeShaderMissing(*entry.shader)));
}

}  // namespace tess
