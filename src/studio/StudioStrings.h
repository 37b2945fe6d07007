#pragma once

// The Studio's user-facing texts and fixed names, in one place.
namespace tess::strings::studio {

// The canvas shapes: display texts, which are also their stored form.
inline constexpr const char* kAspectWide = "16:9 \u00B7 Wide";
inline constexpr const char* kAspectLandscape = "4:3 \u00B7 Landscape";
inline constexpr const char* kAspectPortrait = "3:4 \u00B7 Portrait";
inline constexpr const char* kAspectPhone = "9:16 \u00B7 Phone";
inline constexpr const char* kAspectSquare = "1:1 \u00B7 Square";

// Settings keys of the stored looks and their raw copies.
inline constexpr const char* kLooksKey = "Tessaluvine.studio.v1";
inline constexpr const char* kBeforeOriginalOnlySuffix = ".beforeOriginalOnly";
inline constexpr const char* kUnresolvedSuffix = ".unresolved";

// Project documents.
inline constexpr const char* kProjectExtension = "tessaluvine";
inline constexpr const char* kProjectDefaultName = "Untitled.tessaluvine";
inline constexpr const char* kCannotOpenProject = "Cannot open project: ";
// A document that breaks a rule, or two stored looks that land on one visualizer.
inline constexpr const char* kCorruptFile =
    "The file couldn\u2019t be opened because it isn\u2019t in the correct format.";
// A project document past the size limit.
inline constexpr const char* kProjectTooLarge =
    "The file is too large to be a Tessaluvine project.";

// The full-screen presentation.
inline constexpr const char* kMatchAspectKey = "Tessaluvine.presentationMatchAspect.v1";
inline constexpr const char* kPresentVisualizerCaption = "Visualizer \u00B7 Esc to exit";
// "Studio · Section <n> of <count> · Esc to exit".
inline constexpr const char* kPresentStudioCaption =
    "Studio \u00B7 Section %1 of %2 \u00B7 Esc to exit";
inline constexpr const char* kMatchAspect = "Match aspect ratio";
// Takes the shape's display text.
inline constexpr const char* kMatchAspectHelp =
    "Fit the visualization to the project\u2019s %1 aspect ratio, with black bars where needed.";
inline constexpr const char* kPresentPause = "Pause";
inline constexpr const char* kPresentPlay = "Play";
inline constexpr const char* kPresentPauseAccessible = "Pause presentation";
inline constexpr const char* kPresentPlayAccessible = "Play presentation";
inline constexpr const char* kPresentRestart = "Restart";
inline constexpr const char* kPresentRestartAccessible = "Restart presentation";
inline constexpr const char* kExitPresentation = "Exit presentation";

}  // namespace tess::strings::studio
