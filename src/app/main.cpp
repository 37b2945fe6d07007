#include "app/views/TessaluvineApp.h"
#include "renderer/views/VisualizerView.h"

int main(int argc, char** argv) {
    // The canvas needs an OpenGL 3.3 core context shared with offscreen renderers; the format
    // must be set before the application object exists.
    tess::prepareApplicationOpenGL();
    tess::TessaluvineApp app(argc, argv);
    return app.run();
}
