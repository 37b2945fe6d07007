/*
 * Turns window and page-area sizes into the onboarding's layout flags and measures. The window
 * decides `wide` and `isShort`, and the page then applies that `wide` flag to its own height.
 */
#include "onboarding/OnboardingLayout.h"

#include <algorithm>

namespace tess {

OnboardingLayout OnboardingLayout::forWindow(double width, double height) {
    OnboardingLayout layout;
    // A landscape window is always wide, so 700 × 500 is wide even though it is below 760.
    layout.wide = width >= kWideWidth || height < width;
    layout.isShort = layout.wide && height < kShortHeight;
    return layout;
}

OnboardingPageLayout OnboardingPageLayout::forPage(bool wide, double width, double height) {
    OnboardingPageLayout page;
    page.wide = wide;
    page.compact = height < kCompactHeight;
    page.copySpacing = page.compact ? 12 : 20;
    page.bulletSpacing = page.compact ? 12 : 18;
    if (wide) {
        page.spacing = page.compact ? 28 : 54;
        page.maxWidth = 1120;
        page.pictureWidth = std::min(510.0, 0.44 * width);
        page.pictureHeight = std::min(510.0, height * (page.compact ? 0.75 : 0.94));
        page.copyMaxWidth = 490;
    } else {
        page.spacing = page.compact ? 12 : 20;
        page.maxWidth = 500;
        page.pictureHeight =
            page.compact ? std::min(110.0, 0.22 * height) : std::min(220.0, 0.32 * height);
    }
    return page;
}

double OnboardingPageLayout::titleSize(double baseSize) const {
    // With base 60, a wide compact page gets min(60, 52) × 0.88 = 45.76.
    return std::min(baseSize, wide ? 52.0 : 38.0) * (compact ? 0.88 : 1.0);
}

double fittedScale(double availableHeight, double contentHeight) {
    // The negated comparison also catches NaN. Contents under 1 px get a scale of min(available,
    // 1) instead of being divided by.
    if (!(contentHeight >= 1)) {
        return std::min(availableHeight, 1.0);
    }
    return std::min(availableHeight / contentHeight, 1.0);
}

}  // namespace tess
