/*
 * Maps each command to its key combination and sorts the commands into those that act on the
 * editor and those that act on the application. Each switch names every enumerator, so a new
 * command needs a case in both; the returns after the switches only catch values outside the
 * enumeration.
 */
#include "app/AppCommand.h"

namespace tess {

QKeyCombination shortcutFor(AppCommand command) {
    switch (command) {
        case AppCommand::playPause:
            return QKeyCombination(Qt::Key_Space);
        // Next radio song and Next visualizer share Right, and the two randomize commands share
        // Ctrl+Shift+R; the menu model keeps only one item of each pair enabled.
        case AppCommand::nextRadioSong:
        case AppCommand::nextVisualizer:
            return QKeyCombination(Qt::Key_Right);
        case AppCommand::previousVisualizer:
            return QKeyCombination(Qt::Key_Left);
        case AppCommand::randomizeRadioVisualizer:
        case AppCommand::randomVisualizer:
            return QKeyCombination(Qt::ShiftModifier | Qt::ControlModifier, Qt::Key_R);
        case AppCommand::welcome:
        case AppCommand::legalCredits:
        case AppCommand::checkForUpdates:
        case AppCommand::exitPresentation:
            break;
    }
    return QKeyCombination();
}

bool actsOnEditor(AppCommand command) {
    switch (command) {
        case AppCommand::welcome:
        case AppCommand::legalCredits:
        case AppCommand::checkForUpdates:
            return false;
        case AppCommand::exitPresentation:
        case AppCommand::playPause:
        case AppCommand::nextRadioSong:
        case AppCommand::randomizeRadioVisualizer:
        case AppCommand::nextVisualizer:
        case AppCommand::previousVisualizer:
        case AppCommand::randomVisualizer:
            return true;
    }
    return false;
}

}  // namespace tess
