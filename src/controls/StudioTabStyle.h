#pragma once

#include "controls/StudioColor.h"

namespace tess {

// The look of the main window's mode tabs: full width, 44 high, a marker at the leading edge
// when selected.
struct StudioTabStyle {
    bool selected = false;

    bool operator==(const StudioTabStyle&) const = default;

    struct State {
        bool enabled = true;
        bool focused = false;
        bool hovering = false;
        bool pressed = false;
    };

    static constexpr float kHeight = 44.0f;
    static constexpr float kCornerRadius = 6.0f;
    static constexpr float kMarkerWidth = 3.0f;
    static constexpr float kMarkerHeight = 20.0f;
    static constexpr float kMarkerInset = 4.0f;
    static constexpr float kFocusWidth = 2.0f;
    static constexpr float kFontSize = 12.0f;

    StudioColor text() const;
    StudioColor fill(const State& state) const;
    // The marker is always laid out; only its opacity changes.
    float markerOpacity() const;
    StudioColor focusRing(const State& state) const;
    static float opacity(const State& state);
};

}  // namespace tess
