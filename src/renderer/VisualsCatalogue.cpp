/*
 * Adapts the visuals module's effect table, palettes and geometry generator to the renderer's
 * SceneCatalogue interface, copying each record into the renderer's own types. Scene indices pass
 * straight through to NativeEffects and OriginalGeometry, and the palette is the only case where a
 * fallback is chosen here. One instance lives in a function-local static, so every caller of
 * visualsCatalogue() shares it and it is built on the first call.
 */
#include "renderer/SceneCatalogue.h"

#include "visuals/NativeEffects.h"
#include "visuals/OriginalGeometry.h"
#include "visuals/VisualPalette.h"

namespace tess {

namespace {

class VisualsCatalogue final : public SceneCatalogue {
public:
    std::optional<NativeSceneInfo> nativeScene(int index) const override {
        const auto effect = NativeEffects::effect(index);
        // An index that NativeEffects does not know gives no scene info rather than an error.
        if (!effect) {
            return std::nullopt;
        }
        NativeSceneInfo info;
        info.name = std::string(effect->name);
        info.kind = effect->kind;
        if (effect->shader) {
            info.shader = std::string(*effect->shader);
        }
        if (effect->file) {
            info.file = std::string(*effect->file);
            // A file name that the shader-file table does not know yields the expansion of a
            // default-constructed NativeShaderFile.
            info.expansion =
                NativeEffects::shaderFile(*effect->file).value_or(NativeShaderFile{}).expansion;
        }
        info.travels = effect->travels;
        info.detailLane = effect->detailLane;
        info.geometry = effect->geometry;
        return info;
    }

    int nativeSceneCount() const override { return NativeEffects::count; }

    SceneShaderSources shaderSources() const override {
        SceneShaderSources sources;
        for (const auto name : NativeEffects::shaderFiles()) {
            const auto file = NativeEffects::shaderFile(name);
            // A file counts as expanding only when it is found and its expansion is set.
            sources.nativeFiles.push_back({std::string(name), file && file->expansion});
        }
        for (const int scene : NativeEffects::spatialScenes()) {
            // This indexes the whole effect table by the spatial scene number and dereferences its
            // shader, so each spatial scene is expected to carry one.
            sources.spatialFunctions.emplace_back(
                *NativeEffects::all()[static_cast<std::size_t>(scene)].shader);
        }
        return sources;
    }

    PaletteStops paletteStops(int palette) const override {
        // An unknown raw palette value draws with the ultraviolet palette instead of failing.
        const VisualPalette chosen =
            VisualPalette::fromRawValue(palette).value_or(VisualPalette::ultraviolet);
        PaletteStops stops{};
        const auto colours = chosen.stops();
        for (std::size_t i = 0; i < stops.size(); ++i) {
            stops[i] = {colours[i].red, colours[i].green, colours[i].blue};
        }
        return stops;
    }

    SourceMesh geometry(int scene, float time, const std::array<float, 32>& spectrum,
                        float intensity, int palette) const override {
        SourceMesh mesh;
        const auto made = OriginalGeometry::make(scene, time, spectrum, intensity, palette);
        mesh.vertices.reserve(made.vertices.size());
        for (const auto& v : made.vertices) {
            SourceVertex out;
            out.position = {v.position[0], v.position[1], v.position[2]};
            out.color = {v.color[0], v.color[1], v.color[2], v.color[3]};
            out.uv = {v.uv[0], v.uv[1]};
            mesh.vertices.push_back(out);
        }
        // The index list is copied as it stands, so it keeps pointing into the vertex order built
        // above.
        mesh.indices.assign(made.indices.begin(), made.indices.end());
        return mesh;
    }
};

}  // namespace

const SceneCatalogue& visualsCatalogue() {
    static const VisualsCatalogue catalogue;
    return catalogue;
}

}  // namespace tess
