#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>
#include <vector>

#include "renderer/CanvasGeometry.h"
#include "renderer/SceneCatalogue.h"
#include "visuals/NativeEffects.h"
#include "visuals/OriginalGeometry.h"

namespace tess {
namespace {

// The geometry traits the catalogue gives a scene.
const GeometryTraits& traitsOf(int scene) {
    return NativeEffects::all()[static_cast<std::size_t>(scene)].geometry;
}

std::array<float, 4> apply(const Mat4& m, std::array<float, 4> v) {
    std::array<float, 4> out{};
    for (int row = 0; row < 4; ++row) {
        for (int k = 0; k < 4; ++k) {
            out[row] += m[k * 4 + row] * v[k];
        }
    }
    return out;
}

TEST(CanvasCamera, WideCanvasAtZoomOne) {
    const auto camera = canvasCamera(traitsOf(15), 1.0F, 0.0F, 0.0F, 1920, 1080);
    EXPECT_FLOAT_EQ(camera.canvasHeight, 24.0F);
    const auto grid = tileGrid(camera.canvasHeight, 1920.0F / 1080.0F, 0.0F, traitsOf(15));
    EXPECT_NEAR(grid.extentX, 34.1333F, 1e-3);
    EXPECT_FLOAT_EQ(grid.extentY, 19.2F);
    EXPECT_EQ(grid.columns, 3);
    EXPECT_EQ(grid.rows, 2);
}

TEST(CanvasCamera, ZoomFloorAndSceneEighteen) {
    struct Case {
        int scene;
        float zoom;
        float height;
    };
    const Case cases[] = {{15, 0.3F, 24.0F / 0.65F}, {15, 2.0F, 12.0F}, {18, 1.0F, 20.0F}};
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(canvasCamera(traitsOf(c.scene), c.zoom, 0, 0, 64, 64).canvasHeight,
                        c.height);
    }
}

TEST(CanvasCamera, VisibleHeightAtDistance44IsCanvasHeight) {
    const auto camera = canvasCamera(traitsOf(15), 1.0F, 0.0F, 0.0F, 100, 100);
    // A point half the canvas height up at depth 44 lands on the top clip edge, depth in 0…1.
    const auto clip = apply(camera.projection, {0.0F, 12.0F, -44.0F, 1.0F});
    EXPECT_NEAR(clip[1] / clip[3], 1.0F, 1e-5);
    const auto nearClip = apply(camera.projection, {0, 0, -0.1F, 1});
    const auto farClip = apply(camera.projection, {0, 0, -180.0F, 1});
    EXPECT_NEAR(nearClip[2] / nearClip[3], 0.0F, 1e-4);
    EXPECT_NEAR(farClip[2] / farClip[3], 1.0F, 1e-4);
    const auto gl = glClipDepth(camera.projection);
    const auto glNear = apply(gl, {0, 0, -0.1F, 1});
    EXPECT_NEAR(glNear[2] / glNear[3], -1.0F, 1e-4);
}

TEST(TileGrid, QuarterTurnSwapsAspectRoles) {
    const float aspect = 16.0F / 9.0F;
    const auto flat = tileGrid(24.0F, aspect, 0.0F, traitsOf(15));
    const auto turned = tileGrid(24.0F, aspect, std::numbers::pi_v<float> / 2, traitsOf(15));
    EXPECT_NEAR(turned.extentY, flat.extentX, 1e-3);
    EXPECT_NEAR(turned.extentX, flat.extentY, 1e-3);
    EXPECT_GT(turned.rows, flat.rows);
}

TEST(SmoothNormals, AccumulateSkipDegenerateAndDefault) {
    SourceMesh mesh;
    mesh.vertices.resize(6);
    mesh.vertices[0].position = {0, 0, 0};
    mesh.vertices[1].position = {1, 0, 0};
    mesh.vertices[2].position = {0, 1, 0};
    mesh.vertices[3].position = {2, 0, 0};  // only in a degenerate triangle
    mesh.vertices[4].position = {4, 0, 0};
    mesh.vertices[5].position = {9, 9, 9};  // in no triangle
    mesh.indices = {0, 1, 2, 0, 3, 4, 1};   // the trailing index is no complete triangle
    const auto normals = smoothNormals(mesh);
    for (int i : {0, 1, 2}) {
        EXPECT_NEAR(normals[i][2], 1.0F, 1e-6) << i;
    }
    for (int i : {3, 4, 5}) {
        EXPECT_EQ(normals[i], (std::array<float, 3>{0, 0, 1})) << i;
    }
}

SourceMesh pointMesh() {
    SourceMesh mesh;
    for (float z : {3.0F, -1.0F, 2.0F, -1.0F}) {
        SourceVertex v;
        v.position = {0.0F, 0.0F, z};
        v.color = {0.5F, 0.25F, 1.0F, 0.3F};
        v.uv = {z, 0.0F};
        mesh.vertices.push_back(v);
    }
    return mesh;
}

FrameInputs quietInputs() {
    FrameInputs in;
    in.look.chaos = 0.0F;  // no ripple
    return in;
}

TEST(CanvasTiles, RowsOuterColumnsInnerDriftedCulledAndLifted) {
    // 64 × 64 at zoom 1: extent 19.2 both ways, two rows and columns each side; at time 0 the
    // rows drift up by 0.12 of their spacing and the outermost copies lie beyond the edge.
    const auto tiles = canvasTiles(traitsOf(15), 1.0F, 0.0F, 0.0F, 64, 64);
    ASSERT_EQ(tiles.size(), 9U);
    const float driftY = 23.0F * 0.12F;
    struct Case {
        std::size_t index;
        float x;
        float y;
        int row;
        int column;
    };
    const Case cases[] = {{0, -23.0F, -23.0F + driftY, -1, -1},
                          {1, 0.0F, -23.0F + driftY, -1, 0},
                          {3, -23.0F, driftY, 0, -1},
                          {8, 23.0F, 23.0F + driftY, 1, 1}};
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(tiles[c.index].x, c.x) << c.index;
        EXPECT_FLOAT_EQ(tiles[c.index].y, c.y) << c.index;
        EXPECT_NEAR(tiles[c.index].lift, std::sin(2.1F * c.row + 1.7F * c.column) * 3.0F, 1e-5)
            << c.index;
    }
    // Scene 18 lifts twice as far; a wider canvas needs more columns.
    const auto tall = canvasTiles(traitsOf(18), 1.0F, 0.0F, 0.0F, 64, 64);
    ASSERT_FALSE(tall.empty());
    EXPECT_NEAR(tall.front().lift / std::sin(2.1F * -1 + 1.7F * -2), 6.0F, 1e-4);
    EXPECT_GT(canvasTiles(traitsOf(15), 1.0F, 0.0F, 0.0F, 256, 64).size(), tiles.size());
}

