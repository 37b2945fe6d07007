/*
 * Builds the vertex and index buffers of the seven processor-side geometry scenes from a time, a
 * spectrum, an intensity and a palette index. Builder::make first cleans the inputs: non-finite
 * values are replaced, ranges are clamped and an empty spectrum becomes one silent band. It then
 * packs them into Inputs with a bass level, sizes the mesh to the fixed counts that shape reports,
 * and hands it to one scene builder. Triangle builders write rows of vertices and then index quads
 * over them with putQuad. The two point builders write into a scratch buffer that sortByDepth
 * copies into the mesh in ascending z.
 */
#include "visuals/OriginalGeometry.h"

#include "visuals/VisualPalette.h"
#include "visuals/VisualsStrings.h"

#include <algorithm>
#include <cmath>

namespace tess {
namespace {

namespace strings = visuals_strings;
using Mesh = OriginalGeometry::Mesh;
using Primitive = OriginalGeometry::Primitive;

// π and 2π as the 32-bit floats every angle of the geometry uses.
constexpr float kPi = 3.1415925f;
constexpr float kTau = 6.2831850f;

// Listed in enum order, which is also the order of the raw values 15...21.
constexpr std::array<OriginalGeometry::Scene, OriginalGeometry::sceneCount> kScenes{
    OriginalGeometry::Scene::audioMandala,     OriginalGeometry::Scene::orbitalRings,
    OriginalGeometry::Scene::ribbonWave,       OriginalGeometry::Scene::spectralHelix,
    OriginalGeometry::Scene::particleFountain, OriginalGeometry::Scene::pulseGrid,
    OriginalGeometry::Scene::harmonicBloom};

// The normalised inputs every builder shares.
struct Inputs {
    float t;                   // time, finite, within ±100,000
    float k;                   // intensity, 0...3
    std::span<const float> S;  // bands, each 0...1, at least one
    float kB;                  // intensity times the mean of the lowest fifth of the bands
    int palette;

