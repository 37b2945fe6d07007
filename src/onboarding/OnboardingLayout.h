#pragma once

#include <optional>

namespace tess {

// The onboarding's layout decisions, from the sizes it is offered (in logical pixels).
struct OnboardingLayout {
    // Side by side from this window width, or whenever the window is landscape.
    static constexpr double kWideWidth = 760;
    // A wide window lower than this is short: the footer becomes one row.
    static constexpr double kShortHeight = 500;
    static constexpr double kTopMargin = 16;
    static constexpr double kBottomMargin = 18;
    static constexpr double kHeaderMinimumHeight = 48;

    bool wide = false;
    bool isShort = false;

    static OnboardingLayout forWindow(double width, double height);

    double sideMargin() const { return wide ? 48 : 24; }
    // The footer: one row with the progress without dots when short, else a centred column.
    bool showsDots() const { return !isShort; }
    double footerGap() const { return isShort ? 10 : 14; }
    double footerSpacing() const { return isShort ? 24 : 18; }
    double navigationMaxWidth() const { return isShort ? 360 : 420; }
};

// The page area's layout, from its own size: a picture beside the copy when wide, above it when
// narrow; tighter when the page area is low.
struct OnboardingPageLayout {
    // A page area lower than this is compact.
    static constexpr double kCompactHeight = 480;

    bool wide = false;
    bool compact = false;
    // Between the picture and the copy.
    double spacing = 0;
    // The widest the picture and copy together may be.
    double maxWidth = 0;
    // The picture's frame; no width means the whole width of the column.
    std::optional<double> pictureWidth;
    double pictureHeight = 0;
    // The widest the copy may be, when it has a limit of its own.
    std::optional<double> copyMaxWidth;
    // Between the copy's title, text and bullets; between the bullets.
    double copySpacing = 0;
    double bulletSpacing = 0;

    static OnboardingPageLayout forPage(bool wide, double width, double height);

    bool operator==(const OnboardingPageLayout&) const = default;

    // The step title's size for a base size that follows the user's text size.
    double titleSize(double baseSize) const;
};

// How much a content of natural height `contentHeight` is scaled to fit `availableHeight`: never
// enlarged, shrunk uniformly when it does not fit.
double fittedScale(double availableHeight, double contentHeight);

}  // namespace tess
