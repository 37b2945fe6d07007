#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "renderer/FrameInputs.h"
#include "visuals/NativeEffect.h"

namespace tess {

using Mat4 = std::array<float, 16>;  // column-major

// The GPU vertex of canvas geometry: 64 bytes, one interleaved buffer.
struct VisualVertex {
    std::array<float, 3> position{};
    float pad0 = 0.0F;
    std::array<float, 4> color{};
    std::array<float, 2> uv{};
    std::array<float, 2> pad1{};
    std::array<float, 3> normal{};
    float pad2 = 0.0F;
};
static_assert(sizeof(VisualVertex) == 64);

// A vertex as the procedural geometry builder gives it.
struct SourceVertex {
    std::array<float, 3> position{};
    std::array<float, 4> color{};
    std::array<float, 2> uv{};
};

struct SourceMesh {
    std::vector<SourceVertex> vertices;
    std::vector<std::uint32_t> indices;  // three per triangle; empty for point scenes
};

struct CanvasCamera {
    float canvasHeight = 24.0F;  // visible world height at distance 44
    Mat4 projection{};           // clip depth 0…1
    Mat4 viewProjection{};
};

CanvasCamera canvasCamera(const GeometryTraits& traits, float zoom, float rotation, float time,
                          int width, int height);

struct TileGrid {
    float extentX = 0.0F;
    float extentY = 0.0F;
    int columns = 0;  // C: tiles run from −C to C
    int rows = 0;     // R
};

TileGrid tileGrid(float canvasHeight, float aspect, float rotation, const GeometryTraits& traits);

// Per-vertex unit normals accumulated from the triangles; (0,0,1) where nothing adds up.
std::vector<std::array<float, 3>> smoothNormals(const SourceMesh& mesh);

struct CanvasMesh {
    std::vector<VisualVertex> vertices;
    std::vector<std::uint32_t> indices;
    bool points() const { return indices.empty(); }
};

// Repeats the mesh over the canvas, lifts the tiles, sorts points back to front and ripples it
// with the music: everything the geometry scenes do on the CPU once the builder made the mesh.
CanvasMesh immersiveMesh(const SourceMesh& mesh, const GeometryTraits& traits,
                         const FrameInputs& inputs, float time, int width, int height);

// The ripple amplitude the music gives.
float rippleAmplitude(const FrameInputs& inputs);

// The builder's inputs derived from the render parameters.
std::array<float, 32> builderSpectrum(const FrameInputs& inputs);
float builderIntensity(const FrameInputs& inputs);

// Turns the 0…1 clip depth of the camera into OpenGL's −1…1.
Mat4 glClipDepth(const Mat4& matrix);

Mat4 multiply(const Mat4& a, const Mat4& b);

}  // namespace tess
