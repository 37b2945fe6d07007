#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "renderer/CanvasGeometry.h"
#include "renderer/NativeUniforms.h"
#include "visuals/NativeEffect.h"

namespace tess {

// What the renderer needs to know about a scene index that is not a projectM preset.
struct NativeSceneInfo {
    std::string name;
    SceneKind kind = SceneKind::retired;
    // The fragment function stem of a shader scene ("Fragment" is appended) or the scene
    // function of a spatial one.
    std::optional<std::string> shader;
    std::optional<std::string> file;  // shader source file of a shader scene
    bool expansion = false;           // the file builds on the expansion prelude
    bool travels = false;
    DetailLane detailLane = DetailLane::liquidDetail;
    GeometryTraits geometry;  // how a geometry scene's mesh is laid out and drawn
};

// A native shader source file and whether it is compiled after the expansion prelude.
struct NativeShaderSource {
    std::string file;
    bool expansion = false;
};

// Everything the shader compiler builds for a catalogue: one library per native file and one
// program per spatial scene function.
struct SceneShaderSources {
    std::vector<NativeShaderSource> nativeFiles;  // in compile order
    std::vector<std::string> spatialFunctions;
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
    // The shader sources its scenes are drawn with.
    virtual SceneShaderSources shaderSources() const = 0;
    // The five stops of a palette index; palette 0 for an index that names no palette.
    virtual PaletteStops paletteStops(int palette) const = 0;
    // The procedural mesh of a geometry scene; empty for any other index.
    virtual SourceMesh geometry(int scene, float time, const std::array<float, 32>& spectrum,
                                float intensity, int palette) const = 0;
};

// The catalogue of the application's visual model.
const SceneCatalogue& visualsCatalogue();

}  // namespace tess
