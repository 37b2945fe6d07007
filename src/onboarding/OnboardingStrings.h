/*
 * Holds every user-facing text of the onboarding, the thanks sheet and the share menu as UTF-8
 * literals in one namespace, so views read them without owning any storage. Texts with `%1` and
 * `%2` are templates that the caller fills before showing them. The step counts are written into
 * the progress texts rather than taken from the steps array.
 */
#pragma once

// User-facing texts of the onboarding, the thanks sheet and the sharing menu.
namespace tess::onboarding_strings {

// Onboarding header, navigation and progress.
inline constexpr const char* kBrand = "Tessaluvine";
// Shown as the caption beside `kBrand` in the header.
inline constexpr const char* kBrandCaption = "Studio";
inline constexpr const char* kSkip = "Skip onboarding";
inline constexpr const char* kBack = "Back";
inline constexpr const char* kContinue = "Continue";
// Takes the place of `kContinue` on the last step.
inline constexpr const char* kStartCreating = "Start creating";
// %1 is the step number, %2 the step's name.
inline constexpr const char* kProgress = "%1 of 5 · %2";
// The spoken form of `kProgress`, with words instead of the middle dot, for accessibility.
inline constexpr const char* kProgressAccessible = "Step %1 of 5, %2";

// Onboarding support block.
inline constexpr const char* kCoffee = "Buy Me a Coffee";
// Has the same wording as `kTipDetail`, but changing one does not change the other.
inline constexpr const char* kCoffeeHint = "Opens Buy Me a Coffee in your browser";
inline constexpr const char* kRate = "Rate Tessaluvine Studio";
// Points users to Settings, where onboarding and support can be found again.
inline constexpr const char* kSupportNote =
    "Always optional. Find onboarding and support again in Settings.";
// %1 is the page's address.
inline constexpr const char* kNothingOpensPage = "No browser opened. The page is at %1";

// Thanks sheet.
inline constexpr const char* kEyebrowExport = "YOUR VIDEO, SAVED";
// Export and radio match the two milestones of RavellineEngagement, and `kEyebrowGeneral` covers
// the rest.
inline constexpr const char* kEyebrowRadio = "THANKS FOR LISTENING";
inline constexpr const char* kEyebrowGeneral = "RATINGS & SUPPORT";
inline constexpr const char* kThanksTitle = "Free software.\nSupported by people.";
inline constexpr const char* kThanksLead = "Your rating makes a difference.";
// The paragraph comes in three pieces. The start ends on the rating phrase, the tip clause begins
// with a comma, and the end begins with a space. So start + tip + end and start + end both read as
// one sentence.
inline constexpr const char* kThanksParagraphStart =
    "Ostravenn Software believes software should be free. We're giving our apps away, including "
    "Tessaluvine Studio—with every feature included. Your ratings and reviews help more people "
    "discover the app. Rate Tessaluvine Studio";
// Commas on both sides let this clause drop out cleanly when no tip is offered.
inline constexpr const char* kThanksParagraphTip = ", tip the developer,";
// The leading space joins it directly to whichever piece comes before it.
inline constexpr const char* kThanksParagraphEnd =
    " and share Tessaluvine to help us keep building. Thank you for your support.";
inline constexpr const char* kReviewTitle = "Rate Tessaluvine Studio";
inline constexpr const char* kReviewDetail = "Leave a rating and share your experience";
inline constexpr const char* kTipTitle = "Tip the Developer";
inline constexpr const char* kTipDetail = "Opens Buy Me a Coffee in your browser";
inline constexpr const char* kShareTitle = "Share Tessaluvine";
inline constexpr const char* kShareDetail = "Help another music lover find their next visual";
inline constexpr const char* kFeedbackTitle = "Send feedback";
inline constexpr const char* kFeedbackDetail = "Your ideas help shape what comes next";
// Labels an action whose checkmark was stored from an earlier click.
inline constexpr const char* kPreviouslyClicked = "Previously clicked";
inline constexpr const char* kOpen = "Open";
// Makes clear that the checkmarks record clicks only, which matches how RavellineEngagement stores
// them.
inline constexpr const char* kResetNote =
    "Checkmarks remember buttons you've clicked on this computer, not completed reviews, tips or "
    "shares.";
// Replaces `kResetNote` once the reset has run.
inline constexpr const char* kResetDoneNote = "Saved clicks reset.";
inline constexpr const char* kReset = "Reset saved clicks";
// The reset removes only the stored click list and touches no user content.
inline constexpr const char* kResetHelp =
    "Clear local action checkmarks. Your music, projects and favorites stay intact.";
inline constexpr const char* kThanksFooter = "All features stay free. Thank you for your support.";
inline constexpr const char* kBackToStudio = "Back to Studio";

// Sharing menu.
inline constexpr const char* kShareCopyLink = "Copy Link";
// Ends in a single ellipsis character, not three dots, so it must be read as UTF-8.
inline constexpr const char* kShareEmail = "Email…";
inline constexpr const char* kShareOpenInBrowser = "Open in Browser";

}  // namespace tess::onboarding_strings
