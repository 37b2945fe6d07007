#pragma once

#include <filesystem>
#include <map>

#include "renderer/SceneCatalogue.h"

namespace tess::testing {

// A catalogue of a few known scenes for renderer tests, independent of the full visual model.
// Native files are every Native*.glsl of the shader folder except the preludes.
class TestCatalogue : public SceneCatalogue {
public:
    explicit TestCatalogue(std::filesystem::path folder);

    std::optional<NativeSceneInfo> nativeScene(int index) const override;
    int nativeSceneCount() const override { return 456; }
    SceneShaderSources shaderSources() const override;
    PaletteStops paletteStops(int palette) const override;
    SourceMesh geometry(int scene, float time, const std::array<float, 32>& spectrum,
                        float intensity, int palette) const override;

    void add(int index, NativeSceneInfo info) { scenes_[index] = std::move(info); }

private:
    std::vector<std::string> files_;
    std::map<int, NativeSceneInfo> scenes_;
};

std::filesystem::path sourceShaderFolder();

}  // namespace tess::testing
