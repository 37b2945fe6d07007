/*
 * Keeps the single table of slider ranges for look values, and clamps every slider-edited field of
 * a VisualPreset into its range, one field at a time.
 */
#include "visuals/LookRange.h"

#include <algorithm>
#include <cmath>

namespace tess {

LookRange LookRange::of(LookField field) {
    switch (field) {
        case LookField::speed:
            return {0.05, 3};
        case LookField::zoomSpeed:
            return {0, 3};
        case LookField::chaos:
        case LookField::liquidDetail:
        case LookField::fog:
            return {0, 1};
        case LookField::brightness:
            return {0.1, 3};
        case LookField::haloCount:
            return {1, 12};
        case LookField::particleSize:
            return {0.3, 6};
        case LookField::zoom:
            return {0.3, 2};
        case LookField::rotation:
            return {-3.14, 3.14};
        case LookField::motionBlur:
            return {0, 0.9};
        case LookField::strobeSensitivity:
            return {0.25, 4};
        case LookField::strobeStrength:
            return {0.1, 1};
    }
    // Reached only for a field value outside the enumerators; it gives the empty range {0, 0}.
    return {};
}

namespace {

// Clamps one float field in place, comparing in float. For example, a speed of 5 becomes 3 and a
// speed of 0.01 becomes 0.05.
void hold(float& value, LookField field) {
    const LookRange range = LookRange::of(field);
    value = std::clamp(value, static_cast<float>(range.minimum), static_cast<float>(range.maximum));
}

}  // namespace

// Works on a copy, so the caller's look stays as it was.
VisualPreset LookRange::held(const VisualPreset& look) {
    VisualPreset kept = look;
    hold(kept.speed, LookField::speed);
    hold(kept.zoomSpeed, LookField::zoomSpeed);
    hold(kept.chaos, LookField::chaos);
    hold(kept.brightness, LookField::brightness);
    hold(kept.liquidDetail, LookField::liquidDetail);
    hold(kept.particleSize, LookField::particleSize);
    hold(kept.fog, LookField::fog);
    hold(kept.zoom, LookField::zoom);
    hold(kept.rotation, LookField::rotation);
    hold(kept.motionBlur, LookField::motionBlur);
    hold(kept.strobeSensitivity, LookField::strobeSensitivity);
    hold(kept.strobeStrength, LookField::strobeStrength);
    // haloCount is an int, so it is clamped separately with the range's ends converted to int: 0
    // becomes 1 and 20 becomes 12.
    const LookRange halos = of(LookField::haloCount);
    kept.haloCount = std::clamp(kept.haloCount, static_cast<int>(halos.minimum),
                                static_cast<int>(halos.maximum));
    return kept;
}

}  // namespace tess
