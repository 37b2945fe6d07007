#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace tess {

// A scene's default look; turned into a full `VisualPreset` by `VisualPreset::defaults`.
struct NativeEffectLook {
    int palette = 0;
    float size = 1.0f;
    float speed = 1.0f;
    float zoomSpeed = 1.0f;
    float brightness = 1.15f;
    float fog = 0.5f;
    float detail = 0.6f;
    float chaos = 0.6f;
    float zoom = 1.0f;

    constexpr bool operator==(const NativeEffectLook&) const = default;
};

// How an entry is drawn: by one fragment function of a native shader file, by one function of
// the legacy spatial shader, by the procedural geometry, or not at all (a retired entry).
enum class SceneKind { shader, spatial, geometry, retired };

// Which look value the detail lane of the scene's uniform block carries.
enum class DetailLane { liquidDetail, haloCount };

// Whether a mesh encloses its inside, and which way round its outer faces are wound on screen.
enum class MeshSurface : std::uint8_t {
    open,                    // both sides of a triangle may show
    closedCounterClockwise,  // closed; the faces towards the camera are counter-clockwise
    closedClockwise,         // closed; the faces towards the camera are clockwise
};

// How the renderer lays out and draws the mesh of a geometry scene. The defaults are those of
// most scenes; a scene changes only what it draws differently.
struct GeometryTraits {
    float tileSpacingX = 19.0f;  // distance between repeated copies of the mesh
    float tileSpacingY = 23.0f;
    float tileScale = 1.6f;      // scale of each copy
    float canvasHeight = 24.0f;  // visible world height at zoom 1
    float depthStretch = 1.0f;   // scale of the mesh's depth on top of the tile scale
    float liftAmplitude = 3.0f;  // how far the tiles rise and sink
    float pointSize = 0.30f;     // bead size of point meshes at particle size 1
    bool smoothShaded = false;   // normals smoothed from the triangles instead of per facet
    // The faces of a closed mesh turned away from the camera always lie behind others, so they
    // need not be drawn.
    MeshSurface surface = MeshSurface::open;

    constexpr bool operator==(const GeometryTraits&) const = default;
};

// One entry of the native scene catalogue. Every text points into the catalogue's static
// storage, so copying an entry never allocates (the renderer reads one every frame).
struct NativeEffect {
    using Look = NativeEffectLook;

    static constexpr std::string_view defaultSizeLabel = "Particle size";

    std::string_view name;
    std::string_view icon;  // SF Symbols name; the icon provider maps it to a bundled SVG
    SceneKind kind = SceneKind::shader;
    std::string_view category;  // the library category; empty for retired entries
    // The function that draws the scene: the fragment function base name ("Fragment" appended)
    // of a shader scene, the scene function of the spatial shader for a spatial one.
    std::optional<std::string_view> shader;
    std::optional<std::string_view> file;  // a shader scene's file, one of shaderFiles()
    std::string_view sizeLabel = defaultSizeLabel;
    std::optional<std::string_view> detailLabel;  // the detail slider is offered only with one
    DetailLane detailLane = DetailLane::liquidDetail;
    bool travels = false;  // the scene flies forward itself: no zoom post effect over it
    Look look;
    GeometryTraits geometry;         // meaningful for geometry scenes only
    std::optional<int> replacement;  // present exactly for retired entries

    constexpr bool isRetired() const { return kind == SceneKind::retired; }

    // A legacy scene drawn by one function of the spatial shader.
    static constexpr NativeEffect spatial(std::string_view name, std::string_view icon,
                                          std::string_view function, std::string_view category,
                                          std::string_view size, bool travels, Look look,
                                          std::optional<std::string_view> detail = std::nullopt,
                                          DetailLane lane = DetailLane::liquidDetail) {
        NativeEffect entry;
        entry.name = name;
        entry.icon = icon;
        entry.kind = SceneKind::spatial;
        entry.category = category;
        entry.shader = function;
        entry.sizeLabel = size;
        entry.detailLabel = detail;
        entry.detailLane = lane;
        entry.travels = travels;
        entry.look = look;
        return entry;
    }

    // A legacy scene whose mesh the procedural geometry builds every frame.
    static constexpr NativeEffect geometryScene(std::string_view name, std::string_view icon,
                                                std::string_view category, Look look,
                                                GeometryTraits traits = {}) {
        NativeEffect entry;
        entry.name = name;
        entry.icon = icon;
        entry.kind = SceneKind::geometry;
        entry.category = category;
        entry.look = look;
        entry.geometry = traits;
        return entry;
    }

    // A scene drawn by one fragment function of one shader file. Its category is the file's
    // unless `inCategory` gives its own.
    static constexpr NativeEffect shaderScene(std::string_view name, std::string_view icon,
                                              std::string_view shader, std::string_view file,
                                              std::string_view size,
                                              std::optional<std::string_view> detail = std::nullopt,
                                              bool travels = true, Look look = {}) {
        NativeEffect entry;
        entry.name = name;
        entry.icon = icon;
        entry.shader = shader;
        entry.file = file;
        entry.sizeLabel = size;
        entry.detailLabel = detail;
        entry.travels = travels;
        entry.look = look;
        return entry;
    }

    // An entry that no longer draws anything; stored indices that name it go to `replacement`.
    static constexpr NativeEffect retired(std::string_view name, std::string_view icon,
                                          int replacement) {
        NativeEffect entry;
        entry.name = name;
        entry.icon = icon;
        entry.kind = SceneKind::retired;
        entry.replacement = replacement;
        return entry;
    }

    constexpr NativeEffect inCategory(std::string_view own) const {
        NativeEffect entry = *this;
        entry.category = own;
        return entry;
    }

    constexpr bool operator==(const NativeEffect&) const = default;
};

}  // namespace tess
