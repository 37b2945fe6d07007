#pragma once

namespace tess {

// An sRGB colour with opacity, components 0…1. The controls' colour rules work in this plain form
// so that they can be checked without a display.
struct StudioColor {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    static constexpr StudioColor rgb(float red, float green, float blue) {
        return {red, green, blue, 1.0f};
    }
    static constexpr StudioColor clear() { return {1.0f, 1.0f, 1.0f, 0.0f}; }
    static constexpr StudioColor white(float opacity) { return {1.0f, 1.0f, 1.0f, opacity}; }
    // The accent colour of every control.
    static constexpr StudioColor peach(float opacity = 1.0f) {
        return {0.95f, 0.68f, 0.55f, opacity};
    }

    constexpr StudioColor withOpacity(float opacity) const { return {r, g, b, opacity}; }
    // Fully transparent colours are equal whatever their components.
    constexpr bool operator==(const StudioColor& other) const {
        if (a == 0.0f && other.a == 0.0f) {
            return true;
        }
        return r == other.r && g == other.g && b == other.b && a == other.a;
    }
};

// The application's surfaces on the dark appearance.
namespace studio_surface {
inline constexpr StudioColor background = StudioColor::rgb(0.145f, 0.12f, 0.16f);
inline constexpr StudioColor panel = StudioColor::rgb(0.2f, 0.17f, 0.22f);
}  // namespace studio_surface

}  // namespace tess
