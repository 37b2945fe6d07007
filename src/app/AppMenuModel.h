#pragma once

#include "app/AppCommand.h"

#include <vector>

namespace tess {

// What the menus depend on. Any change rebuilds them.
struct MenuInputs {
    bool presenting = false;
    bool playing = false;
    bool radioActive = false;
    // A video exports; the soundtrack stays paused and the visualizer stays as it is meanwhile.
    bool exporting = false;
    bool canCheckForUpdates = false;
    // The user's update check waits for its answer.
    bool checkingForUpdates = false;
    // The onboarding screens are there to be shown again.
    bool onboardingAvailable = false;
    // The onboarding fills the main window in place of the editor.
    bool onboardingShown = false;

    bool operator==(const MenuInputs&) const = default;
};

// One item as the menu shows it now. Hidden items are disabled too, so their shortcuts are free
// for the visible item that shares them.
struct MenuItem {
    AppCommand command;
    const char* text;
    bool visible;
    bool enabled;
};

// The application menu's items after About, in menu order.
std::vector<MenuItem> applicationMenuItems(const MenuInputs& inputs);
// Every item the Preview menu can hold, in menu order, each with its state for `inputs`. While a
// presentation runs only "Exit presentation" shows; otherwise play/pause and either the radio or
// the visualizer steps. While the onboarding stands in for the editor the items keep their places
// and are all disabled, so none of their shortcuts reaches the editor behind it. While a video
// exports play/pause and the visualizer steps are disabled: the export keeps the soundtrack paused
// and the visualizer as it is. Otherwise no visible Preview item is ever disabled.
std::vector<MenuItem> previewMenuItems(const MenuInputs& inputs);

}  // namespace tess
