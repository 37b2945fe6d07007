/*
 * Computes, each frame, what the GPU needs to draw one mesh repeated on a grid of tiles: a camera,
 * the tiles that reach the view, and per tile either the stretches of triangle indices worth
 * drawing or, for point meshes, a back-to-front order of every point copy.
 * CanvasFrameBuilder::build() fills its reused CanvasFrame in a fixed order: vertices and shading,
 * then the camera, then the tiles culled against the view. Only after that does it run
 * cullChunks() or orderPoints(), both of which read frame_.tiles, frame_.ripple and
 * frame_.viewProjection set earlier. Culling works on boxes whose corners go to clip space once;
 * each tile's offset is then added as a clip-space shift.
 */
#include "renderer/CanvasGeometry.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <utility>

#include "renderer/RenderMath.h"

namespace tess {

namespace {

Mat4 identity() {
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}

// Column-major: the translation sits in the last column, elements 12 to 14.
Mat4 translation(float x, float y, float z) {
    Mat4 m = identity();
    m[12] = x;
    m[13] = y;
    m[14] = z;
    return m;
}

// Columns (1,0,0), (0,c,s), (0,−s,c): a right-handed turn by a radians about X; rotationY and
// rotationZ use the same layout.
Mat4 rotationX(float a) {
    const float c = std::cos(a);
    const float s = std::sin(a);
    return {1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, 0, 1};
}

Mat4 rotationY(float a) {
    const float c = std::cos(a);
    const float s = std::sin(a);
    return {c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0, 0, 0, 1};
}

Mat4 rotationZ(float a) {
    const float c = std::cos(a);
    const float s = std::sin(a);
    return {c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}

std::array<float, 3> sub(const std::array<float, 3>& a, const std::array<float, 3>& b) {
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}

std::array<float, 3> cross(const std::array<float, 3>& a, const std::array<float, 3>& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

// Zoom is floored at 0.65, so zooming out stops there: with a canvas height of 24, any zoom up to
// 0.65 gives about 36.9.
float visibleHeight(const GeometryTraits& traits, float zoom) {
    return traits.canvasHeight / std::max(zoom, 0.65F);
}

}  // namespace

// Computes out[row, col] = Σ a[row, k] · b[k, col] on column-major storage, so multiply(a, b)
// applied to a point applies b first.
Mat4 multiply(const Mat4& a, const Mat4& b) {
    Mat4 out{};
    for (int col = 0; col < 4; ++col) {
        for (int row = 0; row < 4; ++row) {
            float sum = 0.0F;
            for (int k = 0; k < 4; ++k) {
                sum += a[k * 4 + row] * b[col * 4 + k];
            }
            out[col * 4 + row] = sum;
        }
    }
    return out;
}

// Dividing by w gives z'/w = 2·z/w − 1, so depth 0 maps to −1 and depth 1 maps to 1.
Mat4 glClipDepth(const Mat4& matrix) {
    // z' = 2z − w on every column.
    Mat4 out = matrix;
    for (int col = 0; col < 4; ++col) {
        out[col * 4 + 2] = 2.0F * matrix[col * 4 + 2] - matrix[col * 4 + 3];
    }
    return out;
}

CanvasCamera canvasCamera(const GeometryTraits& traits, float zoom, float rotation, float time,
                          int width, int height) {
    CanvasCamera camera;
    // A zero or negative height is taken as 1 to avoid dividing by zero.
    const float aspect = static_cast<float>(width) / static_cast<float>(std::max(height, 1));
    camera.canvasHeight = visibleHeight(traits, zoom);
    // The camera sits 44 units from the canvas, so a focal factor of 2·44/canvasHeight makes
    // exactly canvasHeight visible vertically: canvasHeight 24 gives f ≈ 3.67. The x factor
    // divides by the aspect, floored at 0.01.
    const float f = 88.0F / camera.canvasHeight;
    camera.projection = {f / std::max(aspect, 0.01F),
                         0,
                         0,
                         0,
                         0,
                         f,
                         0,
                         0,
                         0,
                         0,
                         -1.0005558729F,
                         -1,
                         0,
                         0,
                         -0.1000555903F,
                         0};
    const float t = time;
    // The view sways slowly with time around a fixed 44-unit pull-back. Because multiply applies
    // its right operand first, a point is turned about Z by rotation, then by the Y and X wobbles,
    // and then moved.
    Mat4 view = translation(0.7F * std::sin(0.33F * t), 0.5F * std::cos(0.27F * t), -44.0F);
    view = multiply(view, rotationX(0.22F * std::sin(0.28F * t)));
    view = multiply(view, rotationY(0.35F * std::sin(0.21F * t)));
    view = multiply(view, rotationZ(rotation));
    camera.viewProjection = multiply(camera.projection, view);
    return camera;
}

TileGrid tileGrid(float canvasHeight, float aspect, float rotation, const GeometryTraits& traits) {
    TileGrid grid;
    // Absolute values make a turn and its mirror give the same box. extentX is 0.8 × the width of
    // the box around a view of aspect × h by h turned by rotation. Unturned, with h 24 and aspect
    // 1.5, this gives extentX 28.8 and extentY 19.2, and a spacing of 10 then gives ceil(2.88) + 1
    // = 4 columns each way.
    const float c = std::abs(std::cos(rotation));
    const float s = std::abs(std::sin(rotation));
    grid.extentX = 0.8F * canvasHeight * (aspect * c + s);
    grid.extentY = 0.8F * canvasHeight * (aspect * s + c);
    grid.columns = static_cast<int>(std::ceil(grid.extentX / traits.tileSpacingX)) + 1;
    grid.rows = static_cast<int>(std::ceil(grid.extentY / traits.tileSpacingY)) + 1;
    return grid;
}

std::vector<std::array<float, 3>> smoothNormals(const SourceMesh& mesh) {
    std::vector<std::array<float, 3>> normals(mesh.vertices.size(), {0.0F, 0.0F, 0.0F});
    const auto& idx = mesh.indices;
    // Only whole triangles count, and leftover indices past the last multiple of three are
    // ignored. The cross product's length is twice the triangle's area, so larger faces weigh more
    // in each corner's sum.
    for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
        const auto& a = mesh.vertices[idx[i]].position;
        const auto& b = mesh.vertices[idx[i + 1]].position;
        const auto& c = mesh.vertices[idx[i + 2]].position;
        const auto n = cross(sub(b, a), sub(c, a));
        for (std::size_t k = 0; k < 3; ++k) {
            auto& target = normals[idx[i + k]];
            target = {target[0] + n[0], target[1] + n[1], target[2] + n[2]};
        }
    }
    for (auto& n : normals) {
        const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        // A vertex in no triangle, or whose faces sum to nothing, gets (0,0,1) rather than a
        // division by zero.
        n = length <= 1e-12F ? std::array<float, 3>{0.0F, 0.0F, 1.0F}
                             : std::array<float, 3>{n[0] / length, n[1] / length, n[2] / length};
    }
    return normals;
}

float rippleAmplitude(const FrameInputs& inputs) {
    using namespace render_math;
    const float c = chaosAmount(inputs.look.chaos);
    const float swell = unitClamp(inputs.music().swell);
    const float momentum = unitClamp(inputs.music().momentum);
    // The first visual level enters without the chaos factor c that scales the other two terms.
    const float level0 = visualLevels(inputs.music().envelopes, c)[0];
    return c * swell * (0.55F * c + 0.2F) + 0.16F * c * momentum + 0.12F * level0;
}

std::array<float, 32> builderSpectrum(const FrameInputs& inputs) {
    const float c = render_math::chaosAmount(inputs.look.chaos);
    std::array<float, 32> spectrum{};
    for (std::size_t i = 0; i < spectrum.size(); ++i) {
        const float band = inputs.music().bands[i];
        // A NaN or infinite band becomes 0, and the rest are clamped to 0…1 before scaling by the
        // chaos amount, so a bad analysis value cannot reach the builder.
        spectrum[i] = (std::isfinite(band) ? std::clamp(band, 0.0F, 1.0F) : 0.0F) * c;
    }
    return spectrum;
}

float builderIntensity(const FrameInputs& inputs) {
    using namespace render_math;
    // Exactly 1 when the chaos amount or the clamped momentum is 0, rising by 1.8 times their
    // product.
    return 1.0F + 1.8F * chaosAmount(inputs.look.chaos) * unitClamp(inputs.music().momentum);
}

std::vector<CanvasTile> canvasTiles(const GeometryTraits& traits, float zoom, float rotation,
                                    float time, int width, int height) {
    const float t = time;
    const float aspect = static_cast<float>(width) / static_cast<float>(std::max(height, 1));
    const TileGrid grid = tileGrid(visibleHeight(traits, zoom), aspect, rotation, traits);
    const float driftX = traits.tileSpacingX * 0.14F * std::sin(0.22F * t);
    const float driftY = traits.tileSpacingY * 0.12F * std::cos(0.17F * t);
    std::vector<CanvasTile> tiles;
    // Reserves the full (2R + 1) × (2C + 1) grid; the culling below only shrinks the count.
    tiles.reserve(static_cast<std::size_t>(2 * grid.rows + 1) * (2 * grid.columns + 1));
    for (int j = -grid.rows; j <= grid.rows; ++j) {
        for (int i = -grid.columns; i <= grid.columns; ++i) {
            const float ox = static_cast<float>(i) * traits.tileSpacingX + driftX;
            const float oy = static_cast<float>(j) * traits.tileSpacingY + driftY;
            // Uses the drifted offset, so a tile may drop in or out as the grid drifts; a tile up
            // to 0.7 of a spacing beyond the extent is still kept.
            if (std::abs(ox) > traits.tileSpacingX * 0.7F + grid.extentX ||
                std::abs(oy) > traits.tileSpacingY * 0.7F + grid.extentY) {
                continue;
            }
            // Neighbouring tiles differ in phase by 2.1 per row and 1.7 per column, and the wave
            // travels with 0.45 × time.
            const float lift =
                std::sin(2.1F * static_cast<float>(j) + 1.7F * static_cast<float>(i) + 0.45F * t) *
                traits.liftAmplitude;
            tiles.push_back({ox, oy, lift, 0.0F});
        }
    }
    return tiles;
}

namespace {

// A vertex as it sits on a tile, before the tile's offset.
std::array<float, 3> placedPosition(const SourceVertex& v, const GeometryTraits& traits) {
    return {v.position[0] * traits.tileScale, v.position[1] * traits.tileScale,
            v.position[2] * traits.tileScale * traits.depthStretch};
}

void include(MeshBounds& bounds, const std::array<float, 3>& p) {
    for (std::size_t k = 0; k < 3; ++k) {
        bounds.low[k] = std::min(bounds.low[k], p[k]);
        bounds.high[k] = std::max(bounds.high[k], p[k]);
    }
}

// A box of raw positions as it sits on a tile.
MeshBounds placedBox(const MeshBounds& raw, const GeometryTraits& traits) {
    SourceVertex low;
    SourceVertex high;
    low.position = raw.low;
    high.position = raw.high;
    MeshBounds box;
    box.low = placedPosition(low, traits);
    box.high = box.low;
    include(box, placedPosition(high, traits));  // a negative scale swaps the ends
    return box;
}

}  // namespace

MeshBounds meshBounds(const SourceMesh& mesh, const GeometryTraits& traits) {
    MeshBounds bounds;
    // An empty mesh gives the default box, all zeros at the origin.
    if (mesh.vertices.empty()) {
        return bounds;
    }
    // The box is seeded with the first vertex rather than with ±infinity, so its ends are always
    // real positions.
    bounds.low = placedPosition(mesh.vertices.front(), traits);
    bounds.high = bounds.low;
    for (const SourceVertex& vertex : mesh.vertices) {
        include(bounds, placedPosition(vertex, traits));
    }
    return bounds;
}

void chunkBounds(const SourceMesh& mesh, const GeometryTraits& traits,
                 std::vector<MeshBounds>& bounds) {
    const std::size_t chunkIndices = std::size_t{3} * kCullChunkTriangles;
    // Trailing indices that make no whole triangle are dropped. With 200 triangles, 600 indices at
    // 192 per chunk give 4 chunks, the last holding 24 indices. No indices gives no chunks, so
    // indices[begin] is never read past the end.
    const std::size_t triangleIndices = mesh.indices.size() / 3 * 3;
    bounds.resize((triangleIndices + chunkIndices - 1) / chunkIndices);
    for (std::size_t c = 0; c < bounds.size(); ++c) {
        const std::size_t begin = c * chunkIndices;
        const std::size_t end = std::min(begin + chunkIndices, triangleIndices);
        // The box of the raw positions, scaled afterwards: scaling keeps a box a box.
        MeshBounds raw;
        raw.low = mesh.vertices[mesh.indices[begin]].position;
        raw.high = raw.low;
        for (std::size_t i = begin + 1; i < end; ++i) {
            include(raw, mesh.vertices[mesh.indices[i]].position);
        }
        bounds[c] = placedBox(raw, traits);
    }
}

namespace {

// The corners of a box, grown by `spread` on every side, in clip space: x, y and w.
ClipCorners clipCorners(const MeshBounds& bounds, float spread, const Mat4& viewProjection) {
    ClipCorners corners{};
    for (std::size_t corner = 0; corner < corners.size(); ++corner) {
        std::array<float, 3> p{};
        for (std::size_t k = 0; k < 3; ++k) {
            // Bit k of the corner number picks the high or low end along axis k, so the eight
            // numbers cover every corner once.
            const bool upper = ((corner >> k) & 1) != 0;
            p[k] = upper ? bounds.high[k] + spread : bounds.low[k] - spread;
        }
        // Only clip rows 0, 1 and 3 are needed, because the tests use the side planes and not
        // depth; row 3 (w) is stored in slot 2.
        for (const int r : {0, 1, 3}) {
            corners[corner][r == 3 ? 2 : r] = viewProjection[r] * p[0] +
                                              viewProjection[4 + r] * p[1] +
                                              viewProjection[8 + r] * p[2] + viewProjection[12 + r];
        }
    }
    return corners;
}

// How far a tile's offset moves every point in clip space: x, y and w.
std::array<float, 3> clipShift(const CanvasTile& tile, const Mat4& viewProjection) {
    std::array<float, 3> shift{};
    for (const int r : {0, 1, 3}) {
        // No translation column here: the corners already carry it, and the shift is only the
        // linear part applied to the tile's x, y and lift.
        shift[r == 3 ? 2 : r] = viewProjection[r] * tile.x + viewProjection[4 + r] * tile.y +
                                viewProjection[8 + r] * tile.lift;
    }
    return shift;
}

// Clip x, y and w are linear in the world position, so a box lies beyond an edge exactly when
// all eight corners do. The edges are moved out by the margins (clip units at w = 1, times w).
// A box that comes within w = 1 of the camera is always kept: the planes no longer bound it.
bool cornersReachCanvas(const ClipCorners& corners, const std::array<float, 3>& shift,
                        float marginX, float marginY) {
    bool beyond[4] = {true, true, true, true};  // right, left, top, bottom
    for (const auto& corner : corners) {
        const float x = corner[0] + shift[0];
        const float y = corner[1] + shift[1];
        const float w = corner[2] + shift[2];
        // Corners are checked as they come, so one near corner returns at once without finishing
        // the other edges.
        if (w <= 1.0F) {
            return true;
        }
        // With a width of 800 and a margin of 2/800, a corner at w 10 lies beyond the right edge
        // only when x exceeds 10.025.
        const float limitX = w + marginX * w;
        const float limitY = w + marginY * w;
        beyond[0] = beyond[0] && x > limitX;
        beyond[1] = beyond[1] && -x > limitX;
        beyond[2] = beyond[2] && y > limitY;
        beyond[3] = beyond[3] && -y > limitY;
    }
    // A box with one corner past the left edge and another past the right is kept, unless all its
    // corners also lie past the top or the bottom.
    return !(beyond[0] || beyond[1] || beyond[2] || beyond[3]);
}

// `reach` pixels (at least one, for rounding) in clip units at w = 1: 2·reach/size.
float clipMargin(float reach, int size) {
    // A reach of 1 on an 800-pixel width gives 2/800 = 0.0025; a zero size is taken as 1.
    return 2.0F * std::max(reach, 1.0F) / static_cast<float>(std::max(size, 1));
}

}  // namespace

bool tileReachesCanvas(const MeshBounds& bounds, const CanvasTile& tile, float ripple,
                       const Mat4& viewProjection, int width, int height, float reach) {
    // A negative ripple is treated as none, so the box is never shrunk.
    return cornersReachCanvas(clipCorners(bounds, std::max(ripple, 0.0F), viewProjection),
                              clipShift(tile, viewProjection), clipMargin(reach, width),
                              clipMargin(reach, height));
}

const CanvasFrame& CanvasFrameBuilder::build(const SourceMesh& mesh, const GeometryTraits& traits,
                                             const FrameInputs& inputs, float time, int width,
                                             int height) {
    CanvasFrame& frame = frame_;
    // Buffers are resized or cleared rather than rebuilt, so the vectors keep their capacity from
    // frame to frame.
    frame.vertices.resize(mesh.vertices.size());
    frame.indices.assign(mesh.indices.begin(), mesh.indices.end());
    frame.pointOrder.clear();
    frame.tiles.clear();
    frame.ranges.clear();
    frame.tileRanges.clear();
    // With no vertices the frame returns with no tiles, ranges or point order, and its camera and
    // look fields are left as they were.
    if (mesh.vertices.empty()) {
        return frame;
    }
    // A mesh without indices is a point scene and is never smooth, so its vertices get zero
    // normals.
    const bool smooth = traits.smoothShaded && !mesh.indices.empty();
    const auto normals = smooth ? smoothNormals(mesh) : std::vector<std::array<float, 3>>{};
    for (std::size_t v = 0; v < mesh.vertices.size(); ++v) {
        const SourceVertex& source = mesh.vertices[v];
        VisualVertex& vertex = frame.vertices[v];
        vertex.position = source.position;
        vertex.color = {source.color[0], source.color[1], source.color[2], 1.0F};
        vertex.uv = source.uv;
        vertex.normal = smooth ? normals[v] : std::array<float, 3>{0.0F, 0.0F, 0.0F};
    }
    frame.shading = !smooth                                             ? CanvasShading::facets
                    : normalsNeverCancel(frame.vertices, frame.indices) ? CanvasShading::normals
                                                                        : CanvasShading::mixed;
    frame.scale = traits.tileScale;
    frame.depthStretch = traits.depthStretch;
    frame.brightness = std::max(inputs.look.brightness, 0.0F);
    // Scaled by 0.85 and floored at 0, so the culling boxes never grow by a negative amount.
    frame.ripple = std::max(0.85F * rippleAmplitude(inputs), 0.0F);
    frame.time = time;
    const CanvasCamera camera =
        canvasCamera(traits, inputs.look.zoom, inputs.look.rotation, time, width, height);
    frame.viewProjection = camera.viewProjection;
    frame.pointSize = traits.pointSize * std::max(inputs.look.particleSize, 0.1F);
    // The camera is 44 units away, so this is pixels per world unit at the canvas times that
    // distance: height 800 and canvasHeight 24 give about 1467.
    frame.pixelsPerUnit = static_cast<float>(height) * 44.0F / camera.canvasHeight;
    // A bead is at most 1.15 × its size × pixels per unit / w pixels across (and w ≥ 0.1), so
    // its edge lies at most 0.575 × size × pixels per unit pixels from its centre at w = 1.
    const float beadReach = frame.points() ? 0.6F * frame.pointSize * frame.pixelsPerUnit : 1.0F;
    const MeshBounds bounds = meshBounds(mesh, traits);
    for (const CanvasTile& tile :
         canvasTiles(traits, inputs.look.zoom, inputs.look.rotation, time, width, height)) {
        if (tileReachesCanvas(bounds, tile, frame.ripple, frame.viewProjection, width, height,
                              beadReach)) {
            frame.tiles.push_back(tile);
        }
    }
    // Both paths read the tiles chosen above, so they must come after the tile loop.
    if (frame.points()) {
        orderPoints(mesh, traits);
    } else {
        cullChunks(mesh, traits, width, height);
    }
    return frame;
}

// Each tile's chunks that can reach the canvas, neighbouring ones joined into one stretch.
void CanvasFrameBuilder::cullChunks(const SourceMesh& mesh, const GeometryTraits& traits, int width,
                                    int height) {
    CanvasFrame& frame = frame_;
    chunkBounds(mesh, traits, chunkBounds_);
    // The chunks' corners go to clip space once; a tile's offset then only shifts them.
    chunkCorners_.resize(chunkBounds_.size());
    std::transform(chunkBounds_.begin(), chunkBounds_.end(), chunkCorners_.begin(),
                   [&](const MeshBounds& box) {
                       return clipCorners(box, std::max(frame.ripple, 0.0F), frame.viewProjection);
                   });
    // Triangles get a one-pixel margin each way, the floor that clipMargin applies anyway.
    const float marginX = clipMargin(1.0F, width);
    const float marginY = clipMargin(1.0F, height);
    const auto chunkIndices = static_cast<std::uint32_t>(3 * kCullChunkTriangles);
    const auto triangleIndices = static_cast<std::uint32_t>(mesh.indices.size() / 3 * 3);
    for (const CanvasTile& tile : frame.tiles) {
        const auto tileStart = static_cast<std::uint32_t>(frame.ranges.size());
        // Each tile records where its ranges start, and the final push after the loop closes the
        // last tile, so tileRanges has one entry more than tiles.
        frame.tileRanges.push_back(tileStart);
        const auto shift = clipShift(tile, frame.viewProjection);
        for (std::uint32_t c = 0; c < chunkCorners_.size(); ++c) {
            if (!cornersReachCanvas(chunkCorners_[c], shift, marginX, marginY)) {
                continue;
            }
            const std::uint32_t first = c * chunkIndices;
            // Only the last chunk can be short: with 600 indices, chunk 3 starts at 576 and draws
            // 24.
            const std::uint32_t count = std::min(chunkIndices, triangleIndices - first);
            // Ranges merge only within the current tile, because the size check stops a range from
            // extending the previous tile's last one. If chunks 0 and 1 both pass, they become one
            // range {0, 384}.
            if (frame.ranges.size() > tileStart &&
                frame.ranges.back().first + frame.ranges.back().count == first) {
                frame.ranges.back().count += count;
            } else {
                frame.ranges.push_back({first, count});
            }
        }
    }
    frame.tileRanges.push_back(static_cast<std::uint32_t>(frame.ranges.size()));
}

bool normalsNeverCancel(const std::vector<VisualVertex>& vertices,
                        const std::vector<std::uint32_t>& indices) {
    // A mix of unit vectors whose pairwise dot products are at least d has a squared length of
    // at least (1 + 2d) / 3; it stays above (1/2)² for d above −1/8. The bound −0.1 leaves room
    // for rounding.
    const auto dot = [&](std::uint32_t a, std::uint32_t b) {
        const auto& p = vertices[a].normal;
        const auto& q = vertices[b].normal;
        return p[0] * q[0] + p[1] * q[1] + p[2] * q[2];
    };
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        const std::uint32_t a = indices[i];
        const std::uint32_t b = indices[i + 1];
        const std::uint32_t c = indices[i + 2];
        // One pair past the bound on any triangle decides the answer, so the scan stops there.
        if (dot(a, b) < -0.1F || dot(b, c) < -0.1F || dot(a, c) < -0.1F) {
            return false;
        }
    }
    return true;
}

std::size_t CanvasFrame::drawnTriangles() const {
    std::size_t indices = 0;
    // Sums over all tiles, so a triangle drawn on three tiles counts three times.
    for (const IndexRange& range : ranges) {
        indices += range.count;
    }
    return indices / 3;
}

namespace {

// A float's bits as an unsigned number that sorts as the float does (−0 and +0 alike).
std::uint32_t sortableBits(float value) {
    const auto bits = std::bit_cast<std::uint32_t>(value + 0.0F);
    // Negative values have all bits flipped, so a larger magnitude gives a smaller key;
    // non-negative values get the sign bit set, which puts them above every negative. For example,
    // 1.0F (0x3F800000) becomes 0xBF800000, and −1.0F (0xBF800000) becomes 0x407FFFFF.
    return (bits & 0x80000000U) != 0 ? ~bits : bits | 0x80000000U;
}

}  // namespace

// Every copy of every point, farthest first by its depth before the ripple. The copies start in
// tile order, each in the mesh's order, and a stable radix sort keeps that order among equal
// depths: the same sequence a stable sort of the tiled points gives.
void CanvasFrameBuilder::orderPoints(const SourceMesh& mesh, const GeometryTraits& traits) {
    const std::size_t count = mesh.vertices.size();
    // Copies are numbered t × count + v, which is also the value stored in pointOrder.
    const std::size_t total = count * frame_.tiles.size();
    auto& order = frame_.pointOrder;
    order.resize(total);
    keys_.resize(total);
    spareOrder_.resize(total);
    spareKeys_.resize(total);
    for (std::size_t t = 0; t < frame_.tiles.size(); ++t) {
        const float lift = frame_.tiles[t].lift;
        for (std::size_t v = 0; v < count; ++v) {
            const std::size_t at = t * count + v;
            const float depth =
                mesh.vertices[v].position[2] * traits.tileScale * traits.depthStretch + lift;
            keys_[at] = sortableBits(depth);
            order[at] = static_cast<std::uint32_t>(at);
        }
    }
    // Three passes of 11 bits at shifts 0, 11 and 22 cover all 32 bits, the last using only the
    // top 10.
    constexpr int kDigitBits = 11;
    constexpr std::uint32_t kBuckets = 1U << kDigitBits;
    std::vector<std::uint32_t> counts(kBuckets);
    for (int shift = 0; shift < 32; shift += kDigitBits) {
        std::fill(counts.begin(), counts.end(), 0U);
        for (const std::uint32_t key : keys_) {
            ++counts[(key >> shift) & (kBuckets - 1)];
        }
        std::uint32_t sum = 0;
        for (auto& c : counts) {
            // Turns counts into start offsets: counts {2, 0, 3} become {0, 2, 2}.
            sum += std::exchange(c, sum);
        }
        // Scanning in index order makes each pass stable, which carries the tile-then-vertex order
        // through ties.
        for (std::size_t i = 0; i < total; ++i) {
            const std::uint32_t at = counts[(keys_[i] >> shift) & (kBuckets - 1)]++;
            spareKeys_[at] = keys_[i];
            spareOrder_[at] = order[i];
        }
        // Swapping the vectors instead of copying leaves the latest pass in keys_ and order,
        // whatever the number of passes.
        keys_.swap(spareKeys_);
        order.swap(spareOrder_);
    }
}

}  // namespace tess
