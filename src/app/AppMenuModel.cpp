#include "app/AppMenuModel.h"

#include "app/AppStrings.h"
#include "audio/AudioStrings.h"

namespace tess {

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
    const bool visualizers = editing && !inputs.radioActive;
    auto item = [&inputs](AppCommand command, const char* text, bool visible) {
        return MenuItem{command, text, visible, visible && !inputs.onboardingShown};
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
