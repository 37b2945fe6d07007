#pragma once

#include <optional>
#include <string_view>

namespace tess {

// How the live canvas reaches the screen.
//
// Any QOpenGLWidget makes Qt 6 compose its whole top-level window through OpenGL on every frame.
// On a hardware driver that is the GPU's work; on a software rasterizer (llvmpipe, softpipe,
// swrast) it costs the CPU more than drawing the scene itself, and more the larger the window.
// There the canvas draws into a framebuffer of its own context and paints the frame read back
// (a memory copy on such a driver) as a picture, so that the window stays a raster window and
// everything over the canvas is composed as plain widgets.
enum class CanvasPath {
    openGLWidget,  // a QOpenGLWidget: the window is composed through OpenGL
    readback,      // drawn offscreen, read back and painted by a raster widget
};

// Whether a GL_RENDERER string names a driver that rasterizes on the CPU.
bool softwareRasterizer(std::string_view glRenderer);

// The path for a driver, unless `forced` ("opengl" or "readback") names one.
CanvasPath canvasPathFor(std::optional<std::string_view> forced, std::string_view glRenderer);

// The path of this process: TESSALUVINE_CANVAS=opengl|readback forces one (tests and benches
// measure both); otherwise the driver decides. Asks the driver once, in a context of its own;
// call after the QGuiApplication exists.
CanvasPath canvasPath();

}  // namespace tess
