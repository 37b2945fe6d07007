#pragma once

#include <cstdint>
#include <vector>

#include "projectm4/GlTarget.h"

namespace tess::testing {

// The GL context the tests of one program play the renderer's part in. projectM's context is
// made once per process and shares with the context current at that moment, so every test uses
// this one. Kept until the process ends, like projectM's.
inline GlContext& projectMTestContext() {
    static GlContext* context = std::make_unique<GlContext>().release();
    context->context().makeCurrent(context->context().surface());
    return *context;
}

// The pixels of a texture (RGBA, bottom row first), read in the test context.
inline std::vector<std::uint8_t> readTexture(unsigned int texture, int width, int height) {
    return readTextureRgba(projectMTestContext().gl(), texture, width, height);
}

}  // namespace tess::testing
