/*
 * Turns a tab's selected flag and its interaction State into colours and opacities. Selection
 * picks the palette; the State only changes the fill's strength, the focus ring and the dimming.
 */
#include "controls/StudioTabStyle.h"

namespace tess {

StudioColor StudioTabStyle::text() const {
    return selected ? StudioColor::peach() : StudioColor::white(0.8f);
}

StudioColor StudioTabStyle::fill(const State& state) const {
    if (selected) {
        // A selected tab ignores hover; only a press deepens its tint.
        return StudioColor::peach(state.pressed ? 0.25f : 0.16f);
    }
    // Hover counts whether or not the tab is enabled.
    return StudioColor::white(state.hovering || state.pressed ? 0.09f : 0.035f);
}

float StudioTabStyle::markerOpacity() const {
    return selected ? 1.0f : 0.0f;
}

StudioColor StudioTabStyle::focusRing(const State& state) const {
    return state.focused ? StudioColor::peach() : StudioColor::clear();
}

// Unlike the others, this is static and depends only on the enabled flag.
float StudioTabStyle::opacity(const State& state) {
    return state.enabled ? 1.0f : 0.4f;
}

}  // namespace tess
