#pragma once

#include "visuals/NativeEffect.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tess {

// One native shader file: the category it gives its scenes and whether it is compiled after the
// expansion prelude.
struct NativeShaderFile {
    std::string_view name;
    std::string_view category;
    bool expansion = false;
};

// The fixed catalogue of native scenes. An entry's position is its scene index, the integer by
// which the whole application names a visualizer; indices from `count` on are projectM presets.
// Everything here is built once, never changes, and may be read from any thread.
class NativeEffects {
public:
    static constexpr int count = 456;
    static constexpr int legacyCount = 31;  // indices 0...30 predate the shader scenes
    static constexpr int firstCoaster = 390;
    static constexpr int coasterCount = 66;
    static constexpr int defaultScene = 101;  // LED Corridor
    static constexpr int activeCount = 336;
    static constexpr int retiredCount = 120;
    static constexpr int shaderFileCount = 27;
    static constexpr int spatialCount = 10;
    static constexpr int geometryCount = 7;

    // The entries in index order, retired ones included.
    static std::span<const NativeEffect, count> all();

    // The names of all entries in index order; a new list on every call, so keep it.
    static std::vector<std::string> names();

    // A copy of the entry at `index` (a retired entry as it is, not redirected); none outside
    // 0...count-1. Never allocates.
    static std::optional<NativeEffect> effect(int index);

    // The replacement of a retired index; any other index unchanged. One step always lands on an
    // active scene.
    static int resolved(int index);

    static bool isRetired(int index);

    // The library category of a scene, after redirecting a retired index. Never allocates.
    static std::string_view category(int index);

    // The indices of the active entries, ascending. `activeScenes` is the same list.
    static std::span<const int> activeIDs();
    static std::span<const int> activeScenes() { return activeIDs(); }

    // The active ids as the library lists them: ascending, each coaster right after its source.
    static std::span<const int> libraryOrder();

    // The order in which a new Studio timeline hands out visualizers when no pool limits them.
    static std::span<const int> timelineOrder();

    // The shader source files in compile order.
    static std::span<const std::string_view> shaderFiles();
    // The facts of one of them; none for a name that is not one.
    static std::optional<NativeShaderFile> shaderFile(std::string_view name);

    // The indices of the spatial and of the geometry scenes, ascending.
    static std::span<const int> spatialScenes();
    static std::span<const int> geometryScenes();

    // Position k holds the scene that coaster variant firstCoaster + k rides through.
    static std::span<const int> coasterSources();

    // Every distinct icon name the catalogue uses, sorted, so that the icon provider can prove it
    // maps each one.
    static std::span<const std::string_view> iconNames();
};

}  // namespace tess
