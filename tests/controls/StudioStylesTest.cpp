/*
 * Pins the exact colour, width, opacity and metric tables of the button, switch and tab styles.
 * Each test builds a style for a treatment or a selection flag and compares its outputs for given
 * state tuples with exact StudioColor values, so any palette change must be mirrored here. The
 * state structs are positional aggregates: the field-order comments beside them decide what each
 * brace list means. describe exists only to print a mismatching colour readably.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "controls/StudioButtonStyle.h"
#include "controls/StudioSwitchStyle.h"
#include "controls/StudioTabStyle.h"

namespace tess {
namespace {

using Treatment = StudioButtonStyle::Treatment;
using ButtonState = StudioButtonStyle::State;

// Prints the r, g, b and a channels for failure messages.
std::string describe(const StudioColor& c) {
    std::ostringstream text;
    text << '(' << c.r << ", " << c.g << ", " << c.b << ", a " << c.a << ')';
    return text.str();
}

const StudioColor kPeach = StudioColor::peach();
StudioColor peach(float a) {
    return StudioColor::peach(a);
}
StudioColor white(float a) {
    return StudioColor::white(a);
}
const StudioColor kClear = StudioColor::clear();

// One button expectation; state is brace-initialized in the order enabled, focused, hovering,
// pressed.
struct ButtonCase {
    const char* name;
    Treatment treatment;
    ButtonState state;  // enabled, focused, hovering, pressed
    StudioColor fill;
    StudioColor border;
};

// The cases fix how state bits take precedence. Focus overrides the border only: peach, or ink on
// primary so the ring stays visible. Pressing overrides hover for the fill. A disabled button
// keeps its resting fill under the pointer, yet accent keeps its 0.65 hover edge. Quiet at rest
// has no fill and a fully transparent white edge.
TEST(StudioButtonStyleTest, FillAndBorderFollowTheFirstMatchingRule) {
    const ButtonCase cases[] = {
        {"primary at rest", Treatment::primary, {true, false, false, false}, peach(0.92f), kPeach},
        {"primary hovered", Treatment::primary, {true, false, true, false}, peach(1.0f), kPeach},
        {"primary pressed while hovered",
         Treatment::primary,
         {true, false, true, true},
         peach(0.7f),
         kPeach},
        {"disabled primary under the pointer keeps its fill",
         Treatment::primary,
         {false, false, true, false},
         peach(0.92f),
         kPeach},
        {"secondary at rest",
         Treatment::secondary,
         {true, false, false, false},
         white(0.055f),
         white(0.13f)},
        {"secondary hovered",
         Treatment::secondary,
         {true, false, true, false},
         white(0.13f),
         white(0.25f)},
        {"pressed secondary while hovering",
         Treatment::secondary,
         {true, false, true, true},
         peach(0.23f),
         white(0.25f)},
        {"disabled secondary ignores hover",
         Treatment::secondary,
         {false, false, true, false},
         white(0.055f),
         white(0.13f)},
        {"accent at rest",
         Treatment::accent,
         {true, false, false, false},
         peach(0.14f),
         peach(0.38f)},
        {"accent hovered",
         Treatment::accent,
         {true, false, true, false},
         white(0.13f),
         peach(0.65f)},
        {"disabled accent under the pointer keeps the hover edge",
         Treatment::accent,
         {false, false, true, false},
         peach(0.14f),
         peach(0.65f)},
        {"accent pressed",
         Treatment::accent,
         {true, false, false, true},
         peach(0.23f),
         peach(0.38f)},
        {"quiet at rest has no fill and no edge",
         Treatment::quiet,
         {true, false, false, false},
         kClear,
         white(0.0f)},
        {"quiet hovered", Treatment::quiet, {true, false, true, false}, white(0.09f), white(0.25f)},
        {"quiet pressed", Treatment::quiet, {true, false, false, true}, peach(0.23f), white(0.0f)},
        {"focused quiet gets a peach edge",
         Treatment::quiet,
         {true, true, false, false},
         kClear,
         kPeach},
        {"focused accent", Treatment::accent, {true, true, true, false}, white(0.13f), kPeach},
        {"focused disabled secondary",
         Treatment::secondary,
         {false, true, false, false},
         white(0.055f),
         kPeach},
        // A peach edge would vanish into the primary's peach fill: its ring takes the label's ink.
        {"focused primary gets an ink edge",
         Treatment::primary,
         {true, true, false, false},
         peach(0.92f),
         StudioColor::rgb(0.22f, 0.13f, 0.15f)},
    };
    // Every case uses the plain shape, neither compact nor circular.
    for (const ButtonCase& c : cases) {
        const StudioButtonStyle style{c.treatment, false, false};
        EXPECT_EQ(style.fill(c.state), c.fill)
            << c.name << ": fill " << describe(style.fill(c.state));
        EXPECT_EQ(style.border(c.state), c.border)
            << c.name << ": border " << describe(style.border(c.state));
    }
}

// For all four treatments, hovered or not, pressing changes the fill and keeps the border, so the
// press feedback never changes the outline.
TEST(StudioButtonStyleTest, PressingChangesTheFillButNeverTheBorder) {
    for (const Treatment t :
         {Treatment::secondary, Treatment::accent, Treatment::primary, Treatment::quiet}) {
        const StudioButtonStyle style{t, false, false};
        for (const bool hovering : {false, true}) {
            const ButtonState up{true, false, hovering, false};
            const ButtonState down{true, false, hovering, true};
            EXPECT_EQ(style.border(up), style.border(down));
            EXPECT_FALSE(style.fill(up) == style.fill(down)) << int(t) << " hovering " << hovering;
        }
    }
}

// Only primary text uses the dark ink, the same colour as its focus ring. Focus doubles the border
// width from 1 to 2, and disabling drops opacity to 0.4.
TEST(StudioButtonStyleTest, TextColourWidthAndOpacity) {
    EXPECT_EQ(StudioButtonStyle({Treatment::primary}).text(),
              StudioColor::rgb(0.22f, 0.13f, 0.15f));
    for (const Treatment t : {Treatment::secondary, Treatment::accent, Treatment::quiet}) {
        EXPECT_EQ(StudioButtonStyle({t}).text(), white(0.92f));
    }
    EXPECT_EQ(StudioButtonStyle::borderWidth({true, true, false, false}), 2.0f);
    EXPECT_EQ(StudioButtonStyle::borderWidth({true, false, false, false}), 1.0f);
    EXPECT_EQ(StudioButtonStyle::opacity({true, false, false, false}), 1.0f);
    EXPECT_EQ(StudioButtonStyle::opacity({false, false, false, false}), 0.4f);
}

// Compact narrows the padding from 16 to 11. A circle has no padding and radius 22, half its 44
// side, whatever the compact flag says.
TEST(StudioButtonStyleTest, MetricsForCompactAndCircular) {
    struct Case {
        bool compact;
        bool circular;
        float padding;
        float radius;
    };
    const Case cases[] = {
        {false, false, 16.0f, 11.0f},
        {true, false, 11.0f, 11.0f},
        {false, true, 0.0f, 22.0f},
        {true, true, 0.0f, 22.0f},  // a circle ignores compact
    };
    for (const Case& c : cases) {
        const StudioButtonStyle style{Treatment::secondary, c.compact, c.circular};
        EXPECT_EQ(style.horizontalPadding(), c.padding) << c.compact << c.circular;
        EXPECT_EQ(style.cornerRadius(), c.radius) << c.compact << c.circular;
    }
}

// The states read as {on, enabled, focused}, judging by what each position changes. On switches
// track, knob and icon from white to peach; focus changes only the row border, to peach at width
// 2; clearing enabled drops opacity to 0.4.
TEST(StudioSwitchStyleTest, ColoursForOnOffAndFocus) {
    using S = StudioSwitchStyle;
    struct Case {
        S::State state;
        StudioColor icon, track, trackBorder, knob, rowFill, rowBorder;
        float rowBorderWidth;
    };
    // The knob is dark on the peach track when on.
    const StudioColor knobOn = StudioColor::rgb(0.23f, 0.14f, 0.16f);
    const Case cases[] = {
        {{true, true, false}, kPeach, kPeach, kPeach, knobOn, peach(0.08f), white(0.13f), 1.0f},
        {{false, true, false},
         white(0.55f),
         white(0.15f),
         white(0.22f),
         white(0.85f),
         white(0.025f),
         white(0.07f),
         1.0f},
        {{true, true, true}, kPeach, kPeach, kPeach, knobOn, peach(0.08f), kPeach, 2.0f},
        {{false, true, true},
         white(0.55f),
         white(0.15f),
         white(0.22f),
         white(0.85f),
         white(0.025f),
         kPeach,
         2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "on " << c.state.on << " focused " << c.state.focused);
        EXPECT_EQ(S::iconColor(c.state), c.icon);
        EXPECT_EQ(S::track(c.state), c.track);
        EXPECT_EQ(S::trackBorder(c.state), c.trackBorder);
        EXPECT_EQ(S::knob(c.state), c.knob);
        EXPECT_EQ(S::rowFill(c.state), c.rowFill);
        EXPECT_EQ(S::rowBorder(c.state), c.rowBorder);
        EXPECT_EQ(S::rowBorderWidth(c.state), c.rowBorderWidth);
    }
    EXPECT_EQ(S::opacity({true, false, false}), 0.4f);
    EXPECT_EQ(S::opacity({true, true, false}), 1.0f);
}

// Off, the knob sits 3 from the track's left. On, it sits at 48 − 3 − 22 = 23, so a 22-wide knob
// ends 3 inside the 48-wide track.
TEST(StudioSwitchStyleTest, KnobSitsAtTheTrailingEdgeExactlyWhenOn) {
    using S = StudioSwitchStyle;
    EXPECT_EQ(S::knobX({false, true, false}), 3.0f);
    EXPECT_EQ(S::knobX({true, true, false}), 48.0f - 3.0f - 22.0f);
}

// A selected tab ignores hover but darkens to 0.25 when pressed. An unselected tab uses 0.09 for
// hover and press alike, even when disabled. Only the selected tab shows its marker, and the focus
// ring is peach when focused and fully transparent otherwise.
TEST(StudioTabStyleTest, FillTextMarkerAndFocusRing) {
    using State = StudioTabStyle::State;
    struct Case {
        const char* name;
        bool selected;
        State state;  // enabled, focused, hovering, pressed
        StudioColor fill;
    };
    const Case cases[] = {
        {"selected", true, {true, false, false, false}, peach(0.16f)},
        {"selected and hovered", true, {true, false, true, false}, peach(0.16f)},
        {"selected and pressed", true, {true, false, false, true}, peach(0.25f)},
        {"unselected", false, {true, false, false, false}, white(0.035f)},
        {"unselected hovered", false, {true, false, true, false}, white(0.09f)},
        {"unselected pressed", false, {true, false, false, true}, white(0.09f)},
        {"disabled unselected still shows hover", false, {false, false, true, false}, white(0.09f)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StudioTabStyle{c.selected}.fill(c.state), c.fill) << c.name;
    }
    EXPECT_EQ(StudioTabStyle{true}.text(), kPeach);
    EXPECT_EQ(StudioTabStyle{false}.text(), white(0.8f));
    EXPECT_EQ(StudioTabStyle{true}.markerOpacity(), 1.0f);
    EXPECT_EQ(StudioTabStyle{false}.markerOpacity(), 0.0f);
    EXPECT_EQ(StudioTabStyle{false}.focusRing({true, true, false, false}), kPeach);
    EXPECT_EQ(StudioTabStyle{true}.focusRing({true, false, false, false}).a, 0.0f);
    EXPECT_EQ(StudioTabStyle::opacity({false, false, false, false}), 0.4f);
}

}  // namespace
}  // namespace tess
