#pragma once

#include <QSize>
#include <QWidget>

class QLabel;

namespace tess {

class AppCommands;
class StudioButton;
class StudioSwitch;

// The Settings window: the way back to the onboarding and the update settings, in a fixed
// 500 × 300 window. An edition that checks for updates itself shows the automatic-check switch
// and "Check for Updates…"; one without an update feed (the distribution packages) says that its
// updates come with the system's packages and shows neither. Escape closes it.
class SettingsWindow : public QWidget {
    Q_OBJECT

public:
    static constexpr QSize kSize{500, 300};

    // Where this edition's updates come from.
    struct Updates {
        // An update feed is set: the application checks for its updates itself.
        bool checkedByApp = false;
        // The address the update caption quotes; empty names none.
        QString site;
    };

    SettingsWindow(AppCommands& commands, Updates updates, QWidget* parent = nullptr);

    // Whether the updates section offers the application's own checks.
    bool offersUpdateChecks() const { return offersChecks_; }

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
    bool offersChecks_ = false;
};

}  // namespace tess
