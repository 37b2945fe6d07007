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

// The fields of project documents and stored Studio records in plain words, for the message
// that says which one is damaged.
struct FieldName {
    const char* key;
    const char* words;
};
inline constexpr FieldName kFieldNames[] = {
    {"version", "the document version"},
    {"soundtrack", "the soundtrack\u2019s address"},
    {"scene", "the visualizer number"},
    {"appearance", "the look"},
    {"aspect", "the canvas shape"},
    {"resolution", "the resolution"},
    {"fps", "the frame rate"},
    {"timeline", "the timeline"},
    {"studioEnabled", "the Studio switch"},
    {"visualPresets", "the visualizers\u2019 looks"},
    {"barsPerSection", "the bars per section"},
    {"effectIdentities", "the visualizers\u2019 identities"},
    {"bundledSoundtrack", "the built-in soundtrack\u2019s name"},
    {"soundtrackBookmark", "the soundtrack\u2019s bookmark"},
    {"loopPlayback", "the loop setting"},
    {"start", "a section\u2019s start"},
    {"end", "a section\u2019s end"},
    {"bars", "a section\u2019s length in bars"},
    {"presets", "the stored looks"},
    {"identities", "the stored visualizers\u2019 identities"},
};
// Takes the member's name as it stands in the document.
inline constexpr const char* kUnknownField = "the field \u201C%1\u201D";
inline constexpr const char* kANumber = "a number";
inline constexpr const char* kAWholeNumber = "a whole number";
inline constexpr const char* kASmallWholeNumber = "a whole number within range";
inline constexpr const char* kTrueOrFalse = "on or off (true or false)";
inline constexpr const char* kText = "text";
inline constexpr const char* kAList = "a list";
inline constexpr const char* kAnAddress = "an address";
inline constexpr const char* kBase64 = "Base64 text";
inline constexpr const char* kRecordNotObject =
    "A part of the document isn\u2019t a group of named values.";
inline constexpr const char* kSceneMapNotObject =
    "A table of visualizers isn\u2019t a group of named values.";
// Take the member's name as it stands in the document.
inline constexpr const char* kNotASceneNumber = "\u201C%1\u201D isn\u2019t a visualizer number.";
inline constexpr const char* kSceneTwice = "Visualizer %1 appears twice.";
inline constexpr const char* kIdentityNotText = "A visualizer\u2019s identity isn\u2019t text.";
// Any other damage the JSON library finds; its own text goes to the log.
inline constexpr const char* kUnreadableField =
    "A value in the document isn\u2019t of the kind it must be.";

// Timeline randomizations that changed less than was asked, for the status line. The run stops
// at a failed re-cut, so a visualizer draw that was asked for too is named with it.
inline constexpr const char* kRandomBarsNeedBeatGrid =
    "Bar lengths weren\u2019t randomized: the soundtrack has no beat grid.";
inline constexpr const char* kRandomBarsRefused =
    "Bar lengths weren\u2019t randomized: the new lengths don\u2019t fit the soundtrack.";
inline constexpr const char* kRandomBarsAndVisualizersNeedBeatGrid =
    "Bar lengths and visualizers weren\u2019t randomized: the soundtrack has no beat grid.";
inline constexpr const char* kRandomBarsAndVisualizersRefused =
    "Bar lengths and visualizers weren\u2019t randomized: the new lengths don\u2019t fit the "
    "soundtrack.";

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
