#pragma once

#include "onboarding/OnboardingLayout.h"
#include "onboarding/views/OnboardingPictures.h"

#include <QUrl>
#include "platform/views/UrlOpener.h"

#include <QWidget>

#include <functional>
#include <memory>

class QBoxLayout;
class QLabel;

namespace tess {

class OnboardingButton;
class OnboardingFittedContent;
class OnboardingPage;
class OnboardingProgress;
class RavellineEngagement;
class SettingsStore;

// The five-step introduction that fills the main window on first start and on request: a header
// with the logo and "Skip onboarding", the page area with the step's picture and copy, and a
// footer with the progress and Back / Continue. Side by side when the window is wide, stacked when
// it is narrow, the footer in one row when a wide window is low; a page too tall for its area is
// drawn smaller as a whole. Every time it is made it starts at the first step. The keyboard starts
// on the primary button (Continue, then "Start creating"), so Space and Return both go forward;
// Tab moves through its buttons; Return presses the primary one wherever the focus is.
class TessaluvineOnboardingView : public QWidget {
    Q_OBJECT

public:
    struct Options {
        // Ends the onboarding: "Skip onboarding" and "Start creating" call it.
        std::function<void()> finish;
        // The store of the onboarding's own engagement model (tip offer, recorded clicks).
        SettingsStore& preferences;
        // Opens the tip and rating pages and answers whether anything opened them; the
        // desktop's browser by default. The page says where it is when nothing opened it.
        std::function<void(const QUrl&, UrlOpener::Answer)> openUrl;
        // The pictures by name; the resource lookup by default.
        OnboardingPictureSource pictures;
        // Step changes without animation.
        bool reduceMotion = false;
        // The step title's base size.
        double titleSize = 42;
    };

    static constexpr int kLastStep = 4;
    // The user's wish for less motion on screen (absent: animations on).
    static constexpr const char* kReduceMotionKey = "Tessaluvine.accessibility.reduceMotion";

    explicit TessaluvineOnboardingView(Options options, QWidget* parent = nullptr);
    ~TessaluvineOnboardingView() override;

    int step() const { return step_; }
    const OnboardingLayout& windowLayout() const { return layout_; }
    RavellineEngagement& engagement() const { return *engagement_; }

    OnboardingPage* page() const;
    OnboardingFittedContent* pageArea() const { return pageArea_; }
    OnboardingProgress* progress() const { return progress_; }
    OnboardingButton* skipButton() const { return skip_; }
    OnboardingButton* backButton() const { return back_; }
    OnboardingButton* forwardButton() const { return forward_; }
    QWidget* navigation() const { return navigation_; }
    QWidget* footer() const { return footer_; }
    // The logo in the header; null when its picture is missing.
    QLabel* logo() const { return logo_; }

    // Back one step, forward one step (on the last step: finish).
    void goBack();
    void goForward();

Q_SIGNALS:
    // The onboarding came into view (the window's appearance action runs on it, as on the
    // content it stands in for).
    void appeared();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildHeader();
    QWidget* buildFooter();
    void applyWindowLayout();
    void changeStep(int step);
    void showPage(bool animated);
    void refreshNavigation();
    void openCommunityPage(bool tip);

    Options options_;
    std::unique_ptr<RavellineEngagement> engagement_;
    int step_ = 0;
    OnboardingLayout layout_;
    QBoxLayout* column_ = nullptr;
    QLabel* logo_ = nullptr;
    OnboardingButton* skip_ = nullptr;
    OnboardingFittedContent* pageArea_ = nullptr;
    QWidget* footer_ = nullptr;
    QBoxLayout* footerLayout_ = nullptr;
    OnboardingProgress* progress_ = nullptr;
    QWidget* navigation_ = nullptr;
    OnboardingButton* back_ = nullptr;
    OnboardingButton* forward_ = nullptr;
};

}  // namespace tess
