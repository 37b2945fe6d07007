/*
 * Maps a switch's on, enabled and focused flags to the colours, widths and knob position its row
 * is drawn with. Each function reads only the State it is given, so a painter may call them in any
 * order.
 */
#include "controls/StudioSwitchStyle.h"

namespace tess {

StudioColor StudioSwitchStyle::iconColor(const State& s) {
    return s.on ? StudioColor::peach() : StudioColor::white(0.55f);
}

StudioColor StudioSwitchStyle::track(const State& s) {
    return s.on ? StudioColor::peach() : StudioColor::white(0.15f);
}

StudioColor StudioSwitchStyle::trackBorder(const State& s) {
    return s.on ? StudioColor::peach() : StudioColor::white(0.22f);
}

StudioColor StudioSwitchStyle::knob(const State& s) {
    return s.on ? StudioColor::rgb(0.23f, 0.14f, 0.16f) : StudioColor::white(0.85f);
}

StudioColor StudioSwitchStyle::rowFill(const State& s) {
    return s.on ? StudioColor::peach(0.08f) : StudioColor::white(0.025f);
}

StudioColor StudioSwitchStyle::rowBorder(const State& s) {
    if (s.focused) {
        return StudioColor::peach();
    }
    // An unfocused row keeps a faint border that is a little brighter when the switch is on.
    return StudioColor::white(s.on ? 0.13f : 0.07f);
}

float StudioSwitchStyle::rowBorderWidth(const State& s) {
    return s.focused ? 2.0f : 1.0f;
}

float StudioSwitchStyle::opacity(const State& s) {
    return s.enabled ? 1.0f : 0.4f;
}

float StudioSwitchStyle::knobX(const State& s) {
    // Worked: on gives 48 − 3 − 22 = 23, which leaves the same 3-pixel gap at the trailing end
    // that off leaves at the leading end.
    return s.on ? kTrackWidth - kKnobInset - kKnobSize : kKnobInset;
}

}  // namespace tess
