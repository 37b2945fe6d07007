#pragma once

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

// One entry of the native scene catalogue. Every text points into the catalogue's static
// storage, so copying an entry never allocates (the renderer reads one every frame).
struct NativeEffect {
    using Look = NativeEffectLook;

    static constexpr std::string_view defaultSizeLabel = "Particle size";

    std::string_view name;
    std::string_view icon;  // SF Symbols name; the icon provider maps it to a bundled SVG
    std::optional<std::string_view> shader;  // fragment function base name ("Fragment" appended)
    std::optional<std::string_view> file;    // one of NativeEffects::shaderFiles()
    std::string_view sizeLabel = defaultSizeLabel;
    std::optional<std::string_view> detailLabel;  // the detail slider is offered only with one
    bool travels = false;  // the scene flies forward itself: no zoom post effect over it
    Look look;
    std::optional<int> replacement;  // present exactly for retired entries

    constexpr bool isRetired() const { return replacement.has_value(); }

    // A legacy scene drawn by the renderer's own passes or the procedural geometry.
    static constexpr NativeEffect original(std::string_view name, std::string_view icon,
                                           std::string_view size = defaultSizeLabel,
                                           std::optional<std::string_view> detail = std::nullopt,
                                           bool travels = false, Look look = {}) {
        return {name, icon, std::nullopt, std::nullopt, size, detail, travels, look, std::nullopt};
    }

    // A scene drawn by one fragment function of one shader file.
    static constexpr NativeEffect shaderScene(std::string_view name, std::string_view icon,
                                              std::string_view shader, std::string_view file,
                                              std::string_view size,
                                              std::optional<std::string_view> detail = std::nullopt,
                                              bool travels = true, Look look = {}) {
        return {name, icon, shader, file, size, detail, travels, look, std::nullopt};
    }

    // An entry that no longer draws anything; stored indices that name it go to `replacement`.
    static constexpr NativeEffect retired(std::string_view name, std::string_view icon,
                                          int replacement) {
        return {name,         icon,  std::nullopt, std::nullopt, defaultSizeLabel,
                std::nullopt, false, Look{},       replacement};
    }

    constexpr bool operator==(const NativeEffect&) const = default;
};

}  // namespace tess
