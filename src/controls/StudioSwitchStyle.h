#pragma once

#include <string>

#include "controls/StudioColor.h"

namespace tess {

// The look of the application's on/off switches: a row with an optional symbol, the label and a
// 48 × 28 switch.
struct StudioSwitchStyle {
    std::string icon;  // symbol name shown before the label; empty for none

    bool operator==(const StudioSwitchStyle&) const = default;

    struct State {
        bool on = false;
        bool enabled = true;
        bool focused = false;
    };

    static constexpr float kSpacing = 9.0f;
    static constexpr float kHorizontalPadding = 10.0f;
    static constexpr float kMinimumHeight = 44.0f;
    static constexpr float kRowRadius = 9.0f;
    static constexpr float kTrackWidth = 48.0f;
    static constexpr float kTrackHeight = 28.0f;
    static constexpr float kKnobSize = 22.0f;
    static constexpr float kKnobInset = 3.0f;
    static constexpr float kFontSize = 12.0f;

    static StudioColor iconColor(const State& state);
    static StudioColor track(const State& state);
    static StudioColor trackBorder(const State& state);
    static StudioColor knob(const State& state);
    static StudioColor rowFill(const State& state);
    static StudioColor rowBorder(const State& state);
    static float rowBorderWidth(const State& state);
    static float opacity(const State& state);
    // The knob's left edge within the track: at the trailing end exactly when on.
    static float knobX(const State& state);
};

}  // namespace tess
