#pragma once

#include "visuals/VisualPreset.h"

namespace tess {

// The look values the inspector's sliders edit.
enum class LookField {
    speed,
    zoomSpeed,
    chaos,
    brightness,
    liquidDetail,
    haloCount,
    particleSize,
    fog,
    zoom,
    rotation,
    motionBlur,
    strobeSensitivity,
    strobeStrength,
};

// Where one look value's slider starts and ends in the inspector: the values a look may hold
// once the application has taken it in.
struct LookRange {
    double minimum = 0;
    double maximum = 0;

    // The range of `field`; the one table of these numbers.
    static LookRange of(LookField field);

    // `look` with every value a slider edits held to its range (a value outside goes to the
    // nearer end); the palette and the strobe switch as they are. Every value must be finite.
    static VisualPreset held(const VisualPreset& look);

    bool operator==(const LookRange&) const = default;
};

}  // namespace tess
