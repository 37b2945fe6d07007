/*
 * Gives renderer tests a small scene catalogue. The constructor lists the folder's Native*.glsl
 * files, except three shared ones, in sorted order. It then registers a fixed set of tunnel,
 * spatial and geometry scenes in a map keyed by scene index. shaderSources and nativeScene answer
 * from those two members, paletteStops returns one of two fixed five-colour ramps, and geometry
 * builds a procedural mesh for scenes 15 to 21. sourceShaderFolder picks the folder from an
 * environment variable.
 */
#include "TestCatalogue.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace tess::testing {

// Without TESSALUVINE_RESOURCES the relative path "resources" is used, so the result then depends
// on the working directory.
std::filesystem::path sourceShaderFolder() {
    const char* root = std::getenv("TESSALUVINE_RESOURCES");
    return std::filesystem::path(root != nullptr ? root : "resources") / "shaders";
}

TestCatalogue::TestCatalogue(std::filesystem::path folder) {
    // std::filesystem::directory_iterator throws if the folder cannot be opened, so a wrong root
    // fails construction.
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        // rfind with position 0 is a prefix test; the named exclusions are shared files, not scene
        // files.
        if (name.rfind("Native", 0) == 0 && entry.path().extension() == ".glsl" &&
            name != "NativeCommon.glsl" && name != "NativeExpansionCommon.glsl" &&
            name != "NativeFigures.glsl") {
            files_.push_back(name);
        }
    }
    // Directory order is unspecified, so sorting makes nativeFiles come out in the same order on
    // every machine.
    std::sort(files_.begin(), files_.end());
    // Every tunnel scene lives in NativeTunnels.glsl and travels; only its name and function
    // differ.
    const auto shaderScene = [](std::string name, std::string stem) {
        NativeSceneInfo info;
        info.name = std::move(name);
        info.kind = SceneKind::shader;
        info.shader = std::move(stem);
        info.file = "NativeTunnels.glsl";
        info.travels = true;
        return info;
    };
    add(101, shaderScene("LED Corridor", "ledCorridor"));
    add(391, shaderScene("LED Corridor Coaster", "ledCorridorCoaster"));
    add(100, shaderScene("Unwritten Scene", "unwrittenScene"));
    const struct {
        int scene;
        const char* function;
    } spatial[] = {{10, "auroraFold"},  {12, "pearlTerrain"}, {22, "octagonVault"},
                   {23, "mercuryFold"}, {24, "voltageWeave"}, {25, "inkCyclone"},
                   {26, "prismRain"},   {27, "monolithRush"}, {28, "haloEngine"},
                   {29, "tidalGlass"}};
    for (const auto& s : spatial) {
        NativeSceneInfo info;
        info.name = "Spatial " + std::to_string(s.scene);
        info.kind = SceneKind::spatial;
        info.shader = s.function;
        // Scene 23 alone does not travel, and scene 28 alone uses the haloCount detail lane.
        info.travels = s.scene != 23;
        info.detailLane = s.scene == 28 ? DetailLane::haloCount : DetailLane::liquidDetail;
        // add assigns by index, so adding an index twice keeps the later info.
        add(s.scene, info);
    }
    // Geometry scenes carry no shader; their vertices come from geometry() below.
    for (int scene = 15; scene <= 21; ++scene) {
        NativeSceneInfo info;
        info.name = "Geometry " + std::to_string(scene);
        info.kind = SceneKind::geometry;
        add(scene, info);
    }
}

SceneShaderSources TestCatalogue::shaderSources() const {
    SceneShaderSources sources;
    for (const std::string& file : files_) {
        // The flag is true for files whose names start with NativeExpansion.
        sources.nativeFiles.push_back({file, file.rfind("NativeExpansion", 0) == 0});
    }
    // scenes_ is an ordered map, so spatial functions come out by ascending scene, from auroraFold
    // (10) to tidalGlass (29).
    for (const auto& [index, info] : scenes_) {
        if (info.kind == SceneKind::spatial) {
            sources.spatialFunctions.push_back(info.shader.value_or(""));
        }
    }
    return sources;
}

// Returns a copy of the registered info, or nullopt for an index never added.
std::optional<NativeSceneInfo> TestCatalogue::nativeScene(int index) const {
    const auto it = scenes_.find(index);
    if (it == scenes_.end()) {
        return std::nullopt;
    }
    return it->second;
}

PaletteStops TestCatalogue::paletteStops(int palette) const {
    // Electric Candy for palette 1, Ultraviolet otherwise.
    if (palette == 1) {
        return {{{0.02F, 0.96F, 0.90F},
                 {0.32F, 1.0F, 0.58F},
                 {0.90F, 1.0F, 0.22F},
                 {1.0F, 0.25F, 0.73F},
                 {0.61F, 0.29F, 1.0F}}};
    }
    return {{{0.27F, 0.13F, 0.62F},
             {0.70F, 0.31F, 0.94F},
             {1.0F, 0.61F, 0.47F},
             {0.27F, 0.88F, 0.79F},
             {0.60F, 0.34F, 0.92F}}};
}

// Scenes outside 15–21 get an empty mesh, and the palette argument is unused. Scenes 18 and 19 get
// 600 unindexed points; the rest get 48 segments of two vertices each, 96 in all.
SourceMesh TestCatalogue::geometry(int scene, float time, const std::array<float, 32>& spectrum,
                                   float intensity, int) const {
    // A ring of quads for triangle scenes, a spiral of points for 18 and 19.
    SourceMesh mesh;
    if (scene < 15 || scene > 21) {
        return mesh;
    }
    const bool points = scene == 18 || scene == 19;
    const int count = points ? 600 : 48;
    for (int i = 0; i < count; ++i) {
        // The angle is the point's fraction of a full turn plus 0.3 rad for each second of time.
        const float a = static_cast<float>(i) / count * 6.2831853F + time * 0.3F;
        // i % 32 wraps the 32-band spectrum, so the radius runs from 6 up to 6 + 2·intensity at
        // full band level.
        const float r = 6.0F + 2.0F * spectrum[static_cast<std::size_t>(i % 32)] * intensity;
        for (int layer = 0; layer < (points ? 1 : 2); ++layer) {
            SourceVertex v;
            // Points scale the radius by (i % 12)/6, from 0 to 11/6, which makes a spiral; layer 1
            // sits 2 units further out; height is 2·sin 3a.
            v.position = {std::cos(a) * (r + layer * 2.0F) *
                              (points ? static_cast<float>(i % 12) / 6.0F : 1.0F),
                          std::sin(a) * (r + layer * 2.0F) *
                              (points ? static_cast<float>(i % 12) / 6.0F : 1.0F),
                          std::sin(a * 3.0F) * 2.0F};
            v.color = {0.5F + 0.5F * std::cos(a), 0.4F, 0.8F, 1.0F};
            // u is the fraction around the ring, and v is 0 for the inner vertex and 1 for the
            // outer one.
            v.uv = {static_cast<float>(i) / count, static_cast<float>(layer)};
            mesh.vertices.push_back(v);
        }
    }
    if (!points) {
        // Vertex 2i is inner and 2i+1 is outer. Each segment adds two triangles toward the next
        // segment, and the modulo closes the ring: for i = 47, a = 94 and b = 0.
        for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(count); ++i) {
            const std::uint32_t a = i * 2;
            const std::uint32_t b = ((i + 1) % static_cast<std::uint32_t>(count)) * 2;
            mesh.indices.insert(mesh.indices.end(), {a, b, a + 1, b, b + 1, a + 1});
        }
    }
    return mesh;
}

}  // namespace tess::testing
