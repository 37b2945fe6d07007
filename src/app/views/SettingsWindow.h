#pragma once

#include <QSize>
#include <QWidget>

class QLabel;

namespace tess {

class AppCommands;
class StudioButton;
class StudioSwitch;

// The Settings window: the way back to the onboarding and the update settings, in a fixed
// 500 × 300 window. Controls whose service is not part of this build stay visible and disabled.
class SettingsWindow : public QWidget {
    Q_OBJECT

public:
    static constexpr QSize kSize{500, 300};

    // `updateSite` is the address the update caption quotes; empty names none.
    SettingsWindow(AppCommands& commands, const QString& updateSite, QWidget* parent = nullptr);

    StudioButton* welcomeButton() const { return welcome_; }
    StudioSwitch* automaticChecksSwitch() const { return automaticChecks_; }
    StudioButton* checkForUpdatesButton() const { return checkForUpdates_; }
    QLabel* updatesCaption() const { return updatesCaption_; }

private:
    void refresh();
    void welcomeClicked();

    AppCommands& commands_;
    StudioButton* welcome_ = nullptr;
    StudioSwitch* automaticChecks_ = nullptr;
    StudioButton* checkForUpdates_ = nullptr;
    QLabel* updatesCaption_ = nullptr;
};

}  // namespace tess