// 640 × 360 at zoom 1 and time 0: the canvas plane, 44 units from the camera, shows x within
// ±21.33 and y within −12.5…11.5 (the camera sways 0.5 up); one pixel there is 1/15 of a unit.
// A unit box on a tile at x = 23 reaches back to 45 units, where x up to 21.82 shows: it lies
// 0.18 units, 2.6 pixels, beyond the right edge.
TEST(TileReachesCanvas, BoxesBeyondAnEdgeAreLeftOut) {
    const auto camera = canvasCamera(traitsOf(15), 1.0F, 0.0F, 0.0F, 640, 360);
    const MeshBounds unit{{-1.0F, -1.0F, -1.0F}, {1.0F, 1.0F, 1.0F}};
    struct Case {
        const char* what;
        CanvasTile tile;
        float ripple;
        float reach;
        bool reaches;
    };
    const Case cases[] = {
        {"centre", {0, 0, 0, 0}, 0.0F, 1.0F, true},
        {"far right", {60, 0, 0, 0}, 0.0F, 1.0F, false},
        {"far left", {-60, 0, 0, 0}, 0.0F, 1.0F, false},
        {"above", {0, 14, 0, 0}, 0.0F, 1.0F, false},
        {"below", {0, -15, 0, 0}, 0.0F, 1.0F, false},
        {"straddles the right edge", {21.5F, 0, 0, 0}, 0.0F, 1.0F, true},
        {"2.6 pixels beyond the right edge", {23.0F, 0, 0, 0}, 0.0F, 1.0F, false},
        {"brought in by the ripple", {23.0F, 0, 0, 0}, 0.5F, 1.0F, true},
        {"reached by beads", {23.0F, 0, 0, 0}, 0.0F, 10.0F, true},
        {"lifted towards the camera", {23.0F, 0, 10, 0}, 0.0F, 1.0F, false},
        {"sunk away from the camera", {23.0F, 0, -10, 0}, 0.0F, 1.0F, true},
        {"far right but reaching past the camera", {60, 0, 44, 0}, 0.0F, 1.0F, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(
            tileReachesCanvas(unit, c.tile, c.ripple, camera.viewProjection, 640, 360, c.reach),
            c.reaches)
            << c.what;
    }
}

TEST(TileReachesCanvas, MeshBoundsAreScaledAndStretched) {
    SourceMesh mesh = pointMesh();
    mesh.vertices[0].position = {2.0F, -1.0F, 3.0F};
    const auto bounds = meshBounds(mesh, traitsOf(18));  // scale 1.5, depth stretch 2.5
    EXPECT_EQ(bounds.low, (std::array<float, 3>{0.0F, -1.5F, -3.75F}));
    EXPECT_EQ(bounds.high, (std::array<float, 3>{3.0F, 0.0F, 11.25F}));
}

TEST(CanvasFrameBuilder, PointsKeepTheirMeshAndGoBackToFront) {
    FrameInputs in = quietInputs();
    in.look.brightness = 2.0F;
    CanvasFrameBuilder builder;
    const auto& frame = builder.build(pointMesh(), traitsOf(19), in, 0.0F, 64, 64);
    ASSERT_TRUE(frame.points());
    ASSERT_FALSE(frame.tiles.empty());
    // The mesh goes up once, unscaled, opaque; the vertex stage applies brightness and scale.
    ASSERT_EQ(frame.vertices.size(), 4U);
    EXPECT_EQ(frame.vertices[0].color, (std::array<float, 4>{0.5F, 0.25F, 1.0F, 1.0F}));
    EXPECT_EQ(frame.vertices[1].position, (std::array<float, 3>{0.0F, 0.0F, -1.0F}));
    EXPECT_EQ(frame.vertices[0].normal, (std::array<float, 3>{0, 0, 0}));
    EXPECT_EQ(frame.brightness, 2.0F);
    EXPECT_EQ(frame.scale, traitsOf(19).tileScale);
    EXPECT_EQ(frame.ripple, 0.0F);
    // Every copy of every point exactly once, farthest first.
    const std::size_t n = frame.vertices.size();
    ASSERT_EQ(frame.pointOrder.size(), n * frame.tiles.size());
    std::vector<bool> seen(frame.pointOrder.size());
    const auto depth = [&](std::uint32_t reference) {
        return frame.vertices[reference % n].position[2] * frame.scale +
               frame.tiles[reference / n].lift;
    };
    for (std::size_t i = 0; i < frame.pointOrder.size(); ++i) {
        const std::uint32_t reference = frame.pointOrder[i];
        ASSERT_LT(reference, seen.size());
        EXPECT_FALSE(seen[reference]) << reference;
        seen[reference] = true;
        if (i > 0) {
            EXPECT_LE(depth(frame.pointOrder[i - 1]), depth(reference)) << i;
        }
    }
}

// The frame carries the camera it was culled with and the bead size the point stage draws, so
// that what is drawn and what is left out agree.
TEST(CanvasFrameBuilder, CarriesItsCameraAndBeadSize) {
    FrameInputs in = quietInputs();
    in.look.zoom = 1.5F;
    in.look.rotation = 0.4F;
    in.look.particleSize = 2.0F;
    CanvasFrameBuilder builder;
    const auto& points = builder.build(pointMesh(), traitsOf(19), in, 2.5F, 640, 360);
    const CanvasCamera camera = canvasCamera(traitsOf(19), 1.5F, 0.4F, 2.5F, 640, 360);
    EXPECT_EQ(points.viewProjection, camera.viewProjection);
    EXPECT_FLOAT_EQ(points.pointSize, traitsOf(19).pointSize * 2.0F);
    EXPECT_FLOAT_EQ(points.pixelsPerUnit, 360.0F * 44.0F / camera.canvasHeight);
    // Beads never shrink below a tenth of their size.
    in.look.particleSize = 0.0F;
    EXPECT_FLOAT_EQ(builder.build(pointMesh(), traitsOf(19), in, 2.5F, 640, 360).pointSize,
                    traitsOf(19).pointSize * 0.1F);
}

// The order of the beads is the one a stable sort of all copies by depth gives: ties keep the
// tile order and then the mesh order, and −0 ties with +0.
TEST(CanvasFrameBuilder, PointOrderIsTheStableSortOfAllCopies) {
    SourceMesh mesh;
    std::uint32_t state = 12345;
    for (int i = 0; i < 700; ++i) {
        state = state * 1664525U + 1013904223U;
        SourceVertex v;
        // Few distinct depths, so that many copies tie; both zeros among them.
        const int step = static_cast<int>((state >> 24) % 9) - 4;
        v.position = {0.0F, 0.0F, step == 0 && i % 2 == 0 ? -0.0F : 0.37F * step};
        mesh.vertices.push_back(v);
    }
    const GeometryTraits& traits = traitsOf(18);
    for (const float time : {0.0F, 3.3F, 1000.5F}) {
        CanvasFrameBuilder builder;
        const auto& frame = builder.build(mesh, traits, quietInputs(), time, 640, 360);
        std::vector<std::uint32_t> expected(mesh.vertices.size() * frame.tiles.size());
        std::iota(expected.begin(), expected.end(), 0U);
        const std::size_t n = mesh.vertices.size();
        const auto depth = [&](std::uint32_t reference) {
            return mesh.vertices[reference % n].position[2] * traits.tileScale *
                       traits.depthStretch +
                   frame.tiles[reference / n].lift;
        };
        std::stable_sort(expected.begin(), expected.end(),
                         [&](std::uint32_t a, std::uint32_t b) { return depth(a) < depth(b); });
        EXPECT_EQ(frame.pointOrder, expected) << "time " << time;
    }
}

TEST(CanvasFrameBuilder, TrianglesKeepTheirIndicesAndSmoothNormals) {
    SourceMesh mesh;
    mesh.vertices.resize(3);
    mesh.vertices[1].position = {1, 0, 0};
    mesh.vertices[2].position = {0, 1, 0};
    mesh.indices = {0, 1, 2};
    CanvasFrameBuilder builder;
    const auto& smooth = builder.build(mesh, traitsOf(15), quietInputs(), 0.0F, 64, 64);
    EXPECT_FALSE(smooth.points());
    EXPECT_EQ(smooth.indices, mesh.indices);
    EXPECT_TRUE(smooth.pointOrder.empty());
    // The tiles that reach the canvas, in tile order.
    const auto all = canvasTiles(traitsOf(15), 1.0F, 0.0F, 0.0F, 64, 64);
    ASSERT_FALSE(smooth.tiles.empty());
    EXPECT_TRUE(std::includes(all.begin(), all.end(), smooth.tiles.begin(), smooth.tiles.end(),
                              [&](const CanvasTile& a, const CanvasTile& b) {
                                  const auto at = [&](const CanvasTile& t) {
                                      return std::find(all.begin(), all.end(), t) - all.begin();
                                  };
                                  return at(a) < at(b);
                              }));
    EXPECT_NEAR(smooth.vertices.front().normal[2], 1.0F, 1e-6);
    // A flat-shaded scene leaves the normals to the fragment stage.
    const auto& flat = builder.build(mesh, traitsOf(21), quietInputs(), 0.0F, 64, 64);
    EXPECT_EQ(flat.vertices.front().normal, (std::array<float, 3>{0, 0, 0}));
}

TEST(CanvasFrameBuilder, RippleFollowsTheMusicOnly) {
    FrameInputs quiet;
    quiet.look.chaos = 0.0F;
    quiet.audio.emplace();
    quiet.audio->swell = 1.0F;
    quiet.audio->momentum = 1.0F;
    quiet.audio->bands.fill(0.8F);
    EXPECT_EQ(rippleAmplitude(quiet), 0.0F);
    EXPECT_EQ(builderSpectrum(quiet), (std::array<float, 32>{}));
    EXPECT_EQ(builderIntensity(quiet), 1.0F);

    FrameInputs loud = quiet;
    loud.look.chaos = 1.0F;
    loud.audio->envelopes = {0.5F, 0, 0, 0};
    EXPECT_FLOAT_EQ(rippleAmplitude(loud), 0.75F + 0.16F + 0.06F);
    EXPECT_FLOAT_EQ(builderIntensity(loud), 2.8F);
    loud.audio->bands[3] = std::nanf("");
    EXPECT_EQ(builderSpectrum(loud)[3], 0.0F);

    CanvasFrameBuilder builder;
    EXPECT_EQ(builder.build(pointMesh(), traitsOf(19), quiet, 1.0F, 64, 64).ripple, 0.0F);
    const auto& moved = builder.build(pointMesh(), traitsOf(19), loud, 1.5F, 64, 64);
    EXPECT_FLOAT_EQ(moved.ripple, 0.85F * (0.75F + 0.16F + 0.06F));
    EXPECT_EQ(moved.time, 1.5F);
}

// A scene that leaves out the faces turned away from the camera must enclose its inside (its
// area vectors add up to nothing) and be wound the way it says: outward faces counter-clockwise
// on screen enclose a positive volume, clockwise ones a negative volume.
TEST(MeshSurface, ClosedScenesEncloseTheirInsideWithTheStatedWinding) {
    const std::vector<float> spectrum(32, 0.6F);
    int closedScenes = 0;
    for (int scene = 15; scene <= 21; ++scene) {
        const MeshSurface surface = traitsOf(scene).surface;
        if (surface == MeshSurface::open) {
            continue;
        }
        ++closedScenes;
        for (const float time : {0.0F, 7.25F, 31.5F}) {
            SCOPED_TRACE(testing::Message() << "scene " << scene << " at " << time);
            const auto mesh = OriginalGeometry::make(scene, time, spectrum, 1.4F);
            ASSERT_FALSE(mesh.indices.empty());
            std::array<double, 3> areaSum{};
            double area = 0.0;
            double volume = 0.0;
            for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
                std::array<std::array<double, 3>, 3> p{};
                for (std::size_t k = 0; k < 3; ++k) {
                    const auto& q = mesh.vertices[mesh.indices[i + k]].position;
                    p[k] = {q[0], q[1], q[2]};
                }
                const std::array<double, 3> u{p[1][0] - p[0][0], p[1][1] - p[0][1],
                                              p[1][2] - p[0][2]};
                const std::array<double, 3> v{p[2][0] - p[0][0], p[2][1] - p[0][1],
                                              p[2][2] - p[0][2]};
                const std::array<double, 3> n{u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2],
                                              u[0] * v[1] - u[1] * v[0]};
                for (std::size_t k = 0; k < 3; ++k) {
                    areaSum[k] += n[k];
                }
                area += std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
                volume += (p[0][0] * n[0] + p[0][1] * n[1] + p[0][2] * n[2]) / 6.0;
            }
            const double openness = std::sqrt(areaSum[0] * areaSum[0] + areaSum[1] * areaSum[1] +
                                              areaSum[2] * areaSum[2]);
            EXPECT_LT(openness, 1e-3 * area);
            if (surface == MeshSurface::closedCounterClockwise) {
                EXPECT_GT(volume, 0.0);
            } else {
                EXPECT_LT(volume, 0.0);
            }
        }
    }
    EXPECT_GT(closedScenes, 0);
}

