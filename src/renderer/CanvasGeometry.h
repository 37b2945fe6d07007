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

// One copy of the mesh on the canvas: where it sits and how far it rises. 16 bytes, one texel or
// instance attribute per tile.
struct CanvasTile {
    float x = 0.0F;
    float y = 0.0F;
    float lift = 0.0F;
    float pad = 0.0F;

    bool operator==(const CanvasTile&) const = default;
};
static_assert(sizeof(CanvasTile) == 16);

// The tiles that cover the canvas, rows outer and columns inner, drifting slowly and lifted in a
// travelling wave; tiles wholly beyond the edge are left out.
std::vector<CanvasTile> canvasTiles(const GeometryTraits& traits, float zoom, float rotation,
                                    float time, int width, int height);

// The box a mesh fills once scaled onto a tile, before the tile's offset.
struct MeshBounds {
    std::array<float, 3> low{};
    std::array<float, 3> high{};
};

MeshBounds meshBounds(const SourceMesh& mesh, const GeometryTraits& traits);

// The boxes of the mesh's triangles taken kCullChunkTriangles at a time, scaled as meshBounds;
// written into `bounds`, one per chunk.
void chunkBounds(const SourceMesh& mesh, const GeometryTraits& traits,
                 std::vector<MeshBounds>& bounds);

// The eight corners of a box in clip space: x, y and w.
using ClipCorners = std::array<std::array<float, 3>, 8>;

// Whether a tile's copy of the mesh can reach the canvas: false only when its box, grown by the
// ripple's reach, lies wholly beyond one edge of the view. `reach` widens the view by that many
// pixels (times clip w), for point sprites whose beads spread beyond their centres.
// Leaving out such a tile changes no pixel and saves its vertex work.
bool tileReachesCanvas(const MeshBounds& bounds, const CanvasTile& tile, float ripple,
                       const Mat4& viewProjection, int width, int height, float reach = 1.0F);

// How the triangles of a frame are lit.
enum class CanvasShading {
    facets,   // flat: every facet by its own normal; the vertices carry none
    normals,  // smooth: by the vertices' normals, which never cancel out within a triangle
    mixed,    // smooth, but where the normals at a triangle's corners cancel out, by the facet
};

// Whether interpolating the unit normals at each triangle's corners keeps a length of at least
// one half everywhere: true when every pair of a triangle's normals is at most about 96° apart.
bool normalsNeverCancel(const std::vector<VisualVertex>& vertices,
                        const std::vector<std::uint32_t>& indices);

// A stretch of the frame's indices that one tile draws.
struct IndexRange {
    std::uint32_t first = 0;
    std::uint32_t count = 0;

    bool operator==(const IndexRange&) const = default;
};

// The triangles of a mesh are culled in chunks of this many, consecutive in the mesh's order:
// the builders emit neighbouring quads one after another, so a chunk covers a small patch.
inline constexpr std::uint32_t kCullChunkTriangles = 64;

// What the GPU draws one geometry frame from. The builder's mesh goes up once per frame; the
// vertex stage places a copy on every tile, scales, colours and ripples it, so that the work on
// the processor does not grow with the number of tiles.
//
// Most tiles reach only partly into the view. Each draws only the chunks of its triangles whose
// box, grown by the ripple's reach, can reach the canvas: a triangle left out lies wholly beyond
// an edge and would cover no pixel, but the rasteriser would still have to transform and set it up.
struct CanvasFrame {
    std::vector<VisualVertex> vertices;  // the builder's mesh, unscaled, with its normals
    std::vector<std::uint32_t> indices;  // three per triangle; empty for points
    std::vector<CanvasTile> tiles;       // those that reach the canvas, in tile order
    // Triangles only: the stretches of indices each tile draws, tile after tile; those of tile t
    // are ranges[tileRanges[t]] up to ranges[tileRanges[t + 1]].
    std::vector<IndexRange> ranges;
    std::vector<std::uint32_t> tileRanges;
    // Points only: every copy of every point as tile × vertex count + vertex, farthest first.
    // Blended beads must be drawn back to front; triangles use the depth buffer instead.
    std::vector<std::uint32_t> pointOrder;
    float scale = 1.0F;         // of the mesh on a tile
    float depthStretch = 1.0F;  // of its depth on top of the scale
    float brightness = 1.0F;    // multiplies the colours
    float ripple = 0.0F;        // how far the music moves each vertex; 0 leaves it
    float time = 0.0F;          // animation time, the ripple's phase
    CanvasShading shading = CanvasShading::facets;  // triangles only
    Mat4 viewProjection{};                          // the frame's camera, clip depth 0…1
    // Points only: the bead size in world units, and pixels per world unit times the distance.
    float pointSize = 0.0F;
    float pixelsPerUnit = 0.0F;

    bool points() const { return indices.empty(); }
    // How many triangles the tiles draw in all.
    std::size_t drawnTriangles() const;
};

// Makes the frame data of a geometry scene every frame, reusing its buffers.
class CanvasFrameBuilder {
public:
    const CanvasFrame& build(const SourceMesh& mesh, const GeometryTraits& traits,
                             const FrameInputs& inputs, float time, int width, int height);

private:
    CanvasFrame frame_;
    std::vector<MeshBounds> chunkBounds_;
    std::vector<ClipCorners> chunkCorners_;
    std::vector<std::uint32_t> keys_;
    std::vector<std::uint32_t> spareKeys_;
    std::vector<std::uint32_t> spareOrder_;

    void orderPoints(const SourceMesh& mesh, const GeometryTraits& traits);
    void cullChunks(const SourceMesh& mesh, const GeometryTraits& traits, int width, int height);
};

// The ripple amplitude the music gives.
float rippleAmplitude(const FrameInputs& inputs);

// The builder's inputs derived from the render parameters.
std::array<float, 32> builderSpectrum(const FrameInputs& inputs);
float builderIntensity(const FrameInputs& inputs);

// Turns the 0…1 clip depth of the camera into OpenGL's −1…1.
Mat4 glClipDepth(const Mat4& matrix);

Mat4 multiply(const Mat4& a, const Mat4& b);

}  // namespace tess
