/*
 * Builds the menu items from a MenuInputs snapshot, deciding each item's label, visibility and
 * enablement without touching the controllers. The application menu depends only on the onboarding
 * and update state. The Preview menu splits between presenting, Radio and the visualizer steps,
 * then disables the items that the onboarding or an export holds.
 */
#include "app/AppMenuModel.h"

#include "app/AppStrings.h"
#include "audio/AudioStrings.h"

namespace tess {
namespace {

// The commands an export holds still: the soundtrack stays paused and the visualizer stays the
// one being rendered.
bool heldByExport(AppCommand command) {
    // Only playback and the visualizer steps are held; the radio items stay enabled during an
    // export.
    switch (command) {
        case AppCommand::playPause:
        case AppCommand::nextVisualizer:
        case AppCommand::previousVisualizer:
        case AppCommand::randomVisualizer:
            return true;
        case AppCommand::welcome:
        case AppCommand::legalCredits:
        case AppCommand::checkForUpdates:
        case AppCommand::exitPresentation:
        case AppCommand::nextRadioSong:
        case AppCommand::randomizeRadioVisualizer:
            return false;
    }
    return false;
}

}  // namespace

std::vector<MenuItem> applicationMenuItems(const MenuInputs& inputs) {
    namespace s = app_strings;
    return {
        {AppCommand::welcome, s::kMenuWelcome, true, inputs.onboardingAvailable},
        {AppCommand::legalCredits, s::kMenuLegalCredits, true, true},
        {AppCommand::checkForUpdates,
         inputs.checkingForUpdates ? s::kMenuCheckingForUpdates : s::kMenuCheckForUpdates, true,
         inputs.canCheckForUpdates},
    };
}

std::vector<MenuItem> previewMenuItems(const MenuInputs& inputs) {
    namespace s = app_strings;
    const bool editing = !inputs.presenting;
    const bool radio = editing && inputs.radioActive;
    // radio and visualizers are never both true. While editing, radioActive picks exactly one set;
    // while presenting, neither set is visible.
    const bool visualizers = editing && !inputs.radioActive;
    auto item = [&inputs](AppCommand command, const char* text, bool visible) {
        // The onboarding holds every item; an export holds only the items heldByExport names.
        const bool held = inputs.onboardingShown || (inputs.exporting && heldByExport(command));
        // An item is enabled only when it is visible, so a hidden item's shared shortcut never
        // fires. With Radio active, Next visualizer is hidden and disabled, and Right reaches Next
        // radio song.
        return MenuItem{command, text, visible, visible && !held};
    };
    return {
        item(AppCommand::exitPresentation, s::kMenuExitPresentation, inputs.presenting),
        item(AppCommand::playPause,
             inputs.playing ? audio_strings::kMenuPauseSoundtrack
                            : audio_strings::kMenuPlaySoundtrack,
             editing),
        item(AppCommand::nextRadioSong, s::kMenuNextRadioSong, radio),
        item(AppCommand::randomizeRadioVisualizer, s::kMenuRandomizeRadioVisualizer, radio),
        item(AppCommand::nextVisualizer, s::kMenuNextVisualizer, visualizers),
        item(AppCommand::previousVisualizer, s::kMenuPreviousVisualizer, visualizers),
        item(AppCommand::randomVisualizer, s::kMenuRandomVisualizer, visualizers),
    };
}

}  // namespace tess
