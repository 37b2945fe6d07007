/*
 * Checks OriginalGeometry, which turns a scene number, a time, a spectrum of bands, an intensity
 * and a palette index into a Mesh of vertices and indices. The tests cover the fixed raw scene
 * numbers 15 to 21 and their titles, and the empty mesh returned for any other number. They check
 * fixed vertex and index counts and per-vertex limits over many inputs, and that non-finite or
 * out-of-range inputs give the same mesh as their clamped forms. They also check that a reused
 * Builder matches the static make, and test closed-form positions and colours for chosen vertices.
 * Shared helpers build band ramps, compare meshes bit for bit and predict vertex colours from
 * VisualPalette.
 */
#include "visuals/OriginalGeometry.h"
#include "visuals/VisualPalette.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <vector>

namespace tess {
namespace {

using Scene = OriginalGeometry::Scene;
using Primitive = OriginalGeometry::Primitive;
using Mesh = OriginalGeometry::Mesh;

// Float approximations of 2π and π, used to rebuild expected angles.
constexpr float kTau = 6.2831850f;
constexpr float kPi = 3.1415925f;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Gives the raw integer of a Scene, the form that make takes as its scene argument.
int index(Scene scene) {
    return static_cast<int>(scene);
}

// Returns n bands spaced evenly from 0 to 1; for example, ramp(3) is {0, 0.5, 1}. The max guard
// keeps n = 1 from dividing by zero and gives {0}, and n = 0 gives an empty spectrum.
std::vector<float> ramp(int n) {
    std::vector<float> bands;
    for (int i = 0; i < n; ++i) {
        bands.push_back(static_cast<float>(i) / static_cast<float>(std::max(n - 1, 1)));
    }
    return bands;
}

// Compares vertex storage byte by byte, so two meshes count as equal only when every float has the
// same bit pattern. This is stricter than ==: 0 and −0 differ here.
bool sameMesh(const Mesh& a, const Mesh& b) {
    return a.primitive == b.primitive && a.pointSize == b.pointSize && a.indices == b.indices &&
           a.vertices.size() == b.vertices.size() &&
           std::memcmp(a.vertices.data(), b.vertices.data(),
                       a.vertices.size() * sizeof(OriginalVertex)) == 0;
}

// Raw values 15 to 21 must map, in order, onto allScenes with these titles. Values just outside
// that range, and 0 or negative values, must give no scene.
TEST(OriginalGeometry, ScenesTitlesAndRawValues) {
    const std::vector<std::pair<int, std::string_view>> table = {
        {15, "Lotus Resonance"}, {16, "Orbit Loom"},   {17, "Silk Current"},  {18, "Double Twist"},
        {19, "Arc Spray"},       {20, "Signal Tiles"}, {21, "Resonant Shell"}};
    ASSERT_EQ(OriginalGeometry::allScenes().size(), table.size());
    for (std::size_t i = 0; i < table.size(); ++i) {
        const auto scene = OriginalGeometry::sceneFromRawValue(table[i].first);
        ASSERT_TRUE(scene);
        EXPECT_EQ(OriginalGeometry::allScenes()[i], *scene);
        EXPECT_EQ(OriginalGeometry::title(*scene), table[i].second);
    }
    for (const int raw : {14, 22, -1, 0}) {
        EXPECT_FALSE(OriginalGeometry::sceneFromRawValue(raw)) << raw;
    }
}

// Unknown scene numbers still give a well-formed mesh: no vertices and no indices, with the
// default triangle primitive and point size 0.055.
TEST(OriginalGeometry, OtherIndicesGiveAnEmptyMesh) {
    const std::vector<float> bands = ramp(32);
    for (const int scene : {14, 22, -1, 0, 101, 456}) {
        const Mesh mesh = OriginalGeometry::make(scene, 1.0f, bands);
        EXPECT_TRUE(mesh.vertices.empty()) << scene;
        EXPECT_TRUE(mesh.indices.empty()) << scene;
        EXPECT_EQ(mesh.primitive, Primitive::triangles);
        EXPECT_EQ(mesh.pointSize, 0.055f);
    }
}

// One expected layout per scene. largestIndex is vertices − 1 for indexed scenes, so indices stay
// inside the vertex buffer and reach its last vertex; point scenes have no indices.
struct ShapeRow {
    Scene scene;
    Primitive primitive;
    float pointSize;
    std::size_t vertices;
    std::size_t indices;
    std::uint32_t largestIndex;
};

// The counts follow the grids built by each scene. For example, the mandala has 11 rows × 2 layers
// × 193 vertices = 4246 and 11 × 192 quads × 6 = 12672 indices. The pulse grid has 1024 tiles × 4
// corners and × 6 indices, and the bloom has 41 × 97 vertices and 40 × 96 × 6 indices.
const std::vector<ShapeRow> kShapes = {
    {Scene::audioMandala, Primitive::triangles, 0.055f, 4246, 12672, 4245},
    {Scene::orbitalRings, Primitive::triangles, 0.055f, 9135, 48384, 9134},
    {Scene::ribbonWave, Primitive::triangles, 0.055f, 7240, 34560, 7239},
    {Scene::spectralHelix, Primitive::points, 0.8f, 1920, 0, 0},
    {Scene::particleFountain, Primitive::points, 1.0f, 2304, 0, 0},
    {Scene::pulseGrid, Primitive::triangles, 0.055f, 4096, 6144, 4095},
    {Scene::harmonicBloom, Primitive::triangles, 0.055f, 3977, 23040, 3976},
};

// The counts must not depend on inputs: empty, single-band, odd-length, silent and full spectra,
// negative and very large times, and zero to maximum intensity all give the same sizes.
TEST(OriginalGeometry, CountsAndInvariantsForManyInputs) {
    const std::vector<std::vector<float>> spectra = {
        {},      std::vector<float>(32, 0.0f), ramp(32), ramp(3), {0.9f},
        ramp(7), std::vector<float>(32, 1.0f)};
    const std::vector<float> times = {0.0f, 1.3f, -50.0f, 3600.5f, 99999.0f};
    const std::vector<float> intensities = {0.0f, 1.0f, 3.0f};
    // A single Builder serves every call, so each mesh is built in storage the previous call
    // filled. The returned reference is read before the next make.
    OriginalGeometry::Builder builder;
    for (const ShapeRow& row : kShapes) {
        // shape reports the counts without building a mesh, and they must agree with what make
        // produces.
        const OriginalGeometry::Shape shape = OriginalGeometry::shape(row.scene);
        EXPECT_EQ(shape.vertexCount, row.vertices);
        EXPECT_EQ(shape.indexCount, row.indices);
        for (const auto& spectrum : spectra) {
            for (const float t : times) {
                for (const float k : intensities) {
                    const Mesh& mesh = builder.make(index(row.scene), t, spectrum, k, 2);
                    SCOPED_TRACE(testing::Message() << OriginalGeometry::title(row.scene) << " t="
                                                    << t << " k=" << k << " n=" << spectrum.size());
                    ASSERT_EQ(mesh.vertices.size(), row.vertices);
                    ASSERT_EQ(mesh.indices.size(), row.indices);
                    EXPECT_EQ(mesh.primitive, row.primitive);
                    EXPECT_EQ(mesh.pointSize, row.pointSize);
                    if (!mesh.indices.empty()) {
                        EXPECT_EQ(*std::max_element(mesh.indices.begin(), mesh.indices.end()),
                                  row.largestIndex);
                    }
                    // Positions stay finite and colour channels stay within 0 to 1 for every
                    // input. Channel 3 is always 1 because the scenes scale RGB by alpha rather
                    // than storing alpha.
                    for (const OriginalVertex& v : mesh.vertices) {
                        for (const float c : v.position) {
                            ASSERT_TRUE(std::isfinite(c));
                        }
                        for (int c = 0; c < 3; ++c) {
                            ASSERT_GE(v.color[c], 0.0f);
                            ASSERT_LE(v.color[c], 1.0f);
                        }
                        ASSERT_EQ(v.color[3], 1.0f);
                        if (row.primitive == Primitive::points) {
                            ASSERT_EQ(v.uv[0], 0.0f);
                            ASSERT_EQ(v.uv[1], 0.0f);
                        }
                    }
                    // Point scenes must come out ordered by ascending z.
                    if (row.primitive == Primitive::points) {
                        EXPECT_TRUE(std::is_sorted(mesh.vertices.begin(), mesh.vertices.end(),
                                                   [](const auto& a, const auto& b) {
                                                       return a.position[2] < b.position[2];
                                                   }));
                    }
                }
            }
        }
    }
}

// Each case pairs a raw input with the value it should be normalised to. A bit-identical mesh
// shows the normalisation happens before any geometry is computed: intensity is clamped to 0–3
// with non-finite values giving 1, and time is clamped to ±1e5 with non-finite values giving 0.
TEST(OriginalGeometry, InputsAreNormalisedBeforeBuilding) {
    const std::vector<float> bands = ramp(32);
    struct Case {
        const char* what;
        float time, intensity;
        std::vector<float> spectrum;
        float sameTime, sameIntensity;
        std::vector<float> sameSpectrum;
    };
    // Bands are clamped to 0–1 one by one, non-finite bands become 0, and an empty spectrum acts
    // as a single zero band.
    std::vector<float> high = bands, clamped = bands;
    high[0] = 1.7f;
    clamped[0] = 1.0f;
    std::vector<float> negative = bands, zeroed = bands;
    negative[1] = -0.3f;
    zeroed[1] = 0.0f;
    std::vector<float> nan = bands, nanZero = bands;
    nan[2] = kNaN;
    nan[3] = kInf;
    nanZero[2] = 0.0f;
    nanZero[3] = 0.0f;
    const std::vector<Case> cases = {
        {"intensity 5 is 3", 2.0f, 5.0f, bands, 2.0f, 3.0f, bands},
        {"infinite intensity is 1", 2.0f, kInf, bands, 2.0f, 1.0f, bands},
        {"NaN intensity is 1", 2.0f, kNaN, bands, 2.0f, 1.0f, bands},
        {"negative intensity is 0", 2.0f, -2.0f, bands, 2.0f, 0.0f, bands},
        {"NaN time is 0", kNaN, 1.0f, bands, 0.0f, 1.0f, bands},
        {"infinite time is 0", -kInf, 1.0f, bands, 0.0f, 1.0f, bands},
        {"time 1e6 is 1e5", 1e6f, 1.0f, bands, 100000.0f, 1.0f, bands},
        {"time -1e6 is -1e5", -1e6f, 1.0f, bands, -100000.0f, 1.0f, bands},
        {"band 1.7 is 1", 2.0f, 1.0f, high, 2.0f, 1.0f, clamped},
        {"band -0.3 is 0", 2.0f, 1.0f, negative, 2.0f, 1.0f, zeroed},
        {"non-finite bands are 0", 2.0f, 1.0f, nan, 2.0f, 1.0f, nanZero},
        {"empty spectrum is one zero band", 2.0f, 1.0f, {}, 2.0f, 1.0f, {0.0f}},
    };
    for (const Scene scene : OriginalGeometry::allScenes()) {
        for (const Case& c : cases) {
            const Mesh a = OriginalGeometry::make(index(scene), c.time, c.spectrum, c.intensity, 1);
            const Mesh b = OriginalGeometry::make(index(scene), c.sameTime, c.sameSpectrum,
                                                  c.sameIntensity, 1);
            EXPECT_TRUE(sameMesh(a, b)) << OriginalGeometry::title(scene) << ": " << c.what;
        }
        // A control: the inputs do matter.
        const Mesh quiet = OriginalGeometry::make(index(scene), 2.0f, {}, 1.0f, 1);
        const Mesh loud = OriginalGeometry::make(index(scene), 2.0f, bands, 1.0f, 1);
        EXPECT_FALSE(sameMesh(quiet, loud)) << OriginalGeometry::title(scene);
    }
}

TEST(OriginalGeometry, BuilderReuseMatchesFreshMeshes) {
    OriginalGeometry::Builder builder;
    const std::vector<float> bands = ramp(32);
    // A second round runs the builder again over storage it already holds, with a different time.
    for (int round = 0; round < 2; ++round) {
        for (const Scene scene : OriginalGeometry::allScenes()) {
            const float t = 0.7f * static_cast<float>(round + 1);
            const Mesh fresh = OriginalGeometry::make(index(scene), t, bands, 1.2f, 3);
            EXPECT_TRUE(sameMesh(builder.make(index(scene), t, bands, 1.2f, 3), fresh));
        }
        // An unknown scene on a builder that has held meshes must give an empty mesh, not the
        // leftovers of the last scene.
        EXPECT_TRUE(builder.make(99, 0.0f, bands).vertices.empty());
    }
}

// Predicts a vertex colour: the palette colour with RGB multiplied by alpha and channel 3 set to
// 1.
RgbaColor scaled(float position, int palette, float alpha) {
    const RgbaColor c = VisualPalette::color(position, palette);
    return {c.red * alpha, c.green * alpha, c.blue * alpha, 1.0f};
}

void expectColor(const OriginalVertex& v, const RgbaColor& expected) {
    EXPECT_NEAR(v.color[0], expected.red, 1e-5f);
    EXPECT_NEAR(v.color[1], expected.green, 1e-5f);
    EXPECT_NEAR(v.color[2], expected.blue, 1e-5f);
    EXPECT_EQ(v.color[3], 1.0f);
}

TEST(OriginalGeometry, AudioMandalaRowsAndIndices) {
    const float t = 1.5f;
    // With a zero spectrum every alpha is 0.4, so colour and uv depend only on the row, layer and
    // position along the row.
    const Mesh mesh = OriginalGeometry::make(15, t, std::vector<float>(32, 0.0f), 1.0f, 4);
    // The first quad joins vertices 0 and 1 of layer 0 with 193 and 194 of layer 1, split into two
    // triangles.
    const std::vector<std::uint32_t> start = {0, 193, 1, 1, 193, 194};
    EXPECT_TRUE(std::equal(start.begin(), start.end(), mesh.indices.begin()));
    // With silence every alpha is 0.4: the colour is 0.4 times the palette colour.
    for (int r = 0; r < 11; ++r) {
        for (int L = 0; L < 2; ++L) {
            for (int i = 0; i < 193; i += 24) {
                // Vertex 386·r + 193·L + i is vertex i of layer L in row r. Each row holds two
                // layers of 193 vertices, so 193 vertices span 192 segments, with f = i / 192.
                const OriginalVertex& v =
                    mesh.vertices[static_cast<std::size_t>(386 * r + 193 * L + i)];
                const float f = static_cast<float>(i) / 192.0f;
                // Palette position drifts with time, steps 0.05 per row and sweeps 0.25 along the
                // row. For example, r = 2, i = 96 at t = 1.5 gives 0.0225 + 0.1 + 0.125.
                expectColor(v, scaled(0.015f * t + 0.5f * static_cast<float>(r) / 10.0f + 0.25f * f,
                                      4, 0.4f));
                EXPECT_FLOAT_EQ(v.uv[0], 8.0f * f);
                EXPECT_EQ(v.uv[1], static_cast<float>(L));
            }
        }
    }
    // The first and last vertex of a row stand at the same angle with different colour and uv.
    const OriginalVertex& first = mesh.vertices[0];
    const OriginalVertex& last = mesh.vertices[192];
    EXPECT_NEAR(first.position[0], last.position[0], 1e-3f);
    EXPECT_NEAR(first.position[1], last.position[1], 1e-3f);
    EXPECT_NEAR(first.position[2], last.position[2], 1e-3f);
    EXPECT_NE(first.uv[0], last.uv[0]);
    EXPECT_NE(first.color[0], last.color[0]);
}

TEST(OriginalGeometry, SpectralHelixStrandsSitOnTheirRadius) {
    for (const float t : {0.0f, 2.0f, -7.5f}) {
        const Mesh mesh = OriginalGeometry::make(18, t, std::vector<float>(32, 0.0f));
        int onStrandRadius = 0;
        for (const OriginalVertex& v : mesh.vertices) {
            // Radius is taken in the x–z plane, around the helix axis y.
            const float radius = std::hypot(v.position[0], v.position[2]);
            if (std::fabs(radius - 3.28f) < 1e-4f) {
                ++onStrandRadius;
            } else {
                EXPECT_LE(radius, 3.15f + 1e-4f);  // rung points lie inside
            }
        }
        // Of the 1920 points, 1024 lie on the strands and the remaining 896 are rung points inside
        // them.
        EXPECT_EQ(onStrandRadius, 1024) << t;
    }
}

TEST(OriginalGeometry, ParticleFountainStartsAtTheBottom) {
    std::vector<std::vector<float>> angles;
    for (const auto& spectrum : {std::vector<float>{}, ramp(32), std::vector<float>(32, 1.0f)}) {
        const Mesh mesh = OriginalGeometry::make(19, 0.0f, spectrum, 2.0f);
        std::vector<float> jetAngles;
        int strandStarts = 0;
        for (const OriginalVertex& v : mesh.vertices) {
            // The exact comparisons rely on jet starts being placed at y = −10 and strand starts
            // at y = −9.8 exactly.
            if (v.position[1] == -10.0f) {
                float angle = std::atan2(v.position[2], v.position[0]);
                // Angles below zero are moved into 0 to 2π. The small tolerance stops an angle
                // that rounds to just under zero from jumping to nearly 2π.
                jetAngles.push_back(angle < -1e-6f ? angle + kTau : angle);
            }
            strandStarts += v.position[1] == -9.8f ? 1 : 0;
        }
        EXPECT_EQ(strandStarts, 4);
        ASSERT_EQ(jetAngles.size(), 8u);
        std::sort(jetAngles.begin(), jetAngles.end());
        // After sorting, jet j should lie in its own eighth, so subtracting j·2π/8 leaves only the
        // per-jet offset.
        for (std::size_t j = 0; j < 8; ++j) {
            // Each jet starts at its own eighth of the circle plus its fixed offset (0...0.12).
            const float offset = jetAngles[j] - kTau * static_cast<float>(j) / 8.0f;
            EXPECT_GE(offset, -1e-5f);
            EXPECT_LE(offset, 0.12f + 1e-5f);
        }
        angles.push_back(jetAngles);
    }
    // Comparing with the first spectrum shows the start angles do not change with the audio.
    for (std::size_t s = 1; s < angles.size(); ++s) {
        for (std::size_t j = 0; j < 8; ++j) {
            EXPECT_NEAR(angles[s][j], angles[0][j], 1e-5f) << "offsets depend on the jet only";
        }
    }
}

TEST(OriginalGeometry, PulseGridTilesWithSilence) {
    const Mesh mesh = OriginalGeometry::make(20, 0.8f, std::vector<float>(32, 0.0f), 1.0f, 3);
    // Each tile is four corners forming two triangles, and the last index reaches vertex 4095, the
    // final corner of tile 1023.
    const std::vector<std::uint32_t> firstTile = {0, 1, 2, 2, 1, 3};
    EXPECT_TRUE(std::equal(firstTile.begin(), firstTile.end(), mesh.indices.begin()));
    EXPECT_EQ(mesh.indices.back(), 4095u);
    for (std::size_t tile = 0; tile < 1024; ++tile) {
        const OriginalVertex* corners = &mesh.vertices[4 * tile];
        for (int c = 0; c < 4; ++c) {
            // With silence every tile lies flat at z = −1.4.
            EXPECT_FLOAT_EQ(corners[c].position[2], -1.4f);
        }
        // Half the width between corners 0 and 1 stays between 0.18 and 0.23 whatever the tile.
        const float half = (corners[1].position[0] - corners[0].position[0]) / 2.0f;
        EXPECT_GE(half, 0.18f - 1e-5f);
        EXPECT_LE(half, 0.23f + 1e-5f);
        EXPECT_EQ(corners[0].uv, (std::array<float, 2>{0, 0}));
        EXPECT_EQ(corners[3].uv, (std::array<float, 2>{1, 1}));
        // Tiles run row by row on a 32 × 32 grid: A is the row and C the column, each scaled to
        // 0–1. For example, tile 33 is row 1, column 1.
        const float A = static_cast<float>(tile / 32) / 31.0f;
        const float C = static_cast<float>(tile % 32) / 31.0f;
        expectColor(corners[0], scaled(0.25f * A + 0.55f * C + 0.02f * 0.8f, 3, 0.4f));
    }
}

TEST(OriginalGeometry, HarmonicBloomShellWithSilence) {
    const float t = 3.0f;
    const Mesh mesh = OriginalGeometry::make(21, t, std::vector<float>(32, 0.0f));
    // Rings of 97 vertices: the first quad joins vertices 0 and 1 with 97 and 98.
    const std::vector<std::uint32_t> firstTriangles = {0, 97, 1, 1, 97, 98};
    EXPECT_TRUE(std::equal(firstTriangles.begin(), firstTriangles.end(), mesh.indices.begin()));
    for (int j = 0; j <= 40; j += 5) {
        // Row j is a latitude θ from 0 to π in 40 steps, and column c is a longitude φ from 0 to
        // 2π in 96 steps.
        const float theta = kPi * static_cast<float>(j) / 40.0f;
        for (int c = 0; c <= 96; c += 8) {
            const OriginalVertex& v = mesh.vertices[static_cast<std::size_t>(97 * j + c)];
            const float phi = kTau * static_cast<float>(c) / 96.0f;
            const float expected =
                6.6f + 1.25f * std::sin(theta) * std::sin(theta) * std::cos(5.0f * phi + 0.3f * t);
            // Dividing y by 1.2 undoes the shell's vertical stretch, so rho is the radius of the
            // undeformed surface. That surface swells by up to 1.25 at the equator, with five
            // lobes turning over time.
            const float rho =
                std::sqrt(v.position[0] * v.position[0] + v.position[2] * v.position[2] +
                          (v.position[1] / 1.2f) * (v.position[1] / 1.2f));
            EXPECT_NEAR(rho, expected, 1e-3f) << j << "," << c;
            const float A = static_cast<float>(j) / 40.0f;
            const float G = static_cast<float>(c) / 96.0f;
            expectColor(v, scaled(0.7f * G + 0.3f * A + 0.015f * t, 0, 0.4f));
        }
    }
    // Row 20 is the equator. Its last vertex repeats the first in position, while u runs from 0 to
    // 4.
    const OriginalVertex& first = mesh.vertices[97 * 20];
    const OriginalVertex& last = mesh.vertices[97 * 20 + 96];
    EXPECT_NEAR(first.position[0], last.position[0], 1e-3f);
    EXPECT_NEAR(first.position[2], last.position[2], 1e-3f);
    EXPECT_EQ(first.uv[0], 0.0f);
    EXPECT_EQ(last.uv[0], 4.0f);
}

// With every band at c and intensity k, every level and k·B equal L = k·c, and at time 0 these
// vertices reduce to closed forms.
TEST(OriginalGeometry, SpotValuesWithEvenBands) {
    struct Case {
        Scene scene;
        float c, k;
        std::size_t vertex;
        std::array<float, 3> position;
    };
    // Closed forms at t = 0 that the chosen vertices should reach. For example, c = 0.5 and k = 2
    // give L = 1, so the mandala row 0 radius is 1.32 + 0.7 = 2.02 and row 1 adds 0.29 to reach
    // 2.31.
    const auto mandala = [](float L, int row) {
        return 1.32f + 0.7f * L + static_cast<float>(row) * (0.2f * L + 0.09f);
    };
    const auto rings = [](float L) { return 3.2f + 0.9f * L + 0.17f * L + 0.07f; };
    const auto bloom = [](float L) { return 7.85f + L; };
    const std::vector<Case> cases = {
        {Scene::audioMandala, 0.5f, 2.0f, 0, {mandala(1.0f, 0), 0, 0}},
        {Scene::audioMandala, 0.5f, 2.0f, 193, {mandala(1.0f, 1), 0, 0}},
        {Scene::audioMandala, 0.0f, 1.0f, 193, {mandala(0.0f, 1), 0, 0}},
        {Scene::orbitalRings, 0.5f, 2.0f, 0, {rings(1.0f), 0, 0}},
        {Scene::orbitalRings, 0.25f, 1.0f, 0, {rings(0.25f), 0, 0}},
        {Scene::ribbonWave, 0.5f, 2.0f, 2, {6.5f + 0.7f, 0, -18}},
        {Scene::ribbonWave, 0.0f, 1.0f, 2, {6.5f, 0, -18}},
        {Scene::pulseGrid, 0.5f, 1.0f, 0, {-10.8f - 0.2375f, -10.8f - 0.2375f, 0.3f}},
        {Scene::pulseGrid, 0.5f, 1.0f, 3, {-10.8f + 0.2375f, -10.8f + 0.2375f, 0.3f}},
        {Scene::harmonicBloom, 0.5f, 1.0f, 97 * 20, {bloom(0.5f), 0, 0}},
        {Scene::harmonicBloom, 1.0f, 3.0f, 97 * 20, {bloom(3.0f), 0, 0}},
    };
    for (const Case& c : cases) {
        const Mesh mesh =
            OriginalGeometry::make(index(c.scene), 0.0f, std::vector<float>(32, c.c), c.k);
        const OriginalVertex& v = mesh.vertices.at(c.vertex);
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(v.position[axis], c.position[axis], 1e-4f)
                << OriginalGeometry::title(c.scene) << " vertex " << c.vertex << " axis " << axis;
        }
    }
    // The grid's alpha adds the bass wave: min(0.6 × (0.5 + 0.2 × 0.5 × 0.5) + 0.4, 1) = 0.73.
    const Mesh grid = OriginalGeometry::make(20, 0.0f, std::vector<float>(32, 0.5f), 1.0f, 2);
    expectColor(grid.vertices[0], scaled(0.0f, 2, 0.73f));
    // Loud enough, every alpha saturates at 1.
    const Mesh loud = OriginalGeometry::make(15, 0.0f, std::vector<float>(32, 1.0f), 3.0f, 1);
    expectColor(loud.vertices[0], scaled(0.0f, 1, 1.0f));
}

TEST(OriginalGeometry, ParticleFountainStartRadii) {
    // With bands at 0.5 and intensity 2, L = 1 in each start radius below.
    const float c = 0.5f, k = 2.0f;  // every level and k·B are 1
    const Mesh mesh = OriginalGeometry::make(19, 0.0f, std::vector<float>(32, c), k);
    int checked = 0;
    for (const OriginalVertex& v : mesh.vertices) {
        const float radius = std::hypot(v.position[0], v.position[2]);
        if (v.position[1] == -10.0f) {
            // Jet starts lie at 1.15 + 0.25·L = 1.4 from the axis, and strand starts at 0.6 +
            // 0.12·L = 0.72.
            EXPECT_NEAR(radius, 1.15f + 0.25f, 1e-5f);
            ++checked;
        } else if (v.position[1] == -9.8f) {
            EXPECT_NEAR(radius, 0.6f + 0.12f, 1e-5f);
            ++checked;
        }
    }
    // Twelve starts in all: the 8 jets and the 4 strands counted in
    // ParticleFountainStartsAtTheBottom.
    EXPECT_EQ(checked, 12);
}

}  // namespace
}  // namespace tess
