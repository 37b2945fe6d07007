#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace tess {

// The five canvas shapes in which a project is previewed, presented and exported. Each has a
// display text, which is also its stored form, a width-to-height ratio and a rule that turns the
// export resolution (the short edge in pixels) into an even-sized frame.
enum class SocialAspect { wide, landscape, portrait, phone, square };

struct PixelSize {
    int width = 0;
    int height = 0;

    bool operator==(const PixelSize&) const = default;
};

// The five shapes in the order they are offered: wide first, square last.
std::span<const SocialAspect, 5> allSocialAspects();

// The display text, e.g. "16:9 · Wide"; also the shape's identity wherever shapes are listed.
std::string_view rawValue(SocialAspect aspect);

// The shape whose display text equals `text` exactly (same characters, case and spaces).
std::optional<SocialAspect> socialAspectFromRaw(std::string_view text);

// Width divided by height.
double aspectRatio(SocialAspect aspect);

// The export frame size for a resolution. The short edge is 720 or 2160 when the resolution is
// exactly that, else 1080; the long edge is twice the rounded half of short edge times the ratio
// (halves away from zero), so both edges are even.
PixelSize dimensions(SocialAspect aspect, int resolution);

}  // namespace tess
