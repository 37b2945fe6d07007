#include "renderer/CanvasGeometry.h"

#include <algorithm>
#include <cmath>

#include "renderer/RenderMath.h"

namespace tess {

namespace {

Mat4 identity() {
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}

Mat4 translation(float x, float y, float z) {
    Mat4 m = identity();
    m[12] = x;
    m[13] = y;
    m[14] = z;
    return m;
}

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

float visibleHeight(const GeometryTraits& traits, float zoom) {
    return traits.canvasHeight / std::max(zoom, 0.65F);
}

}  // namespace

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
    const float aspect = static_cast<float>(width) / static_cast<float>(std::max(height, 1));
    camera.canvasHeight = visibleHeight(traits, zoom);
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
    Mat4 view = translation(0.7F * std::sin(0.33F * t), 0.5F * std::cos(0.27F * t), -44.0F);
    view = multiply(view, rotationX(0.22F * std::sin(0.28F * t)));
    view = multiply(view, rotationY(0.35F * std::sin(0.21F * t)));
    view = multiply(view, rotationZ(rotation));
    camera.viewProjection = multiply(camera.projection, view);
    return camera;
}

TileGrid tileGrid(float canvasHeight, float aspect, float rotation, const GeometryTraits& traits) {
    TileGrid grid;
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
    const float level0 = visualLevels(inputs.music().envelopes, c)[0];
    return c * swell * (0.55F * c + 0.2F) + 0.16F * c * momentum + 0.12F * level0;
}

std::array<float, 32> builderSpectrum(const FrameInputs& inputs) {
    const float c = render_math::chaosAmount(inputs.look.chaos);
    std::array<float, 32> spectrum{};
    for (std::size_t i = 0; i < spectrum.size(); ++i) {
        const float band = inputs.music().bands[i];
        spectrum[i] = (std::isfinite(band) ? std::clamp(band, 0.0F, 1.0F) : 0.0F) * c;
    }
    return spectrum;
}

float builderIntensity(const FrameInputs& inputs) {
    using namespace render_math;
    return 1.0F + 1.8F * chaosAmount(inputs.look.chaos) * unitClamp(inputs.music().momentum);
}

CanvasMesh immersiveMesh(const SourceMesh& mesh, const GeometryTraits& traits,
                         const FrameInputs& inputs, float time, int width, int height) {
    CanvasMesh out;
    if (mesh.vertices.empty()) {
        return out;
    }
    const float t = time;
    const float aspect = static_cast<float>(width) / static_cast<float>(std::max(height, 1));
    const float canvasHeight = visibleHeight(traits, inputs.look.zoom);
    const TileGrid grid = tileGrid(canvasHeight, aspect, inputs.look.rotation, traits);
    const bool smooth = traits.smoothShaded;
    const auto normals = smooth ? smoothNormals(mesh) : std::vector<std::array<float, 3>>{};
    const float brightness = std::max(inputs.look.brightness, 0.0F);
    const float scale = traits.tileScale;
    const float driftX = traits.tileSpacingX * 0.14F * std::sin(0.22F * t);
    const float driftY = traits.tileSpacingY * 0.12F * std::cos(0.17F * t);

    // The mesh scaled, coloured and lit once; each tile then only shifts its copy.
    std::vector<VisualVertex> prepared(mesh.vertices.size());
    for (std::size_t v = 0; v < mesh.vertices.size(); ++v) {
        const SourceVertex& source = mesh.vertices[v];
        VisualVertex& vertex = prepared[v];
        vertex.position = {source.position[0] * scale, source.position[1] * scale,
                           source.position[2] * scale * traits.depthStretch};
        vertex.color = {source.color[0] * brightness, source.color[1] * brightness,
                        source.color[2] * brightness, 1.0F};
        vertex.uv = source.uv;
        if (smooth) {
            vertex.normal = normals[v];
        }
    }

    const std::size_t tiles = static_cast<std::size_t>(2 * grid.rows + 1) * (2 * grid.columns + 1);
    out.vertices.reserve(tiles * mesh.vertices.size());
    out.indices.reserve(tiles * mesh.indices.size());
    for (int j = -grid.rows; j <= grid.rows; ++j) {
        for (int i = -grid.columns; i <= grid.columns; ++i) {
            const float ox = static_cast<float>(i) * traits.tileSpacingX + driftX;
            const float oy = static_cast<float>(j) * traits.tileSpacingY + driftY;
            if (std::abs(ox) > traits.tileSpacingX * 0.7F + grid.extentX ||
                std::abs(oy) > traits.tileSpacingY * 0.7F + grid.extentY) {
                continue;
            }
            const float lift =
                std::sin(2.1F * static_cast<float>(j) + 1.7F * static_cast<float>(i) + 0.45F * t) *
                traits.liftAmplitude;
            const std::size_t base = out.vertices.size();
            out.vertices.insert(out.vertices.end(), prepared.begin(), prepared.end());
            for (std::size_t v = base; v < out.vertices.size(); ++v) {
                auto& position = out.vertices[v].position;
                position[0] += ox;
                position[1] += oy;
                position[2] += lift;
            }
            const auto indexBase = static_cast<std::uint32_t>(base);
            for (const auto index : mesh.indices) {
                out.indices.push_back(index + indexBase);
            }
        }
    }
    if (out.points()) {
        std::stable_sort(out.vertices.begin(), out.vertices.end(),
                         [](const VisualVertex& a, const VisualVertex& b) {
                             return a.position[2] < b.position[2];
                         });
    }
    const float amplitude = rippleAmplitude(inputs);
    if (amplitude > 0.0F) {
        const float a = 0.85F * amplitude;
        for (auto& vertex : out.vertices) {
            const float x = vertex.position[0];
            const float y = vertex.position[1];
            const float z = vertex.position[2];
            vertex.position = {x + a * std::sin(0.53F * y + 0.31F * z - 1.3F * t),
                               y + a * std::sin(0.47F * x - 0.39F * z + 1.1F * t),
                               z + a * std::sin(0.41F * x + 0.37F * y - 0.9F * t)};
        }
    }
    return out;
}

}  // namespace tess
