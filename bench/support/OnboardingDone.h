#pragma once

#include <QString>

namespace tess {

// Writes a settings file into `configFolder` that marks the onboarding as seen, so that a fresh
// profile opens on the application's content; false when it could not be written.
bool markOnboardingDone(const QString& configFolder);

}  // namespace tess
