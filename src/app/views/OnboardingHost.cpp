#include "app/views/OnboardingHost.h"

#include "app/AppCommands.h"
#include "app/views/MainWindow.h"
#include "onboarding/TessaluvineOnboardingPresentation.h"
#include "studio/views/WidgetPresentationWindow.h"

#include <utility>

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
    if (onboarding && current_ != nullptr) {
        // A screen that put the window in full screen (Radio) takes it out as it goes.
        contentWasFullScreen_ = window_.isFullScreen();
        if (makers_.contentLeaving) {
            makers_.contentLeaving();
        }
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
        // The content comes back as it was: in full screen when it was.
        if (std::exchange(contentWasFullScreen_, false) && !window_.isFullScreen()) {
            WidgetPresentationWindow::of(window_).requestFullScreen(true);
        }
    }
}

}  // namespace tess
