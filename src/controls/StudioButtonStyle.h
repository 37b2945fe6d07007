#pragma once

#include "controls/StudioColor.h"

namespace tess {

// The look of the application's buttons: a colour treatment, and whether the button is narrow
// (compact) or a 44 × 44 circle.
struct StudioButtonStyle {
    enum class Treatment { secondary, accent, primary, quiet };

    Treatment treatment = Treatment::secondary;
    bool compact = false;
    bool circular = false;

    bool operator==(const StudioButtonStyle&) const = default;

    // What the button looks like right now.
    struct State {
        bool enabled = true;
        bool focused = false;  // keyboard focus
        bool hovering = false;
        bool pressed = false;
    };

    static constexpr float kMinimumHeight = 44.0f;
    static constexpr float kCircleSize = 44.0f;
    static constexpr float kFontSize = 12.0f;

    float horizontalPadding() const;
    float cornerRadius() const;

    StudioColor fill(const State& state) const;
    StudioColor border(const State& state) const;
    StudioColor text() const;
    static float borderWidth(const State& state);
    static float opacity(const State& state);
};

}  // namespace tess
