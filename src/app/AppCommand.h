#pragma once

#include <Qt>

namespace tess {

// The commands of the application menu and the Preview menu.
enum class AppCommand {
    welcome,
    legalCredits,
    checkForUpdates,
    exitPresentation,
    playPause,
    nextRadioSong,
    randomizeRadioVisualizer,
    nextVisualizer,
    previousVisualizer,
    randomVisualizer,
};

// The keyboard shortcut of a command (Ctrl stands where the design has Command); an empty
// combination for commands without one.
QKeyCombination shortcutFor(AppCommand command);

// Whether the command acts on what the editor shows (the soundtrack, the visualizer, Radio, a
// presentation) rather than on the application.
bool actsOnEditor(AppCommand command);

}  // namespace tess
