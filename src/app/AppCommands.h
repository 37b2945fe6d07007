#pragma once

#include "app/AppCommand.h"
#include "app/AppControllers.h"
#include "app/AppMenuModel.h"
#include "app/AppUpdater.h"

#include <QObject>
#include <QPointer>

namespace tess {

// What the menu commands and their shortcuts do, and the state the menus show. Commands act on
// the application's controllers; those that open windows or show the onboarding are announced
// for the windows to act on.
class AppCommands : public QObject {
    Q_OBJECT

public:
    explicit AppCommands(AppControllers controllers, QObject* parent = nullptr);

    const AppControllers& controllers() const { return controllers_; }

    // The state the menus are built from now.
    MenuInputs menuInputs() const;

    // Runs `command`; a command that acts on the editor does nothing while the onboarding shows.
    void run(AppCommand command);

    // Steps the main visualizer forward (+1) or back (−1) through the scenes the pool allows; the
    // look of the visualizer being left is stored. Nothing while an export runs.
    void choose(int offset);

    // Whether the onboarding can be shown again: its screens are part of the build. Nothing that
    // runs keeps it away: it stands in for whatever fills the window (the editor, Radio, an
    // export, a presentation), which comes back when it ends.
    bool canRequestOnboarding() const;
    // Pauses the soundtrack and asks for the onboarding, when it can be shown.
    void requestOnboarding();
    void setOnboardingAvailable(bool available);
    // Whether the onboarding fills the main window in place of the editor now.
    void setOnboardingShown(bool shown);
    bool onboardingShown() const { return onboardingShown_; }

    // The application's software updates; the menus and Settings follow it from then on.
    void setUpdater(AppUpdater* updater);
    AppUpdater* updater() const { return updater_; }
    // Whether software updates are part of the build.
    bool hasUpdater() const { return updater_ != nullptr; }

Q_SIGNALS:
    // One of the values the menus read changed.
    void menuInputsChanged();
    void onboardingRequested();
    void legalCreditsRequested();

private:
    void watch();

    AppControllers controllers_;
    bool onboardingAvailable_ = false;
    bool onboardingShown_ = false;
    QPointer<AppUpdater> updater_;
};

}  // namespace tess
