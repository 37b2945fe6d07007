#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace tess {

class MainWindow;
class TessaluvineOnboardingPresentation;

// Fills the main window with the onboarding or with its content, as the presentation decides:
// exactly one of the two is in the window. The content is not merely hidden while the
// onboarding shows — it goes, and is made afresh when the onboarding ends; the onboarding too is
// made afresh each time it comes back, so it starts at its first step. While the onboarding shows,
// the window's commands that act on the editor are held back. A window in full screen when the
// onboarding came is in full screen again when the content is back, also when the screen that put
// it there (Radio) took it out as it went.
class OnboardingHost : public QObject {
    Q_OBJECT

public:
    struct Makers {
        std::function<QWidget*()> content;
        std::function<QWidget*()> onboarding;
        // Runs before the content goes (its view state starts afresh).
        std::function<void()> contentLeaving;
    };

    OnboardingHost(TessaluvineOnboardingPresentation& presentation, MainWindow& window,
                   Makers makers, QObject* parent = nullptr);

    // The widget in the window now.
    QWidget* current() const { return current_; }
    bool showsOnboarding() const { return showingOnboarding_; }

private:
    void show();

    TessaluvineOnboardingPresentation& presentation_;
    MainWindow& window_;
    Makers makers_;
    QPointer<QWidget> current_;
    bool showingOnboarding_ = false;
    bool contentWasFullScreen_ = false;
};

}  // namespace tess
