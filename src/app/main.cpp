#include "app/views/TessaluvineApp.h"
#include "renderer/ShaderCachePolicy.h"
#include "renderer/views/VisualizerView.h"

int main(int argc, char** argv) {
    // Before any thread and any OpenGL context: the driver reads its cache switch when it starts.
    const auto shaderCacheNotice = tess::ShaderCachePolicy::applyAtStart();
    // The canvas needs an OpenGL 3.3 core context shared with offscreen renderers; the format
    // must be set before the application object exists.
    tess::prepareApplicationOpenGL();
    tess::TessaluvineApp app(argc, argv);
    if (shaderCacheNotice) {
        app.showStartNotice(*shaderCacheNotice);
    }
    return app.run();
}
