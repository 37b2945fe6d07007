#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

namespace tess {

// One vertex as the GPU reads it: position in a 16-byte slot, colour in the next 16 bytes, uv in
// the next 8, and 8 empty bytes; 48 bytes in all.
struct OriginalVertex {
    std::array<float, 3> position{};
    float positionPadding = 0;
    std::array<float, 4> color{};
    std::array<float, 2> uv{};
    std::array<float, 2> padding{};
};
static_assert(sizeof(OriginalVertex) == 48);

// The seven native scenes whose meshes are built on the processor every frame from the time, the
// spectrum, an intensity and the palette. Pure: the same inputs give the same mesh.
class OriginalGeometry {
public:
    enum class Scene : int {
        audioMandala = 15,
        orbitalRings = 16,
        ribbonWave = 17,
        spectralHelix = 18,
        particleFountain = 19,
        pulseGrid = 20,
        harmonicBloom = 21,
    };
    static constexpr int sceneCount = 7;
    static constexpr int firstScene = 15;

    enum class Primitive { points, triangles };

    static constexpr float defaultPointSize = 0.055f;

    struct Mesh {
        std::vector<OriginalVertex> vertices;
        std::vector<std::uint32_t> indices;  // three per triangle; empty for point meshes
        Primitive primitive = Primitive::triangles;
        float pointSize = defaultPointSize;
    };

    // What a scene's mesh always looks like, whatever the inputs, so the renderer can size its
    // buffers once.
    struct Shape {
        Primitive primitive;
        float pointSize;
        std::size_t vertexCount;
        std::size_t indexCount;
    };

    static std::optional<Scene> sceneFromRawValue(int rawValue);
    static std::span<const Scene, sceneCount> allScenes();
    static std::string_view title(Scene scene);
    static Shape shape(Scene scene);

    // The mesh of `scene` (a scene index; anything outside 15...21 gives an empty triangle mesh)
    // at `time` seconds for the spectrum bands (lowest first).
    static Mesh make(int scene, float time, std::span<const float> spectrum, float intensity = 1.0f,
                     int palette = 0);

    // Builds a mesh every frame without allocating once warmed up: it reuses its own buffers.
    class Builder {
    public:
        // The returned mesh stays valid until the next call.
        const Mesh& make(int scene, float time, std::span<const float> spectrum,
                         float intensity = 1.0f, int palette = 0);

    private:
        friend class OriginalGeometry;

        Mesh mesh_;
        std::vector<float> bands_;
        std::vector<std::pair<float, std::uint32_t>> sortKeys_;
        std::vector<OriginalVertex> unsorted_;
    };
};

}  // namespace tess
