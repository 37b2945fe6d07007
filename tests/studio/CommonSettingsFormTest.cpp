// The apply-to-all sheet's form: what each opening fills in, when applying would change
// something, and which settings it hands to the store.

#include "studio/CommonSettingsForm.h"

#include "visuals/RenderState.h"

#include <gtest/gtest.h>

namespace tess {
namespace {

using StrobeAction = CommonSettingsForm::StrobeAction;

// prefill copies the bar count and live values over earlier edits: commonChaos 0.9 becomes 0.37.
// It turns includeBars off and resets the strobe to keep, but leaves includeChaos and
// includeMotionSpeed false as set and includeZoomSpeed at its default of true.
TEST(CommonSettingsForm, EachOpeningFillsFromTheLiveLookButKeepsTheLookSwitches) {
    RenderState render;
    render.setChaos(0.37f);
    render.setZoomSpeed(2.25f);
    render.setSpeed(0.8f);
    render.setStrobeSensitivity(1.75f);
    render.setStrobeStrength(0.4f);

    CommonSettingsForm form;
    form.includeBars = true;
    form.includeChaos = false;
    form.includeMotionSpeed = false;
    form.strobeAction = StrobeAction::remove;
    form.commonChaos = 0.9f;
    form.prefill(7, render);

    EXPECT_FALSE(form.includeBars);
    EXPECT_EQ(form.commonBars, 7);
    EXPECT_EQ(form.commonChaos, 0.37f);
    EXPECT_EQ(form.commonZoomSpeed, 2.25f);
    EXPECT_EQ(form.commonMotionSpeed, 0.8f);
    EXPECT_EQ(form.strobeAction, StrobeAction::keep);
    EXPECT_EQ(form.commonStrobeSensitivity, 1.75f);
    EXPECT_EQ(form.commonStrobeStrength, 0.4f);
    EXPECT_FALSE(form.includeChaos);
    EXPECT_TRUE(form.includeZoomSpeed);
    EXPECT_FALSE(form.includeMotionSpeed);
}

TEST(CommonSettingsForm, WhatApplyingHandsToTheStore) {
    struct Case {
        const char* name;
        bool bars, chaos, zoom, motion;
        StrobeAction strobe;
        bool canApply;
        CommonSettings expected;
    };
    // canApply is true once any switch is on or the strobe is not keep. Bars alone can apply but
    // add nothing to settings. settings carries only switched-on values, sensitivity and strobe
    // strength only with add, and remove only sets strobeEnabled false.
    const Case cases[] = {
        {"nothing", false, false, false, false, StrobeAction::keep, false, {}},
        {"bars only", true, false, false, false, StrobeAction::keep, true, {}},
        {"strobe off everywhere",
         false,
         false,
         false,
         false,
         StrobeAction::remove,
         true,
         {.strobeEnabled = false}},
        {"strobe on with its values",
         false,
         false,
         false,
         false,
         StrobeAction::add,
         true,
         {.strobeEnabled = true, .strobeSensitivity = 2.5f, .strobeStrength = 0.6f}},
        {"look values",
         false,
         true,
         true,
         true,
         StrobeAction::keep,
         true,
         {.chaos = 0.25f, .zoomSpeed = 1.25f, .motionSpeed = 2.0f}},
        {"chaos and strobe off",
         false,
         true,
         false,
         false,
         StrobeAction::remove,
         true,
         {.chaos = 0.25f, .strobeEnabled = false}},
    };
    // Every form gets the same values, so only the switches and the strobe choice decide the
    // result.
    for (const Case& c : cases) {
        CommonSettingsForm form;
        form.includeBars = c.bars;
        form.includeChaos = c.chaos;
        form.includeZoomSpeed = c.zoom;
        form.includeMotionSpeed = c.motion;
        form.strobeAction = c.strobe;
        form.commonChaos = 0.25f;
        form.commonZoomSpeed = 1.25f;
        form.commonMotionSpeed = 2.0f;
        form.commonStrobeSensitivity = 2.5f;
        form.commonStrobeStrength = 0.6f;
        EXPECT_EQ(form.canApply(), c.canApply) << c.name;
        EXPECT_EQ(form.settings(), c.expected) << c.name;
    }
}

TEST(CommonSettingsForm, StrobeChoicesInOrderWithTheirTexts) {
    std::vector<std::string> texts;
    // kStrobeActions lists keep, add and remove in this order, and rawValue gives each one's text.
    for (const StrobeAction action : CommonSettingsForm::kStrobeActions) {
        texts.emplace_back(CommonSettingsForm::rawValue(action));
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"Keep individual", "Apply all", "Remove all"}));
}

}  // namespace
}  // namespace tess
