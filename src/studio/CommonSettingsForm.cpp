/*
 * Holds the apply-to-all sheet's state. prefill loads the current values each time the sheet
 * opens, and canApply decides whether applying would change anything. settings turns the switches
 * into a CommonSettings whose absent fields leave each look as it is. The bar count is not carried
 * in settings.
 */
#include "studio/CommonSettingsForm.h"

#include "visuals/RenderState.h"

namespace tess {

const char* CommonSettingsForm::rawValue(StrobeAction action) {
    switch (action) {
        case StrobeAction::keep:
            return "Keep individual";
        case StrobeAction::add:
            return "Apply all";
        case StrobeAction::remove:
            return "Remove all";
    }
    // Reached only for a value outside the three enumerators.
    return "";
}

void CommonSettingsForm::prefill(std::int64_t barsPerSection, const RenderState& render) {
    includeBars = false;
    commonBars = barsPerSection;
    commonChaos = render.chaos();
    commonZoomSpeed = render.zoomSpeed();
    commonMotionSpeed = render.speed();
    strobeAction = StrobeAction::keep;
    commonStrobeSensitivity = render.strobeSensitivity();
    commonStrobeStrength = render.strobeStrength();
}

bool CommonSettingsForm::canApply() const {
    return includeBars || includeChaos || includeZoomSpeed || includeMotionSpeed ||
           strobeAction != StrobeAction::keep;
}

CommonSettings CommonSettingsForm::settings() const {
    CommonSettings out;
    if (includeChaos) {
        out.chaos = commonChaos;
    }
    if (includeZoomSpeed) {
        out.zoomSpeed = commonZoomSpeed;
    }
    if (includeMotionSpeed) {
        out.motionSpeed = commonMotionSpeed;
    }
    // With keep, strobeEnabled stays absent. Remove sets it false but sends no sensitivity or
    // strength, so each look keeps its own.
    if (strobeAction != StrobeAction::keep) {
        out.strobeEnabled = strobeAction == StrobeAction::add;
    }
    if (strobeAction == StrobeAction::add) {
        out.strobeSensitivity = commonStrobeSensitivity;
        out.strobeStrength = commonStrobeStrength;
    }
    return out;
}

}  // namespace tess