TEST(ChunkBounds, EachChunkBoxesItsOwnTriangles) {
    SourceMesh mesh;
    for (int i = 0; i < 400; ++i) {
        SourceVertex v;
        const auto f = static_cast<float>(i);
        v.position = {f, -0.5F * f, std::sin(f)};
        mesh.vertices.push_back(v);
    }
    // Two whole chunks, one of five triangles, and two indices that make no triangle.
    const std::uint32_t triangles = 2 * kCullChunkTriangles + 5;
    for (std::uint32_t t = 0; t < triangles; ++t) {
        mesh.indices.insert(mesh.indices.end(), {t, t + 1, t + 2});
    }
    mesh.indices.insert(mesh.indices.end(), {399, 399});
    const GeometryTraits& traits = traitsOf(18);  // scale 1.5, depth stretch 2.5
    std::vector<MeshBounds> bounds;
    chunkBounds(mesh, traits, bounds);
    ASSERT_EQ(bounds.size(), 3U);
    for (std::size_t c = 0; c < bounds.size(); ++c) {
        const auto first = static_cast<std::uint32_t>(c * kCullChunkTriangles);
        const std::uint32_t last = std::min(first + kCullChunkTriangles, triangles) + 1;
        EXPECT_FLOAT_EQ(bounds[c].low[0], 1.5F * static_cast<float>(first)) << c;
        EXPECT_FLOAT_EQ(bounds[c].high[0], 1.5F * static_cast<float>(last)) << c;
        EXPECT_FLOAT_EQ(bounds[c].low[1], -0.75F * static_cast<float>(last)) << c;
        float low = 1.0F;
        float high = -1.0F;
        for (std::uint32_t i = first; i <= last; ++i) {
            low = std::min(low, std::sin(static_cast<float>(i)));
            high = std::max(high, std::sin(static_cast<float>(i)));
        }
        EXPECT_FLOAT_EQ(bounds[c].low[2], 3.75F * low) << c;
        EXPECT_FLOAT_EQ(bounds[c].high[2], 3.75F * high) << c;
    }
    mesh.indices.clear();
    chunkBounds(mesh, traits, bounds);
    EXPECT_TRUE(bounds.empty());
}

