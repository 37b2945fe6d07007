#pragma once

#include <QPixmap>

#include <functional>
#include <string>

namespace tess {

// Finds the onboarding's pictures by name: "<name>.png" in the resource root's
// "Resources/Onboarding" folder, then in its "Onboarding" folder; the first file that exists is
// the picture. A missing or unreadable picture is a null pixmap, and the screens leave it out.
QPixmap onboardingImage(const std::string& name);

// How the screens get their pictures; tests hand in their own.
using OnboardingPictureSource = std::function<QPixmap(const std::string& name)>;

}  // namespace tess
