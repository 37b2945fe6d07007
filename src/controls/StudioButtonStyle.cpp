/*
 * Maps a treatment and a state to colours and sizes. Pressed beats hover, and hover counts only on
 * an enabled button, except for the accent border. Focus replaces the border colour, and
 * borderWidth doubles the stroke then.
 */
#include "controls/StudioButtonStyle.h"

namespace tess {

using Treatment = StudioButtonStyle::Treatment;

float StudioButtonStyle::horizontalPadding() const {
    if (circular) {
        return 0.0f;
    }
    return compact ? 11.0f : 16.0f;
}

float StudioButtonStyle::cornerRadius() const {
    return circular ? 22.0f : 11.0f;
}

StudioColor StudioButtonStyle::fill(const State& state) const {
    const bool hover = state.hovering && state.enabled;
    if (treatment == Treatment::primary) {
        if (state.pressed) {
            return StudioColor::peach(0.7f);
        }
        // Primary stays peach throughout: 0.7 pressed, full on hover, 0.92 at rest.
        return StudioColor::peach(hover ? 1.0f : 0.92f);
    }
    // Every other treatment presses to the same faint peach.
    if (state.pressed) {
        return StudioColor::peach(0.23f);
    }
    if (hover) {
        // Quiet hovers fainter than the others: 0.09 against 0.13 white.
        return StudioColor::white(treatment == Treatment::quiet ? 0.09f : 0.13f);
    }
    switch (treatment) {
        case Treatment::secondary:
            return StudioColor::white(0.055f);
        case Treatment::accent:
            return StudioColor::peach(0.14f);
        // Quiet has no fill at rest.
        default:
            return StudioColor::clear();
    }
}

StudioColor StudioButtonStyle::border(const State& state) const {
    if (state.focused) {
        // On the primary's peach fill a peach ring would not show; it takes the label's ink.
        return treatment == Treatment::primary ? text() : StudioColor::peach();
    }
    switch (treatment) {
        case Treatment::accent:
            // The accent edge follows the pointer even on a disabled button.
            return StudioColor::peach(state.hovering ? 0.65f : 0.38f);
        case Treatment::primary:
            return StudioColor::peach();
        case Treatment::secondary:
            return StudioColor::white(state.hovering && state.enabled ? 0.25f : 0.13f);
        case Treatment::quiet:
            return StudioColor::white(state.hovering && state.enabled ? 0.25f : 0.0f);
    }
    return StudioColor::clear();
}

StudioColor StudioButtonStyle::text() const {
    if (treatment == Treatment::primary) {
        return StudioColor::rgb(0.22f, 0.13f, 0.15f);
    }
    return StudioColor::white(0.92f);
}

float StudioButtonStyle::borderWidth(const State& state) {
    return state.focused ? 2.0f : 1.0f;
}

// Disabled buttons draw at 40% through the painter's opacity, over fill and label together.
float StudioButtonStyle::opacity(const State& state) {
    return state.enabled ? 1.0f : 0.4f;
}

}  // namespace tess