// Where the vertex stage puts a vertex of the mesh on a tile, ripple included, in clip space.
std::array<float, 4> clipPosition(const SourceVertex& v, const CanvasTile& tile,
                                  const CanvasFrame& frame) {
    std::array<float, 3> q{v.position[0] * frame.scale + tile.x,
                           v.position[1] * frame.scale + tile.y,
                           v.position[2] * frame.scale * frame.depthStretch + tile.lift};
    const float a = frame.ripple;
    const float t = frame.time;
    q = {q[0] + a * std::sin(0.53F * q[1] + 0.31F * q[2] - 1.3F * t),
         q[1] + a * std::sin(0.47F * q[0] - 0.39F * q[2] + 1.1F * t),
         q[2] + a * std::sin(0.41F * q[0] + 0.37F * q[1] - 0.9F * t)};
    return apply(frame.viewProjection, {q[0], q[1], q[2], 1.0F});
}

// A tile leaves out only triangles that lie wholly beyond one edge of the view, and the tiles
// that reach only partly into it leave out a good share of theirs.
TEST(CanvasFrameBuilder, TilesDrawEveryTriangleThatCanReachTheCanvas) {
    FrameInputs in;
    in.look.chaos = 0.8F;
    in.look.zoom = 0.8F;
    in.look.rotation = 0.5F;
    in.audio.emplace();
    in.audio->swell = 0.9F;
    in.audio->momentum = 0.7F;
    for (const int scene : {15, 16, 17, 20, 21}) {
        SCOPED_TRACE(testing::Message() << "scene " << scene);
        const float time = 7.25F;
        std::array<float, 32> bands{};
        for (std::size_t i = 0; i < bands.size(); ++i) {
            bands[i] = 0.5F + 0.45F * std::sin(0.6F * static_cast<float>(i));
        }
        const SourceMesh mesh =
            visualsCatalogue().geometry(scene, time, bands, 2.0F, in.look.palette);
        CanvasFrameBuilder builder;
        const CanvasFrame& frame = builder.build(mesh, traitsOf(scene), in, time, 640, 360);
        ASSERT_GT(frame.ripple, 0.0F);
        ASSERT_EQ(frame.tileRanges.size(), frame.tiles.size() + 1);
        ASSERT_EQ(frame.tileRanges.back(), frame.ranges.size());
        const std::size_t triangles = mesh.indices.size() / 3;
        for (std::size_t t = 0; t < frame.tiles.size(); ++t) {
            std::vector<bool> drawn(triangles, false);
            for (std::uint32_t r = frame.tileRanges[t]; r < frame.tileRanges[t + 1]; ++r) {
                const IndexRange& range = frame.ranges[r];
                ASSERT_EQ(range.first % 3, 0U);
                ASSERT_EQ(range.count % 3, 0U);
                ASSERT_LE(range.first + range.count, mesh.indices.size());
                if (r > frame.tileRanges[t]) {
                    // In order, apart, and joined where they meet.
                    ASSERT_GT(range.first, frame.ranges[r - 1].first + frame.ranges[r - 1].count);
                }
                std::fill(drawn.begin() + range.first / 3,
                          drawn.begin() + (range.first + range.count) / 3, true);
            }
            for (std::size_t i = 0; i < triangles; ++i) {
                if (drawn[i]) {
                    continue;
                }
                std::array<std::array<float, 4>, 3> clip{};
                for (std::size_t k = 0; k < 3; ++k) {
                    clip[k] =
                        clipPosition(mesh.vertices[mesh.indices[3 * i + k]], frame.tiles[t], frame);
                }
                const auto allBeyond = [&](int axis, float side) {
                    return std::all_of(clip.begin(), clip.end(),
                                       [&](const auto& c) { return side * c[axis] > c[3]; });
                };
                EXPECT_TRUE(allBeyond(0, 1.0F) || allBeyond(0, -1.0F) || allBeyond(1, 1.0F) ||
                            allBeyond(1, -1.0F))
                    << "tile " << t << " left out triangle " << i;
            }
        }
        EXPECT_LT(frame.drawnTriangles(), triangles * frame.tiles.size() * 3 / 4);
    }
}

