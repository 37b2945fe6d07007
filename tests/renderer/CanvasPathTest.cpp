#include <gtest/gtest.h>

#include <optional>
#include <string_view>

#include "renderer/CanvasPath.h"

namespace tess {
namespace {

// Drivers that rasterize on the CPU paint read-back frames; every other driver keeps the
// QOpenGLWidget; a forced path wins over the driver, and an unknown forced name is ignored.
TEST(CanvasPath, FollowsTheDriverUnlessForced) {
    struct Case {
        std::optional<std::string_view> forced;
        std::string_view renderer;
        CanvasPath expected;
    };
    const Case cases[] = {
        {std::nullopt, "llvmpipe (LLVM 15.0.6, 256 bits)", CanvasPath::readback},
        {std::nullopt, "softpipe", CanvasPath::readback},
        {std::nullopt, "Mesa X11 swrast", CanvasPath::readback},
        {std::nullopt, "Gallium 0.4 on LLVMPIPE", CanvasPath::readback},
        {std::nullopt, "Microsoft Basic Render Driver Software Rasterizer", CanvasPath::readback},
        {std::nullopt, "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", CanvasPath::openGLWidget},
        {std::nullopt, "AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.7, DRM 3.49)",
         CanvasPath::openGLWidget},
        {std::nullopt, "NVIDIA GeForce RTX 3060/PCIe/SSE2", CanvasPath::openGLWidget},
        {std::nullopt, "", CanvasPath::openGLWidget},
        {"opengl", "llvmpipe (LLVM 15.0.6, 256 bits)", CanvasPath::openGLWidget},
        {"readback", "NVIDIA GeForce RTX 3060/PCIe/SSE2", CanvasPath::readback},
        {"software", "NVIDIA GeForce RTX 3060/PCIe/SSE2", CanvasPath::openGLWidget},
        {"", "llvmpipe (LLVM 15.0.6, 256 bits)", CanvasPath::readback},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(canvasPathFor(c.forced, c.renderer), c.expected)
            << c.forced.value_or("(none)") << " / " << c.renderer;
    }
}

}  // namespace
}  // namespace tess
