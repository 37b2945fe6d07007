#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "renderer/CanvasGeometry.h"
#include "renderer/NativeUniforms.h"

namespace tess {

// What the renderer needs to know about a scene index that is not a projectM preset.
struct NativeSceneInfo {
    std::string name;
    std::optional<std::string> shader;  // fragment function stem; "Fragment" is appended
    std::optional<std::string> file;    // shader source file holding the function
    bool travels = false;
};

// The renderer's view of the visual model: the native scene catalogue, the palettes and the
// procedural geometry. The application uses the visual model itself (`visualsCatalogue()`);
// tests hand in small catalogues of their own.
class SceneCatalogue {
public:
    virtual ~SceneCatalogue() = default;

    // The catalogue entry at a scene index, retired entries included; none outside the catalogue.
    virtual std::optional<NativeSceneInfo> nativeScene(int index) const = 0;
    // Number of catalogue entries (indices 0 up to it).
    virtual int nativeSceneCount() const = 0;
    // The native shader source files in compile order.
    virtual std::vector<std::string> shaderFiles() const = 0;
    // The five stops of a palette index; palette 0 for an index that names no palette.
    virtual PaletteStops paletteStops(int palette) const = 0;
    // The procedural mesh of a geometry scene; empty for any other index.
    virtual SourceMesh geometry(int scene, float time, const std::array<float, 32>& spectrum,
                                float intensity, int palette) const = 0;
};

// The catalogue of the application's visual model.
const SceneCatalogue& visualsCatalogue();

// Scenes drawn by the spatial shader. Index 4 is retired and never reaches the renderer.
bool spatialScene(int scene);

// Whether a native shader file is compiled after the expansion prelude.
bool expansionShaderFile(const std::string& file);

}  // namespace tess
