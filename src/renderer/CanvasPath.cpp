/*
 * Picks how the live canvas reaches the screen, once per process. A TESSALUVINE_CANVAS setting of
 * "opengl" or "readback" decides outright. Otherwise a short-lived offscreen context is made only
 * to read the driver's renderer string, which is lowercased and searched for the names of CPU
 * rasterizers. canvasPathFor holds the decision itself, apart from the environment and GL, so it
 * can be given any string.
 */
#include "renderer/CanvasPath.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <string>

#include "renderer/OffscreenGl.h"

namespace tess {
namespace {

// Goes through unsigned char because std::tolower is undefined for negative char values, so
// "SoftPipe" matches "softpipe".
std::string lowered(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

// The driver's renderer string, empty when no context could be made.
std::string glRendererName() {
    OffscreenGl gl;
    // With no current context the result is empty, and an empty string matches no name, so the
    // path falls to openGLWidget.
    if (!gl.makeCurrent()) {
        return {};
    }
    const auto* name =
        reinterpret_cast<const char*>(gl.context()->functions()->glGetString(GL_RENDERER));
    // A null string from the driver becomes empty instead of building a std::string from null.
    std::string renderer = name != nullptr ? name : "";
    gl.doneCurrent();
    return renderer;
}

}  // namespace

bool softwareRasterizer(std::string_view glRenderer) {
    // Mesa's CPU rasterizers, and the generic name some drivers report for theirs.
    static constexpr std::array<std::string_view, 4> kNames = {"llvmpipe", "softpipe", "swrast",
                                                               "software rasterizer"};
    const std::string lower = lowered(glRenderer);
    // A substring match, so a name counts wherever it sits in the renderer string.
    return std::any_of(kNames.begin(), kNames.end(), [&](std::string_view name) {
        return lower.find(name) != std::string::npos;
    });
}

CanvasPath canvasPathFor(std::optional<std::string_view> forced, std::string_view glRenderer) {
    // A nullopt compares unequal to any string, so an unset choice, or any other word such as
    // "gpu", falls through to the driver.
    if (forced == "opengl") {
        return CanvasPath::openGLWidget;
    }
    if (forced == "readback") {
        return CanvasPath::readback;
    }
    return softwareRasterizer(glRenderer) ? CanvasPath::readback : CanvasPath::openGLWidget;
}

CanvasPath canvasPath() {
    // A static local, so the environment and the driver are read at the first call only, and later
    // changes to the setting have no effect.
    static const CanvasPath path = [] {
        const char* forced = std::getenv("TESSALUVINE_CANVAS");
        const auto named =
            forced != nullptr ? std::optional<std::string_view>(forced) : std::nullopt;
        // A recognised setting skips making a context at all; an unrecognised one is treated as
        // unset.
        if (named == "opengl" || named == "readback") {
            return canvasPathFor(named, {});
        }
        return canvasPathFor(std::nullopt, glRendererName());
    }();
    return path;
}

}  // namespace tess
