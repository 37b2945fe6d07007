#pragma once

// User-facing texts of the application shell.
namespace tess::app_strings {

inline constexpr const char* kApplicationName = "Tessaluvine Studio";
inline constexpr const char* kMainWindowTitle = "Tessaluvine Studio";

// Application menu.
inline constexpr const char* kApplicationMenu = "Tessaluvine Studio";
inline constexpr const char* kMenuAbout = "About Tessaluvine Studio";
inline constexpr const char* kMenuWelcome = "Welcome to Tessaluvine Studio";
inline constexpr const char* kMenuLegalCredits = "Legal & Credits";
inline constexpr const char* kMenuCheckForUpdates = "Check for Updates…";
inline constexpr const char* kMenuSettings = "Settings…";
inline constexpr const char* kMenuQuit = "Quit Tessaluvine Studio";
inline constexpr const char* kAboutText =
    "Tessaluvine Studio %1\nMusic visuals, Studio timelines and MP4 export.";

// Preview menu.
inline constexpr const char* kPreviewMenu = "Preview";
inline constexpr const char* kMenuExitPresentation = "Exit presentation";
inline constexpr const char* kMenuNextRadioSong = "Next radio song";
inline constexpr const char* kMenuRandomizeRadioVisualizer = "Randomize radio visualizer";
inline constexpr const char* kMenuNextVisualizer = "Next visualizer";
inline constexpr const char* kMenuPreviousVisualizer = "Previous visualizer";
inline constexpr const char* kMenuRandomVisualizer = "Random visualizer";

// Settings window.
inline constexpr const char* kSettingsTitle = "Settings";
inline constexpr const char* kSettingsOnboardingSection = "Onboarding";
inline constexpr const char* kSettingsWelcome = "Welcome to Tessaluvine Studio";
inline constexpr const char* kSettingsWelcomeCaption =
    "See the onboarding again, from the beginning.";
inline constexpr const char* kSettingsUpdatesSection = "Updates";
inline constexpr const char* kSettingsAutomaticChecks = "Automatically check for updates";
// %1 is the address of the update site; without one the sentence names none.
inline constexpr const char* kSettingsUpdatesCaption =
    "The direct-download edition checks %1 for signed updates. System profiling is disabled.";
inline constexpr const char* kSettingsUpdatesCaptionNoSite =
    "The direct-download edition checks for signed updates. System profiling is disabled.";
inline constexpr const char* kSettingsCheckForUpdates = "Check for Updates…";

// "Legal & Credits" window.
inline constexpr const char* kLegalTitle = "Legal & Credits";
inline constexpr const char* kLegalApplicationHeading = "Application";
inline constexpr const char* kLegalApplication =
    "Tessaluvine Studio's own code is published under the GNU General Public License, version 3 "
    "or later. Earlier releases stay under the terms they were published with. Components and "
    "assets that come from other parties, such as projectM, Qt, FFmpeg, FFTW, PortAudio, "
    "nlohmann/json, Bootstrap Icons and the MilkDrop presets, keep their own licences, listed in "
    "the licenses and notices folder.";
inline constexpr const char* kLegalEngineHeading = "projectM engine";
inline constexpr const char* kLegalEngine =
    "projectM 3.1.12 is included under LGPL 2.1 or later. Engine source and rebuild instructions "
    "accompany the matching source package.";
inline constexpr const char* kLegalPresetHeading = "Preset provenance";
inline constexpr const char* kLegalCuratorPrefix = "MilkDrop Classics pack curated by ";
inline constexpr const char* kLegalPresetCountSuffix =
    " presets are available from the curated library.";
inline constexpr const char* kLegalPresetProvenance =
    " The presets shipped with the application keep the provenance of the MilkDrop Classics "
    "pack. Presets you import have origins of their own. Display labels differ from the presets' "
    "file names and author metadata. The pack assumes public domain where an author's licence is "
    "missing, while individual permissions stay unresolved. Attribution does not establish "
    "licensing clearance.";
inline constexpr const char* kLegalTextureHeading = "Texture provenance";
// %1 is the number of texture images shipped with the presets.
inline constexpr const char* kLegalTextures =
    "%1 images come with the MilkDrop presets of projectm-data. Their inclusion guidance does not "
    "document individual asset grants; those permissions remain unresolved separately from the "
    "presets.";
inline constexpr const char* kLegalUpdatesHeading = "Automatic updates";
inline constexpr const char* kUpdateFrameworkName = "Tessaluvine Updater";
inline constexpr const char* kLegalUpdates =
    " provides signed updates for the direct-download edition. Update checks send only the "
    "information needed to deliver the app; system profiling is disabled.";
inline constexpr const char* kLegalOpenFolder = "Open licenses, notices & provenance";
// Defaults of the settings the window quotes.
inline constexpr const char* kDefaultPresetCurator = "the projectM Team";
inline constexpr const char* kDefaultPresetProvenanceURL =
    "https://packages.debian.org/bookworm/projectm-data";

// Editor toolbar.
inline constexpr const char* kToolbarRandomVisualizer = "Random visualizer";
inline constexpr const char* kToolbarRandomVisualizerHelp =
    "Pick a fresh visualizer look, or restore a saved favorite";
inline constexpr const char* kToolbarLibrary = "Library";
inline constexpr const char* kToolbarLibraryHelp = "Browse categories and save favorites";
inline constexpr const char* kToolbarRadio = "Radio";
inline constexpr const char* kToolbarRadioHelp =
    "Listen with beat-aligned visuals from all, favorites, or a category";
inline constexpr const char* kToolbarOpenProject = "Open project";
inline constexpr const char* kToolbarSaveProject = "Save project";
inline constexpr const char* kToolbarProjectSettings = "Project settings";
inline constexpr const char* kToolbarSaveVideo = "Save video";
inline constexpr const char* kToolbarSaveVideoHelp =
    "Choose a destination and save your video as an MP4";
inline constexpr const char* kToolbarHelp = "Help";
inline constexpr const char* kToolbarHelpHelp = "How to create a video";

// Status line. %1 and %2 are counts.
inline constexpr const char* kVisualizerCount = "%1 visualizers";
inline constexpr const char* kVisualizerCountInPool = "%1 of %2 visualizers";
inline constexpr const char* kExportFailedMarker = "failed";

// Library sheet.
inline constexpr const char* kLibraryVisualizersTab = "Visualizers";
inline constexpr const char* kLibraryFavoriteSongsTab = "Favorite songs";
inline constexpr const char* kLibraryHeading = "Visualizers";

// Help sheet.
inline constexpr const char* kHelpTitle = "Create a music visual";
inline constexpr const char* kHelpWelcome = "Welcome to Tessaluvine Studio";
inline constexpr const char* kHelpStep1 =
    "1. Choose a visualizer from the top row. Adjust its colors, motion, and camera on the right.";
inline constexpr const char* kHelpStep2 =
    "2. Add a soundtrack. Play or scrub it to preview how the visuals react to the music.";
inline constexpr const char* kHelpStep3 =
    "3. Open Project settings to choose your canvas shape and video quality. Save video lets you "
    "choose a folder and saves an MP4 with your full soundtrack and visuals.";
inline constexpr const char* kHelpShapes = "Phone uses 9:16. Portrait uses 3:4.";
inline constexpr const char* kHelpPrivacy = "Privacy";
inline constexpr const char* kHelpPrivacyText =
    "Tessaluvine processes music and videos locally on your computer. Radio downloads its catalog "
    "and music from the library you choose; the hosting service receives ordinary network "
    "requests. Your own soundtracks are not uploaded. The app has no accounts, usage analytics or "
    "advertising tracking and does not record your microphone. Preferences, favorites and "
    "downloaded radio tracks are stored locally. Saved projects can contain a soundtrack path and "
    "a file access bookmark; audio and preset files are not embedded.";
inline constexpr const char* kHelpRate = "Rate Tessaluvine Studio";
inline constexpr const char* kHelpSupport = "Ratings, sharing & support";
inline constexpr const char* kHelpLegal = "Legal & Credits";
inline constexpr const char* kHelpDone = "Done";

}  // namespace tess::app_strings
