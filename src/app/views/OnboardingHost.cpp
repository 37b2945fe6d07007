#include "app/views/OnboardingHost.h"

#include "app/AppCommands.h"
#include "app/views/MainWindow.h"
#include "onboarding/TessaluvineOnboardingPresentation.h"

namespace tess {

OnboardingHost::OnboardingHost(TessaluvineOnboardingPresentation& presentation, MainWindow& window,
                               Makers makers, QObject* parent)
    : QObject(parent), presentation_(presentation), window_(window), makers_(std::move(makers)) {
    connect(&presentation_, &TessaluvineOnboardingPresentation::showsOnboardingChanged, this,
            &OnboardingHost::show);
    show();
}

void OnboardingHost::show() {
    const bool onboarding = presentation_.showsOnboarding();
    if (current_ != nullptr && onboarding == showingOnboarding_) {
        return;
    }
    showingOnboarding_ = onboarding;
    if (onboarding && current_ != nullptr && makers_.contentLeaving) {
        makers_.contentLeaving();
    }
    // The editor's commands stop before the editor goes and start once it is back.
    if (onboarding) {
        window_.commands().setOnboardingShown(true);
    }
    QWidget* next = onboarding ? makers_.onboarding() : makers_.content();
    current_ = next;
    window_.setContent(next);
    if (!onboarding) {
        window_.commands().setOnboardingShown(false);
    }
}

}  // namespace tess
