#pragma once

#include "renderer/NativeMotion.h"
#include "renderer/NativeProgramMaker.h"
#include "renderer/passes/PassContext.h"
#include "renderer/passes/RenderPass.h"

namespace tess {

// A native shader scene: one fragment function of a native file over the whole target, fed by
// the native uniform block. Programs are built by the share group's program worker, ahead of
// use, and kept in the share group's assets for every renderer.
class NativePass final : public RenderPass {
public:
    explicit NativePass(PassContext& context) : context_(context) {}

    // Draws the scene; waits for its program when the worker has not built it yet.
    RenderStatus encode(const FrameParameters& frame) override;

    // Whether the scene (native or spatial) can be drawn without waiting: its program is built,
    // or it is known that it cannot be (the frame then shows why). When not, the worker builds
    // it next.
    bool ready(const NativeSceneInfo& entry);
    // Waits until the scene's program is built; its error when it cannot be.
    RenderStatus prepare(const NativeSceneInfo& entry);

    const NativeMotion& motion() const { return motion_; }

private:
    PassContext& context_;
    NativeMotion motion_;
};

// The worker's job for a native or spatial scene entry.
NativeProgramJob nativeProgramJob(const NativeSceneInfo& entry);

}  // namespace tess
