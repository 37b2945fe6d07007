#pragma once

#include <array>

namespace tess {

// One bullet row of a step: a symbol, a title and a detail.
struct OnboardingBullet {
    const char* symbol;
    const char* title;
    const char* detail;
};

// One step of the onboarding. The last step shows the support block instead of bullets.
struct OnboardingStep {
    const char* name;
    const char* picture;
    const char* title;  // two lines
    const char* text;
    std::array<OnboardingBullet, 2> bullets;
    bool support = false;
};

// The five steps in order.
const std::array<OnboardingStep, 5>& onboardingSteps();

// The picture in the header.
inline constexpr const char* kOnboardingLogo = "logo";

}  // namespace tess
