#pragma once

namespace tess::engagement_keys {

// Where the engagement counters and marks live in the settings store. Stored files of earlier
// releases use these names, so they never change.
inline constexpr const char* kSaveCount = "Tessaluvine.engagement.successfulVideoSaves.v1";
inline constexpr const char* kLegacySaved = "Tessaluvine.engagement.firstVideoSaved.v1";
inline constexpr const char* kClicks = "Tessaluvine.engagement.clickedActions.v1";
inline constexpr const char* kPresentedSave = "Tessaluvine.engagement.thanksPresentedSave.v2";
inline constexpr const char* kLastSave = "Tessaluvine.engagement.lastSuccessfulSaveID.v1";
inline constexpr const char* kRadioSessions = "Tessaluvine.engagement.radioSessions.v1";
inline constexpr const char* kRadioShown = "Tessaluvine.engagement.radioThanksShown.v1";
inline constexpr const char* kPresentedRadio =
    "Tessaluvine.engagement.thanksPresentedRadioSession.v2";

}  // namespace tess::engagement_keys
