#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "renderer/CanvasGeometry.h"
#include "visuals/NativeEffects.h"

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

TEST(ImmersiveMesh, PointsSortedBackToFrontAndColoured) {
    FrameInputs in;
    in.look.chaos = 0.0F;  // no ripple
    in.look.brightness = 2.0F;
    const auto out = immersiveMesh(pointMesh(), traitsOf(19), in, 0.0F, 64, 64);
    ASSERT_TRUE(out.points());
    ASSERT_FALSE(out.vertices.empty());
    for (std::size_t i = 1; i < out.vertices.size(); ++i) {
        EXPECT_LE(out.vertices[i - 1].position[2], out.vertices[i].position[2]);
    }
    EXPECT_EQ(out.vertices.front().color, (std::array<float, 4>{1.0F, 0.5F, 2.0F, 1.0F}));
    EXPECT_EQ(out.vertices.front().normal, (std::array<float, 3>{0, 0, 0}));
}

TEST(ImmersiveMesh, TilesRepeatIndicesWithTheirBase) {
    SourceMesh mesh;
    mesh.vertices.resize(3);
    mesh.vertices[1].position = {1, 0, 0};
    mesh.vertices[2].position = {0, 1, 0};
    mesh.indices = {0, 1, 2};
    FrameInputs in;
    in.look.chaos = 0.0F;
    const auto out = immersiveMesh(mesh, traitsOf(15), in, 0.0F, 64, 64);
    ASSERT_EQ(out.indices.size() * 3, out.vertices.size() * 3);
    for (std::size_t tile = 0; tile < out.indices.size() / 3; ++tile) {
        EXPECT_EQ(out.indices[tile * 3], tile * 3);
        EXPECT_EQ(out.indices[tile * 3 + 2], tile * 3 + 2);
    }
    EXPECT_NEAR(out.vertices.front().normal[2], 1.0F, 1e-6);  // smooth-shaded scene
}

TEST(ImmersiveMesh, RippleFollowsTheMusicOnly) {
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

    const auto still = immersiveMesh(pointMesh(), traitsOf(19), quiet, 1.0F, 64, 64);
    const auto moved = immersiveMesh(pointMesh(), traitsOf(19), loud, 1.0F, 64, 64);
    ASSERT_EQ(still.vertices.size(), moved.vertices.size());
    EXPECT_NE(still.vertices[0].position, moved.vertices[0].position);
}

TEST(ImmersiveMesh, EmptyMeshStaysEmpty) {
    FrameInputs in;
    EXPECT_TRUE(immersiveMesh({}, traitsOf(15), in, 0.0F, 64, 64).vertices.empty());
}

}  // namespace
}  // namespace tess
