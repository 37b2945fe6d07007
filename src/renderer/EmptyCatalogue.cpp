#include "renderer/SceneCatalogue.h"

namespace tess {

namespace {

// Used only while the visual model is not part of the build: every scene is unknown.
class EmptyCatalogue final : public SceneCatalogue {
public:
    std::optional<NativeSceneInfo> nativeScene(int) const override { return std::nullopt; }
    int nativeSceneCount() const override { return 0; }
    std::vector<std::string> shaderFiles() const override { return {}; }
    PaletteStops paletteStops(int) const override { return {}; }
    SourceMesh geometry(int, float, const std::array<float, 32>&, float, int) const override {
        return {};
    }
};

}  // namespace

const SceneCatalogue& visualsCatalogue() {
    static const EmptyCatalogue catalogue;
    return catalogue;
}

}  // namespace tess
