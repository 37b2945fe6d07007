#pragma once

#include <map>
#include <string>

#include "renderer/NativeMotion.h"
#include "renderer/passes/PassContext.h"
#include "renderer/passes/RenderPass.h"

namespace tess {

// A native shader scene: one fragment function of a native file over the whole target, fed by
// the native uniform block. Programs are linked on first use (or ahead, by `prepare`) and kept
// in the share group's assets for every renderer.
class NativePass final : public RenderPass {
public:
    explicit NativePass(PassContext& context) : context_(context) {}

    RenderStatus encode(const FrameParameters& frame) override;

    // Links the scene's program ahead of its first frame and draws it once into a tiny target,
    // so that the driver's own compilation does not stall that frame.
    RenderStatus prepare(const NativeSceneInfo& entry);
    // Whether the scene's program is linked already, by any renderer of the share group.
    bool prepared(const NativeSceneInfo& entry) const;
    // Whether this pass has used the scene's program already.
    bool cached(const NativeSceneInfo& entry) const;

    const NativeMotion& motion() const { return motion_; }

private:
    RenderResult<GLuint> program(const NativeSceneInfo& entry);

    PassContext& context_;
    std::map<std::string, GLuint> programs_;
    NativeMotion motion_;
};

}  // namespace tess