TEST(CanvasShading, NormalsCancelOnlyBetweenCornersFarApart) {
    const float half = std::numbers::pi_v<float> / 2;
    struct Case {
        float angle;  // between the first corner's normal and the other two
        bool never;
    };
    // cos 95° ≈ −0.087 keeps the mix above one half; cos 100° ≈ −0.17 does not.
    const Case cases[] = {{0.0F, true},
                          {half, true},
                          {half + 0.087F, true},
                          {half + 0.1745F, false},
                          {2.0F * half, false}};
    for (const Case& c : cases) {
        std::vector<VisualVertex> vertices(3);
        vertices[0].normal = {0.0F, 0.0F, 1.0F};
        vertices[1].normal = {std::sin(c.angle), 0.0F, std::cos(c.angle)};
        vertices[2].normal = vertices[0].normal;
        EXPECT_EQ(normalsNeverCancel(vertices, {0, 1, 2}), c.never) << c.angle;
        // Any one triangle decides, wherever it stands.
        vertices.push_back(vertices[0]);
        EXPECT_EQ(normalsNeverCancel(vertices, {0, 2, 3, 3, 1, 0}), c.never) << c.angle;
    }
    EXPECT_TRUE(normalsNeverCancel({}, {}));
}

// Flat scenes are lit by their facets; a smooth mesh by its normals, with the facets as the
// fallback only where its normals cancel out: the tubes of Orbit Loom and the tiles of Signal
// Tiles never fold, the ribbons of Silk Current do.
TEST(CanvasShading, FollowsTheSceneAndItsNormals) {
    std::array<float, 32> bands{};
    bands.fill(0.6F);
    const struct {
        int scene;
        CanvasShading shading;
    } cases[] = {{16, CanvasShading::normals},
                 {17, CanvasShading::mixed},
                 {20, CanvasShading::normals},
                 {21, CanvasShading::facets}};
    for (const auto& c : cases) {
        const SourceMesh mesh = visualsCatalogue().geometry(c.scene, 7.25F, bands, 1.4F, 0);
        CanvasFrameBuilder builder;
        EXPECT_EQ(builder.build(mesh, traitsOf(c.scene), quietInputs(), 7.25F, 640, 360).shading,
                  c.shading)
            << c.scene;
    }
}

TEST(CanvasFrameBuilder, EmptyMeshStaysEmpty) {
    CanvasFrameBuilder builder;
    builder.build(pointMesh(), traitsOf(19), quietInputs(), 0.0F, 64, 64);
    const auto& frame = builder.build({}, traitsOf(15), quietInputs(), 0.0F, 64, 64);
    EXPECT_TRUE(frame.vertices.empty());
    EXPECT_TRUE(frame.tiles.empty());
    EXPECT_TRUE(frame.ranges.empty());
    EXPECT_TRUE(frame.tileRanges.empty());
    EXPECT_TRUE(frame.pointOrder.empty());
}

}  // namespace
}  // namespace tess
