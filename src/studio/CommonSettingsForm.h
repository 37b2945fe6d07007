#pragma once

#include "studio/StudioStore.h"

#include <cstdint>

namespace tess {

class RenderState;

// What the apply-to-all settings sheet holds while it is open: which settings to share across
// every visualizer's look and every section, and their values. Nothing is written until the
// sheet applies it.
struct CommonSettingsForm {
    // What happens to the hi-hat strobe of every look.
    enum class StrobeAction {
        keep,    // each look keeps its own strobe settings
        add,     // the strobe on everywhere, with the sensitivity and strength below
        remove,  // the strobe off everywhere; each look keeps its own sensitivity and strength
    };
    static constexpr StrobeAction kStrobeActions[] = {StrobeAction::keep, StrobeAction::add,
                                                      StrobeAction::remove};
    // "Keep individual", "Apply all", "Remove all": the button texts.
    static const char* rawValue(StrobeAction action);

    bool includeBars = false;
    std::int64_t commonBars = StudioStore::kDefaultBarsPerSection;
    bool includeChaos = true;
    bool includeZoomSpeed = true;
    bool includeMotionSpeed = true;
    float commonChaos = 0.5f;
    float commonZoomSpeed = 1.5f;
    float commonMotionSpeed = 1.0f;
    StrobeAction strobeAction = StrobeAction::keep;
    float commonStrobeSensitivity = 1.0f;
    float commonStrobeStrength = 1.0f;

    // Fills the form from the live look and the store's bars per section, as each opening of the
    // sheet does; the Chaos, Zoom speed and Motion speed switches keep their last state.
    void prefill(std::int64_t barsPerSection, const RenderState& render);
    // False while nothing would change: no setting chosen and the strobe kept.
    bool canApply() const;
    // The look settings to write, each absent when not chosen.
    CommonSettings settings() const;
};

}  // namespace tess
