/*
 * Fixed answers about scene indices: which indices draw as spatial scenes, and whether a shader
 * file name starts with the expansion prefix.
 */
#include "renderer/SceneCatalogue.h"

namespace tess {

bool spatialScene(int scene) {
    switch (scene) {
        case 4:
        case 10:
        case 12:
        case 22:
        case 23:
        case 24:
        case 25:
        case 26:
        case 27:
        case 28:
        case 29:
            return true;
        default:
            return false;
    }
}

bool expansionShaderFile(const std::string& file) {
    return file.rfind("NativeExpansion", 0) == 0;
}

}  // namespace tess
