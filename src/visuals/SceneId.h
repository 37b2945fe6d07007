#pragma once

#include <optional>

#include "visuals/NativeEffects.h"

namespace tess {

// A scene index as the whole application stores it: the native catalogue's positions first,
// then the projectM presets in the preset catalogue's order. Asking it which one it names keeps
// the boundary between the two in one place.
class SceneId {
public:
    constexpr explicit SceneId(int index) : index_(index) {}

    // The scene of the preset at `position` of the preset catalogue.
    static constexpr SceneId preset(int position) {
        return SceneId(NativeEffects::count + position);
    }

    constexpr int index() const { return index_; }
    constexpr bool isNative() const { return index_ >= 0 && index_ < NativeEffects::count; }
    constexpr bool isPreset() const { return index_ >= NativeEffects::count; }
    // The position in the preset catalogue; none for a native scene or a negative index.
    constexpr std::optional<int> presetPosition() const {
        return isPreset() ? std::optional<int>(index_ - NativeEffects::count) : std::nullopt;
    }

    constexpr bool operator==(const SceneId&) const = default;

private:
    int index_;
};

}  // namespace tess
