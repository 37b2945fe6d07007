#include "app/LaunchArguments.h"
#include "app/views/TessaluvineApp.h"
#include "renderer/ShaderCachePolicy.h"
#include "renderer/views/VisualizerView.h"

int main(int argc, char** argv) {
    // Before any thread and any OpenGL context: the driver reads its cache switch when it starts.
    const auto shaderCacheNotice = tess::ShaderCachePolicy::applyAtStart();
    // The canvas needs an OpenGL 3.3 core context shared with offscreen renderers; the format
    // must be set before the application object exists.
    tess::prepareApplicationOpenGL();
    // Qt takes its own options out of the command line; what follows "--" names files only, so
    // Qt never sees it.
    std::vector<std::string> heldBack = tess::LaunchArguments::holdBackFromQt(argc, argv);
    tess::TessaluvineApp app(argc, argv, std::move(heldBack));
    if (shaderCacheNotice) {
        app.showStartNotice(*shaderCacheNotice);
    }
    return app.run();
}
