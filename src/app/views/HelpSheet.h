#pragma once

#include <QWidget>

class QLabel;

namespace tess {

class AppCommands;
class MainShell;
class StudioButton;

// The help sheet's how-to column: the three steps of making a video, the privacy note, and the
// ways to the onboarding, support and the "Legal & Credits" window. Actions whose service is not
// part of this build (the onboarding, rating and support) are shown disabled.
class HelpSheet : public QWidget {
    Q_OBJECT

public:
    static constexpr int kWidth = 500;

    HelpSheet(MainShell& shell, AppCommands& commands, QWidget* parent = nullptr);

    StudioButton* welcomeButton() const { return welcome_; }
    StudioButton* privacyToggle() const { return privacyToggle_; }
    QLabel* privacyText() const { return privacy_; }
    StudioButton* rateButton() const { return rate_; }
    StudioButton* supportButton() const { return support_; }
    StudioButton* legalButton() const { return legal_; }
    StudioButton* doneButton() const { return done_; }

private:
    StudioButton* welcome_ = nullptr;
    StudioButton* privacyToggle_ = nullptr;
    QLabel* privacy_ = nullptr;
    StudioButton* rate_ = nullptr;
    StudioButton* support_ = nullptr;
    StudioButton* legal_ = nullptr;
    StudioButton* done_ = nullptr;
};

}  // namespace tess
