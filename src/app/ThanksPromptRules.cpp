/*
 * Decides whether each thanks prompt may be offered, from a snapshot of window state; both prompts
 * share the quiet-window test.
 */
#include "app/ThanksPromptRules.h"

namespace tess {
namespace {

bool windowIsQuiet(const ThanksPromptInputs& in) {
    return !in.exporting && !in.presenting && !in.sheetShown;
}

}  // namespace

// This rule does not check showsThanks; the export prompt leaves that to the engagement model.
bool canPresentExportThanks(const ThanksPromptInputs& in) {
    return in.pendingExportThanks && windowIsQuiet(in);
}

bool canPresentRadioThanks(const ThanksPromptInputs& in) {
    return in.leftMilestoneRadio && in.pendingRadioThanks && !in.radioActive && !in.showsThanks &&
           windowIsQuiet(in);
}

}  // namespace tess
