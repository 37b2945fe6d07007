#pragma once

#include "onboarding/views/RavellineThanksView.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class QLabel;

namespace tess {

class AppCommands;
class MainShell;
class StudioButton;

// The help sheet. Its how-to column gives the three steps of making a video, the privacy note,
// and the ways to the onboarding, rating, support and the "Legal & Credits" window; while the
// shell says so it shows the support view (the thanks sheet without an occasion) instead.
// Rating records the click and opens the rating page, and the sheet stays. Without `support`
// (and without the onboarding) those actions are shown disabled.
class HelpSheet : public QWidget {
    Q_OBJECT

public:
    static constexpr int kWidth = 500;

    HelpSheet(MainShell& shell, AppCommands& commands,
              std::optional<RavellineThanksView::Support> support = std::nullopt,
              QWidget* parent = nullptr);

    StudioButton* welcomeButton() const { return welcome_; }
    StudioButton* privacyToggle() const { return privacyToggle_; }
    QLabel* privacyText() const { return privacy_; }
    StudioButton* rateButton() const { return rate_; }
    StudioButton* supportButton() const { return supportButton_; }
    StudioButton* legalButton() const { return legal_; }
    StudioButton* doneButton() const { return done_; }
    // The how-to column, and the support view while it shows.
    QWidget* howTo() const { return howTo_; }
    RavellineThanksView* communityView() const { return community_.data(); }

private:
    void showCommunity(bool shown);
    void rate();

    MainShell& shell_;
    std::optional<RavellineThanksView::Support> support_;
    QWidget* howTo_ = nullptr;
    QWidget* howToArea_ = nullptr;
    QPointer<RavellineThanksView> community_;
    StudioButton* welcome_ = nullptr;
    StudioButton* privacyToggle_ = nullptr;
    QLabel* privacy_ = nullptr;
    StudioButton* rate_ = nullptr;
    StudioButton* supportButton_ = nullptr;
    StudioButton* legal_ = nullptr;
    StudioButton* done_ = nullptr;
};

}  // namespace tess