    // The spectrum level at a fractional position 0 (lowest band) ... 1 (highest), scaled by k.
    float at(float x) const {
        // Example with five bands and x = 0.3: u = 1.2, i = 1 and j = 2, so the result is k times
        // S[1] plus a fifth of the step to S[2]. With one band u is 0 and both i and j are 0. The
        // min calls keep x = 1 from reading past the last band. This needs S to hold at least one
        // value, which normaliseBands ensures.
        const float p = std::clamp(x, 0.0f, 1.0f);
        const std::size_t n = S.size();
        const float u = p * static_cast<float>(n - 1);
        const std::size_t i = std::min(static_cast<std::size_t>(u), n - 1);
        const std::size_t j = std::min(i + 1, n - 1);
        return k * (S[i] + (u - static_cast<float>(i)) * (S[j] - S[i]));
    }
};

float normalisedTime(float time) {
    // A NaN or infinite time becomes 0, so every sine and cosine below stays finite. The clamp
    // bounds the angle products fed to the trigonometric calls.
    return std::isfinite(time) ? std::clamp(time, -100000.0f, 100000.0f) : 0.0f;
}

float normalisedIntensity(float intensity) {
    // A non-finite intensity falls back to 1, the default of make; otherwise it is held to 0...3,
    // so a level from at() never exceeds 3.
    return std::isfinite(intensity) ? std::clamp(intensity, 0.0f, 3.0f) : 1.0f;
}

void normaliseBands(std::span<const float> spectrum, std::vector<float>& bands) {
    // The buffer is reused across frames: clear keeps its capacity, so with a steady band count
    // push_back stops allocating after the first frame.
    bands.clear();
    for (const float band : spectrum) {
        bands.push_back(std::isfinite(band) ? std::clamp(band, 0.0f, 1.0f) : 0.0f);
    }
    // An empty spectrum becomes one silent band, so at() and bassAverage always have a value to
    // read.
    if (bands.empty()) {
        bands.push_back(0.0f);
    }
}

float bassAverage(std::span<const float> bands) {
    const std::size_t n = bands.size();
    // This is the lowest fifth rounded down, but at least one band. With 32 bands, m = 6 and bands
    // 0...5 are averaged. With 3 or 9 bands, band 0 is used alone.
    const std::size_t m = n >= 5 ? n / 5 : 1;
    float sum = 0.0f;
    for (std::size_t i = 0; i < m; ++i) {
        sum += bands[i];
    }
    return sum / static_cast<float>(m);
}

float defaultAlpha(float level) {
    // Level 0 gives 0.4 and level 0.5 gives 0.7. Any level from 1 up is capped at 1, and intensity
    // can push a level as high as 3.
    return std::min(0.6f * level + 0.4f, 1.0f);
}

// The alpha darkens the palette colour; the stored alpha is always 1.
std::array<float, 4> shade(const Inputs& in, float position, float alpha) {
    const RgbaColor c = VisualPalette::color(position, in.palette);
    return {c.red * alpha, c.green * alpha, c.blue * alpha, 1.0f};
}

void put(OriginalVertex& vertex, float x, float y, float z, const std::array<float, 4>& color,
         float u = 0.0f, float v = 0.0f) {
    vertex.position = {x, y, z};
    // The padding slots are zeroed as well, so every byte of the 48-byte vertex is written.
    vertex.positionPadding = 0.0f;
    vertex.color = color;
    vertex.uv = {u, v};
    vertex.padding = {0.0f, 0.0f};
}

// Two triangles of the quad whose first corner is b in rows `width` vertices wide.
std::uint32_t* putQuad(std::uint32_t* out, std::uint32_t b, std::uint32_t width) {
    *out++ = b;
    *out++ = b + width;
    *out++ = b + 1;
    *out++ = b + 1;
    *out++ = b + width;
    *out++ = b + width + 1;
    // Returns the advanced cursor so callers can chain quads. Both triangles share the diagonal
    // from b + 1 to b + width and have the same winding.
    return out;
}

// Eleven rings, each a band two rows of 193 vertices: the inner row (L = 0) and then the outer row
// (L = 1), giving 11 × 386 = 4246 vertices. Vertex 192 sits at φ = 2π on top of vertex 0, so the
// band closes while its u coordinate runs on to 8.
void buildAudioMandala(const Inputs& in, Mesh& mesh) {
    constexpr int rings = 11;
    constexpr int row = 193;
    OriginalVertex* v = mesh.vertices.data();
    for (int r = 0; r < rings; ++r) {
        const float a = static_cast<float>(r) / 10.0f;
        const float baseRadius = 1.1f + 9.2f * a;
        // Even rings turn one way at 0.07 per second and odd rings the other way at 0.05, so
        // neighbours counter-rotate.
        const float spin = r % 2 == 0 ? 0.07f * in.t : -0.05f * in.t;
        for (int edge = 0; edge < 2; ++edge) {
            const float L = static_cast<float>(edge);
            for (int i = 0; i < row; ++i) {
                const float f = static_cast<float>(i) / 192.0f;
                const float phi = kTau * f;
                // (1 − cos φ)/2 runs 0 → 1 → 0 around the ring, so the lowest band sits at φ = 0
                // and the highest at φ = π, mirrored on both sides. The spin is added afterwards,
                // so the pattern turns with the ring.
                const float level = in.at((1.0f - std::cos(phi)) / 2.0f);
                const float theta = phi + spin;
                const float rho =
                    baseRadius +
                    std::cos(0.4f * in.t + 12.0f * theta + kPi * a) * (0.45f * level + 0.22f) +
                    0.25f * in.kB + L * (0.2f * level + 0.09f);
                put(*v++, rho * std::cos(theta), rho * std::sin(theta),
                    std::sin(0.6f * in.t + 6.0f * theta) * (0.4f * level + 0.15f),
                    shade(in, 0.015f * in.t + 0.5f * a + 0.25f * f, defaultAlpha(level)), 8.0f * f,
                    L);
            }
        }
    }
    std::uint32_t* out = mesh.indices.data();
    for (std::uint32_t r = 0; r < rings; ++r) {
        for (std::uint32_t q = 0; q < row - 1; ++q) {
            // Each quad joins vertex q of the inner row to vertex q of the outer row, 193 further
            // on: 11 rings × 192 quads × 6 = 12672 indices.
            out = putQuad(out, 386 * r + q, row);
        }
    }
}

// Seven tubes, each with 145 stations around its ring and 9 vertices around the tube at each
// station: 7 × 145 × 9 = 9135. Station 144 and tube vertex 8 repeat the first ones at angle 2π so
// the texture coordinates wrap without a seam.
void buildOrbitalRings(const Inputs& in, Mesh& mesh) {
    constexpr int rings = 7;
    constexpr int stations = 145;
    constexpr int tube = 9;
    OriginalVertex* v = mesh.vertices.data();
    for (int r = 0; r < rings; ++r) {
        const float b = static_cast<float>(r) / 6.0f;
        // alpha tilts the rings about x, spread from −1.1 to 1.1 radians with a slow wobble. beta
        // then turns each ring about z at a rate that grows with b.
        const float alpha = 2.2f * b - 1.1f + 0.18f * std::sin(0.22f * in.t + kTau * b);
        const float beta = kPi * b + in.t * (0.08f * b + 0.08f);
        const float cosA = std::cos(alpha);
        const float sinA = std::sin(alpha);
        const float cosB = std::cos(beta);
        const float sinB = std::sin(beta);
        const float baseRadius = 3.2f + 7.0f * b;
        for (int i = 0; i < stations; ++i) {
            const float u = static_cast<float>(i) / 144.0f;
            const float omega = kTau * u;
            // Each ring reads its own stretch of the spectrum: ring b samples from 0.35b up to
            // 0.35b + 0.65 and back again around the ring.
            const float level = in.at(0.35f * b + 0.325f * (1.0f - std::cos(omega)));
            const float ringRadius = baseRadius + 0.65f * level + 0.25f * in.kB;
            const float tubeRadius = 0.17f * level + 0.07f;
            const auto color = shade(in, 0.35f * u + 0.7f * b + 0.012f * in.t, defaultAlpha(level));
            const float cosO = std::cos(omega);
            const float sinO = std::sin(omega);
            for (int e = 0; e < tube; ++e) {
                const float psi = kTau * static_cast<float>(e) / 8.0f;
                const float rho = ringRadius + tubeRadius * std::cos(psi);
                const float x0 = rho * cosO;
                const float y0 = rho * sinO;
                const float z0 = tubeRadius * std::sin(psi);
                // The tube point is tilted about the x axis by alpha (y, z) and then turned about
                // z by beta (x, y). z1 is already final.
                const float y1 = cosA * y0 - sinA * z0;
                const float z1 = sinA * y0 + cosA * z0;
                const float x2 = cosB * x0 - sinB * y1;
                const float y2 = sinB * x0 + cosB * y1;
                put(*v++, x2, y2, z1, color, 6.0f * u, static_cast<float>(e) / 8.0f);
            }
        }
    }
    std::uint32_t* out = mesh.indices.data();
    for (std::uint32_t r = 0; r < rings; ++r) {
        for (std::uint32_t i = 0; i < stations - 1; ++i) {
            for (std::uint32_t e = 0; e < tube - 1; ++e) {
                // Each ring holds 1305 = 145 × 9 vertices and each station 9, giving 7 × 144 × 8
                // quads × 6 = 48384 indices.
                out = putQuad(out, 1305 * r + 9 * i + e, tube);
            }
        }
    }
}

// Eight ribbons, an eighth of a turn apart, each 181 samples long and 5 vertices across: 8 × 181 ×
// 5 = 7240 vertices.
void buildRibbonWave(const Inputs& in, Mesh& mesh) {
    constexpr int ribbons = 8;
    constexpr int samples = 181;
    constexpr int across = 5;
    OriginalVertex* v = mesh.vertices.data();
    for (int r = 0; r < ribbons; ++r) {
        const float g = static_cast<float>(r) / 8.0f;
        for (int i = 0; i < samples; ++i) {
            const float f = static_cast<float>(i) / 180.0f;
            const float phi = kTau * f;
            const float level = in.at(f);
            const float wave = std::sin(2.3f * phi - 1.4f * in.t + 3.0f * g);
            const float psi = 0.8f * phi + kTau * g - 0.6f * in.t;
            // The ribbon swings in and out about a radius of 6.5 with a travelling wave, further
            // when its band is loud. psi makes it spiral 0.8 of a turn about z while f runs from 0
            // to 1.
            const float radius = 6.5f + wave * (2.2f * level + 1.4f) + 0.7f * in.kB;
            const float width = 1.8f * level + 1.2f;
            const auto color =
                shade(in, 0.45f * f + 0.45f * g + 0.025f * in.t, defaultAlpha(level));
            const float cosP = std::cos(psi);
            const float sinP = std::sin(psi);
            for (int e = 0; e < across; ++e) {
                // s runs from −0.5 to 0.5 across the ribbon, so the middle vertex is the
                // centreline and width is the full width.
                const float s = static_cast<float>(e) / 4.0f - 0.5f;
                // z climbs from −18 to 18 along the ribbon, with a ripple that moves across its
                // width.
                put(*v++, radius * cosP - width * s * sinP, radius * sinP + width * s * cosP,
                    36.0f * f - 18.0f + 0.65f * width * std::sin(kTau * s + 8.0f * f - in.t), color,
                    6.0f * f, static_cast<float>(e) / 4.0f);
            }
        }
    }
    std::uint32_t* out = mesh.indices.data();
    for (std::uint32_t r = 0; r < ribbons; ++r) {
        for (std::uint32_t i = 0; i < samples - 1; ++i) {
            for (std::uint32_t e = 0; e < across - 1; ++e) {
                // Each ribbon holds 905 = 181 × 5 vertices, giving 8 × 180 × 4 quads × 6 = 34560
                // indices.
                out = putQuad(out, 905 * r + 5 * i + e, across);
            }
        }
    }
}

// A point cloud of four strands of 256 points a quarter turn apart (1024 points), then 32 rungs of
// two 14-point lines (896 points). That makes 1920 points, the count shape reports for this scene.
void buildSpectralHelix(const Inputs& in, OriginalVertex* v) {
    for (int s = 0; s < 4; ++s) {
        for (int i = 0; i < 256; ++i) {
            const float u = static_cast<float>(i) / 255.0f;
            const float omega = kTau * u;
            const float level = in.at(u);
            const float theta = 2.6f * omega + static_cast<float>(s) * kPi / 2.0f + 0.95f * in.t;
            const float radius = 3.15f + 0.75f * in.kB + 0.42f * level;
            const float thickness = 0.045f * level + 0.13f;
            const float outer = radius + thickness;
            put(*v++,
                outer * std::cos(theta) + 0.08f * level * std::sin(18.0f * omega + 2.8f * in.t),
                20.6f * u - 10.3f, outer * std::sin(theta),
                shade(in, 0.5f * u + 0.17f * static_cast<float>(s) + 0.018f * in.t,
                      defaultAlpha(level)));
        }
    }
    // Rungs sit at the middle of 32 equal slices of the helix height; for example, q = 0 is at u =
    // 1/64.
    for (int q = 0; q < 32; ++q) {
        const float u = (static_cast<float>(q) + 0.5f) / 32.0f;
        const float level = in.at(u);
        const float radius = 3.15f + 0.75f * in.kB + 0.42f * level;
        const float y = 20.6f * u - 10.3f;
        // This works out to 0.42 × level + 0.4, so rungs are dimmer than defaultAlpha's 0.6 ×
        // level + 0.4.
        const float alpha = std::min(0.7f * level * 0.6f + 0.4f, 1.0f);
        // The two lines follow the angles of strands 0 and 1 and take their colour positions,
        // offsets 0 and 0.17.
        const std::array<std::pair<float, float>, 2> lines{{
            {2.6f * kTau * u + 0.95f * in.t, 0.5f * u + 0.018f * in.t},
            {2.6f * kTau * u + kPi / 2.0f + 0.95f * in.t, 0.5f * u + 0.17f + 0.018f * in.t},
        }};
        for (const auto& [theta, colorPosition] : lines) {
            const auto color = shade(in, colorPosition, alpha);
            const float cosT = std::cos(theta);
            const float sinT = std::sin(theta);
            for (int p = 0; p < 14; ++p) {
                // s runs from −1 to 1, so each line crosses the axis to the opposite side, near
                // where strands 2 and 3 run. The rungs therefore bridge strand 0 to strand 2 and
                // strand 1 to strand 3.
                const float s = 2.0f * static_cast<float>(p) / 13.0f - 1.0f;
                put(*v++, radius * cosT * s, y + 0.12f * level * std::sin(kPi * s),
                    radius * sinT * s, color);
            }
        }
    }
}

// The fractional part: 1.3 gives about 0.3 and −0.3 about 0.7, so negative times wrap as well.
float fraction(float x) {
    return x - std::floor(x);
}

// A fixed offset per jet from the 32-bit MurmurHash3 finaliser, 0...1.
float jetOffset(std::uint32_t j) {
    std::uint32_t h = j + 0x9E3779E4u;
    h ^= h >> 16;
    h *= 0x85EBCA6Bu;
    h ^= h >> 13;
    h *= 0xC2B2AE35u;
    h ^= h >> 16;
    // The top 24 bits divided by 2^24 give a value from 0 to just under 1, and a float holds each
    // such value exactly.
    return static_cast<float>(h >> 8) / 16777216.0f;
}

// Eight jets of 192 points (1536) and four inner spirals of 192 (768), 2304 points in all. Each
// point's phase p slides upward with time and wraps through fraction, so points leave the top at y
// = 10 and reappear at the bottom.
void buildParticleFountain(const Inputs& in, OriginalVertex* v) {
    for (int j = 0; j < 8; ++j) {
        const float jet = static_cast<float>(j) / 8.0f;
        const float offset = jetOffset(static_cast<std::uint32_t>(j));
        for (int i = 0; i < 192; ++i) {
            const float p = fraction(static_cast<float>(i) / 192.0f + 0.055f * in.t);
            const float level = in.at(0.45f * p + 0.55f * jet);
            // sin(πp) is not negative for p in 0...1 in exact arithmetic. The max stops pow from
            // getting a negative base, which with exponent 0.85 would give NaN.
            const float arc = std::pow(std::max(std::sin(kPi * p), 0.0f), 0.85f);
            // The angle combines the jet's base angle, a small fixed per-jet offset from
            // jetOffset, a slow common turn and 0.8 of a turn over the jet's height.
            const float theta = kTau * jet + 0.2f * in.t + 0.12f * offset + p * kTau * 0.8f;
            const float distance = 1.15f + arc * (0.6f * level + 5.3f) + 0.8f * p + 0.25f * in.kB;
            put(*v++, distance * std::cos(theta), 20.0f * p - 10.0f, distance * std::sin(theta),
                shade(in, 0.25f * p + 0.8f * jet + 0.018f * in.t, defaultAlpha(level)));
        }
    }
    for (int s = 0; s < 4; ++s) {
        for (int i = 0; i < 192; ++i) {
            const float p = fraction(static_cast<float>(i) / 192.0f + 0.075f * in.t);
            const float level = in.at(p);
            const float theta =
                static_cast<float>(s) * kPi / 2.0f + p * (-kTau) * 1.6f - 0.28f * in.t;
            // sin(πp) is 0 at both ends, so each spiral pinches to radius 0.6 at top and bottom
            // and bulges at mid-height.
            const float distance = 0.6f + std::sin(kPi * p) * (0.8f + 0.2f * in.kB) + 0.12f * level;
            put(*v++, distance * std::cos(theta), 19.6f * p - 9.8f, distance * std::sin(theta),
                shade(in, 0.45f * p + 0.15f * static_cast<float>(s) + 0.018f * in.t,
                      defaultAlpha(level)));
        }
    }
}

// 32 × 32 separate square cells, each with four vertices and two triangles of its own, give 4096
// vertices and 6144 indices. Each cell therefore moves in z on its own.
void buildPulseGrid(const Inputs& in, Mesh& mesh) {
    constexpr std::array<std::array<float, 2>, 4> corners{{{-1, -1}, {1, -1}, {-1, 1}, {1, 1}}};
    OriginalVertex* v = mesh.vertices.data();
    std::uint32_t* out = mesh.indices.data();
    for (int row = 0; row < 32; ++row) {
        const float A = static_cast<float>(row) / 31.0f;
        for (int column = 0; column < 32; ++column) {
            const float C = static_cast<float>(column) / 31.0f;
            const float centreX = 21.6f * C - 10.8f;
            const float centreY = 21.6f * A - 10.8f;
            const float level = in.at(C);
            // Loudness follows the column only. w is a 0...1 wave that runs diagonally across the
            // grid along A + C and drifts with time; it scales the bass lift, the cell size and
            // the alpha.
            const float w = (std::sin((A + C) * kTau * 2.0f - 1.5f * in.t) + 1.0f) / 2.0f;
            const float z = 2.8f * level + 1.2f * in.kB * w - 1.4f;
            const float half = 0.065f * level + 0.18f + 0.05f * w;
            const float alpha = std::min(0.6f * (level + 0.2f * in.kB * w) + 0.4f, 1.0f);
            const auto color = shade(in, 0.25f * A + 0.55f * C + 0.02f * in.t, alpha);
            for (const auto& [cx, cy] : corners) {
                put(*v++, centreX + cx * half, centreY + cy * half, z, color, (cx + 1.0f) / 2.0f,
                    (cy + 1.0f) / 2.0f);
            }
            // Corners are written in the order (−1, −1), (1, −1), (−1, 1), (1, 1). Cell 0
            // therefore uses triangles 0, 1, 2 and 2, 1, 3, and the cell at row 1, column 0 starts
            // at 128.
            const auto b = static_cast<std::uint32_t>(4 * (32 * row + column));
            for (const std::uint32_t index : {b, b + 1, b + 2, b + 2, b + 1, b + 3}) {
                *out++ = index;
            }
        }
    }
}

// A closed surface of 41 rows from pole to pole and 97 columns around, 3977 vertices. At the poles
// sin θ is 0, so each pole row collapses to one point on the y axis. Column 96 repeats column 0 at
// φ = 2π for the texture seam.
void buildHarmonicBloom(const Inputs& in, Mesh& mesh) {
    constexpr int rows = 41;
    constexpr int columns = 97;
    // twist breathes between 0.07 and 0.37. It is scaled by cos θ, so it turns the two hemispheres
    // opposite ways and leaves the equator unturned.
    const float twist = 0.15f * std::sin(0.2f * in.t) + 0.22f;
    OriginalVertex* v = mesh.vertices.data();
    for (int j = 0; j < rows; ++j) {
        const float A = static_cast<float>(j) / 40.0f;
        const float theta = kPi * A;
        const float ripple = std::sin(8.0f * theta - 0.75f * in.t);
        const float sinT = std::sin(theta);
        const float cosT = std::cos(theta);
        for (int c = 0; c < columns; ++c) {
            const float G = static_cast<float>(c) / 96.0f;
            const float phi = kTau * G;
            const float level = in.at((1.0f - std::cos(phi)) / 2.0f);
            const float petal = std::cos(5.0f * phi + 0.3f * in.t);
            const float twisted = phi + twist * cosT;
            // The five petals are weighted by sin²θ, so they are strongest on the equator and
            // vanish at the poles. The y coordinate is stretched by 1.2.
            const float rho = 6.6f + sinT * (sinT * petal) * (0.6f * level + 1.25f) +
                              0.45f * ripple * level + 0.4f * in.kB;
            put(*v++, rho * sinT * std::cos(twisted), 1.2f * rho * cosT,
                rho * sinT * std::sin(twisted),
                shade(in, 0.7f * G + 0.3f * A + 0.015f * in.t, defaultAlpha(level)), 4.0f * G,
                3.0f * A);
        }
    }
    std::uint32_t* out = mesh.indices.data();
    for (std::uint32_t j = 0; j < rows - 1; ++j) {
        for (std::uint32_t c = 0; c < columns - 1; ++c) {
            // This gives 40 × 96 quads × 6 = 23040 indices.
            out = putQuad(out, 97 * j + c, columns);
        }
    }
}

// Point clouds are drawn back to front: sort by z, keeping the building order among equal z.
void sortByDepth(std::span<const OriginalVertex> built,
                 std::vector<std::pair<float, std::uint32_t>>& keys, Mesh& mesh) {
    // The key buffer is reused between frames. mesh.vertices must already hold built.size()
    // entries, which make ensures by resizing to the shape's count first.
    keys.resize(built.size());
    for (std::size_t i = 0; i < built.size(); ++i) {
        keys[i] = {built[i].position[2], static_cast<std::uint32_t>(i)};
    }
    std::sort(keys.begin(), keys.end());  // the index breaks ties, so the order is stable
    for (std::size_t i = 0; i < keys.size(); ++i) {
        mesh.vertices[i] = built[keys[i].second];
    }
}

}  // namespace

std::optional<OriginalGeometry::Scene> OriginalGeometry::sceneFromRawValue(int rawValue) {
    // This check relies on the seven enum values running consecutively from firstScene: 15...21
    // convert, while 14 or 22 give none.
    if (rawValue < firstScene || rawValue >= firstScene + sceneCount) {
        return std::nullopt;
    }
    return static_cast<Scene>(rawValue);
}

std::span<const OriginalGeometry::Scene, OriginalGeometry::sceneCount>
OriginalGeometry::allScenes() {
    return kScenes;
}

std::string_view OriginalGeometry::title(Scene scene) {
    switch (scene) {
        case Scene::audioMandala:
            return strings::geometryAudioMandala;
        case Scene::orbitalRings:
            return strings::geometryOrbitalRings;
        case Scene::ribbonWave:
            return strings::geometryRibbonWave;
        case Scene::spectralHelix:
            return strings::geometrySpectralHelix;
        case Scene::particleFountain:
            return strings::geometryParticleFountain;
        case Scene::pulseGrid:
            return strings::geometryPulseGrid;
        case Scene::harmonicBloom:
            return strings::geometryHarmonicBloom;
    }
    // Reached only for a value outside the seven enumerators, which gets an empty title.
    return {};
}

OriginalGeometry::Shape OriginalGeometry::shape(Scene scene) {
    switch (scene) {
        case Scene::audioMandala:
            // These counts are exactly what each builder writes, here 11 × 2 × 193 vertices and 11
            // × 192 × 6 indices. The builders write through raw pointers without bounds checks, so
            // a changed loop bound must change its numbers here too.
            return {Primitive::triangles, defaultPointSize, 4246, 12672};
        case Scene::orbitalRings:
            return {Primitive::triangles, defaultPointSize, 9135, 48384};
        case Scene::ribbonWave:
            return {Primitive::triangles, defaultPointSize, 7240, 34560};
        case Scene::spectralHelix:
            // Point scenes carry their own point size and no indices.
            return {Primitive::points, 0.8f, 1920, 0};
        case Scene::particleFountain:
            return {Primitive::points, 1.0f, 2304, 0};
        case Scene::pulseGrid:
            return {Primitive::triangles, defaultPointSize, 4096, 6144};
        case Scene::harmonicBloom:
            return {Primitive::triangles, defaultPointSize, 3977, 23040};
    }
    // A value outside the seven enumerators gets an empty triangle shape.
    return {Primitive::triangles, defaultPointSize, 0, 0};
}

const OriginalGeometry::Mesh& OriginalGeometry::Builder::make(int sceneIndex, float time,
                                                              std::span<const float> spectrum,
                                                              float intensity, int palette) {
    const std::optional<Scene> scene = sceneFromRawValue(sceneIndex);
    // An unknown index empties the mesh while keeping its capacity and resets primitive and point
    // size, so no earlier scene's data is left behind.
    if (!scene) {
        mesh_.vertices.clear();
        mesh_.indices.clear();
        mesh_.primitive = Primitive::triangles;
        mesh_.pointSize = defaultPointSize;
        return mesh_;
    }
    // Bands are normalised before Inputs is built because Inputs only views bands_. kB needs the
    // clamped intensity, so it is filled in afterwards.
    normaliseBands(spectrum, bands_);
    Inputs in{normalisedTime(time), normalisedIntensity(intensity), bands_, 0.0f, palette};
    in.kB = in.k * bassAverage(bands_);

    const Shape form = shape(*scene);
    mesh_.primitive = form.primitive;
    mesh_.pointSize = form.pointSize;
    // Resizing to the exact counts gives the builders room for their raw writes. Once a scene's
    // sizes have been reached, later frames need no allocation; point scenes end up with no
    // indices.
    mesh_.vertices.resize(form.vertexCount);
    mesh_.indices.resize(form.indexCount);

    switch (*scene) {
        case Scene::audioMandala:
            buildAudioMandala(in, mesh_);
            break;
        case Scene::orbitalRings:
            buildOrbitalRings(in, mesh_);
            break;
        case Scene::ribbonWave:
            buildRibbonWave(in, mesh_);
            break;
        case Scene::spectralHelix:
            // Point scenes are built into the scratch buffer, and sortByDepth then copies them
            // into mesh_ in ascending z.
            unsorted_.resize(form.vertexCount);
            buildSpectralHelix(in, unsorted_.data());
            sortByDepth(unsorted_, sortKeys_, mesh_);
            break;
        case Scene::particleFountain:
            unsorted_.resize(form.vertexCount);
            buildParticleFountain(in, unsorted_.data());
            sortByDepth(unsorted_, sortKeys_, mesh_);
            break;
        case Scene::pulseGrid:
            buildPulseGrid(in, mesh_);
            break;
        case Scene::harmonicBloom:
            buildHarmonicBloom(in, mesh_);
            break;
    }
    return mesh_;
}

OriginalGeometry::Mesh OriginalGeometry::make(int scene, float time,
                                              std::span<const float> spectrum, float intensity,
                                              int palette) {
    // A fresh Builder is made per call, so this form allocates every time. Its mesh is moved out
    // rather than copied.
    Builder builder;
    builder.make(scene, time, spectrum, intensity, palette);
    return std::move(builder.mesh_);
}

}  // namespace tess
