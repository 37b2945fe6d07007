#pragma once

#include "onboarding/OnboardingLayout.h"
#include "onboarding/views/OnboardingPage.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class QVariantAnimation;

namespace tess {

// The onboarding's page area. It lays its page out at the area's width and natural height, and
// when that is taller than the area, draws the whole page smaller about its centre so that it
// fits; it never enlarges it. The page is clipped to the area, which takes clicks everywhere.
// A new page replaces the old one, with a short cross-fade when animated.
class OnboardingFittedContent : public QWidget {
    Q_OBJECT

public:
    static constexpr int kFadeMilliseconds = 180;

    explicit OnboardingFittedContent(QWidget* parent = nullptr);

    // Takes `page` (this area owns it from then on); the previous page goes, faded out when
    // `animated`.
    void setPage(OnboardingPage* page, bool animated);
    OnboardingPage* page() const { return page_; }
    // The page area's layout for its current size.
    const OnboardingPageLayout& pageLayout() const { return layout_; }
    // How much the page is scaled down to fit (1: not at all).
    double scale() const;
    // Whether a cross-fade is running.
    bool fading() const;

Q_SIGNALS:
    // The page area's own layout changed (its size crossed a threshold).
    void pageLayoutChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();
    int naturalHeight();

    QPointer<OnboardingPage> page_;
    QPointer<QWidget> fadingOut_;
    QPointer<QVariantAnimation> fade_;
    OnboardingPageLayout layout_;
    // The page's natural height at full size, for the layout, width and pixel ratio it was
    // measured at: a resize that keeps them needs no measuring.
    struct Measure {
        OnboardingPageLayout layout;
        int width = 0;
        qreal pixelRatio = 1;
        int height = 0;
    };
    std::optional<Measure> natural_;
};

}  // namespace tess
