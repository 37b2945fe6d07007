#pragma once

namespace tess {

// What the main window knows when it decides whether a thanks prompt may be offered now.
struct ThanksPromptInputs {
    bool pendingExportThanks = false;
    bool pendingRadioThanks = false;
    // Radio ended while its prompt was due, and has not started again since.
    bool leftMilestoneRadio = false;
    bool radioActive = false;
    bool showsThanks = false;
    bool exporting = false;
    bool presenting = false;
    // Any of the window's own sheets is up: the visualizer library, project settings, help,
    // the radio library or the Studio music picker.
    bool sheetShown = false;
};

// The prompt after saved videos waits for a quiet window: no export, no presentation, no sheet.
// Whether the thanks sheet is already up is left to the engagement model.
bool canPresentExportThanks(const ThanksPromptInputs& inputs);

// The prompt after Radio sessions follows only the end of a Radio run, in an equally quiet
// window, and never while the thanks sheet is up.
bool canPresentRadioThanks(const ThanksPromptInputs& inputs);

}  // namespace tess
