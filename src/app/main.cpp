#include "app/views/TessaluvineApp.h"

int main(int argc, char** argv) {
    tess::TessaluvineApp app(argc, argv);
    return app.run();
}
