/*
 * Holds the shell's user-facing texts as header constants, grouped by the window or menu that
 * shows them. Each is an inline constexpr pointer to a string literal, so every file that includes
 * the header shares one definition. A text that several places show alike is repeated as separate
 * constants, so editing one leaves the others as they were. Numbered placeholders such as %1 are
 * left for the caller to fill. Some texts end in a colon and a space, or begin with a space,
 * because another text is joined to them.
 */
#pragma once

// User-facing texts of the application shell.
namespace tess::app_strings {

// The application's name, the main window's title and the application menu's title hold the same
// text in separate constants, so a rename means editing each.
inline constexpr const char* kApplicationName = "Tessaluvine Studio";
inline constexpr const char* kMainWindowTitle = "Tessaluvine Studio";

// Application menu.
inline constexpr const char* kApplicationMenu = "Tessaluvine Studio";
// About and Quit spell the name inside their own literals instead of joining kApplicationName, so
// they need editing too when the name changes.
inline constexpr const char* kMenuAbout = "About Tessaluvine Studio";
// Same wording as kSettingsWelcome and kHelpWelcome. applicationMenuItems shows this one, enabled
// only while the onboarding is available.
inline constexpr const char* kMenuWelcome = "Welcome to Tessaluvine Studio";
inline constexpr const char* kMenuLegalCredits = "Legal & Credits";
// applicationMenuItems shows this label, or kMenuCheckingForUpdates while a check waits, so the
// item changes its text in place. Both end in the single ellipsis character, not three dots.
inline constexpr const char* kMenuCheckForUpdates = "Check for Updates…";
inline constexpr const char* kMenuCheckingForUpdates = "Checking for Updates…";
inline constexpr const char* kMenuSettings = "Settings…";
inline constexpr const char* kMenuQuit = "Quit Tessaluvine Studio";
// A start that finds the application running on the same settings, which does not answer.
inline constexpr const char* kInstanceUnanswered =
    "Tessaluvine Studio is already running with these settings but does not answer. Switch to "
    "its window, or quit it and start again.";
// A start that cannot claim its settings folder, so cannot tell whether the application runs on
// it already: %1 the folder, %2 the system's reason.
inline constexpr const char* kInstanceUndecided =
    "Tessaluvine Studio cannot tell whether it is already running with the settings in %1, "
    "because that folder cannot be used (%2). It does not start a second window, which could "
    "overwrite the settings of one already open.";
// Command-line arguments that are no option and no file: %1 the arguments, quoted and joined.
inline constexpr const char* kUnknownOptions =
    "Not opened: %1. Tessaluvine Studio has no such option and no file has that name; to open a "
    "file whose name begins with \u201c-\u201d, put \u201c--\u201d before it.";
// The first line holds the name followed by %1; the \n starts the second line, which describes
// what the application makes.
inline constexpr const char* kAboutText =
    "Tessaluvine Studio %1\nMusic visuals, Studio timelines and MP4 export.";

// Preview menu.
inline constexpr const char* kPreviewMenu = "Preview";
// previewMenuItems shows this as the only visible Preview item while a presentation runs.
inline constexpr const char* kMenuExitPresentation = "Exit presentation";
// The radio items and the visualizer steps below are never visible together. previewMenuItems
// shows the radio pair only while Radio is active, and the three visualizer items only while it is
// not.
inline constexpr const char* kMenuNextRadioSong = "Next radio song";
inline constexpr const char* kMenuRandomizeRadioVisualizer = "Randomize radio visualizer";
// Next visualizer shares Right with Next radio song, and Random visualizer shares Ctrl+Shift+R
// with the radio randomize item; only the visible item of each pair is enabled.
inline constexpr const char* kMenuNextVisualizer = "Next visualizer";
inline constexpr const char* kMenuPreviousVisualizer = "Previous visualizer";
// Same text as kToolbarRandomVisualizer; the menu item and the toolbar button read separate
// constants.
inline constexpr const char* kMenuRandomVisualizer = "Random visualizer";

// Settings window.
inline constexpr const char* kSettingsTitle = "Settings";
inline constexpr const char* kSettingsOnboardingSection = "Onboarding";
inline constexpr const char* kSettingsWelcome = "Welcome to Tessaluvine Studio";
// Caption under the welcome entry in Settings; the entry's own label repeats the menu's welcome
// text in kSettingsWelcome.
inline constexpr const char* kSettingsWelcomeCaption =
    "See the onboarding again, from the beginning.";
inline constexpr const char* kSettingsUpdatesSection = "Updates";
inline constexpr const char* kSettingsAutomaticChecks = "Automatically check for updates";
// %1 is the address of the update site; without one the sentence names none.
inline constexpr const char* kSettingsUpdatesCaption =
    "The direct-download edition checks %1 for signed updates. System profiling is disabled.";
// Used in place of kSettingsUpdatesCaption when there is no site to put in its %1. The rest of the
// sentence matches word for word, so an edit goes into both.
inline constexpr const char* kSettingsUpdatesCaptionNoSite =
    "The direct-download edition checks for signed updates. System profiling is disabled.";
// Shown in place of the update controls when this edition has no update feed.
inline constexpr const char* kSettingsUpdatesFromPackages =
    "Updates to Tessaluvine Studio come with your system's packages. Your package manager "
    "installs them.";
// Same label as the menu's kMenuCheckForUpdates, held separately for the button in Settings.
inline constexpr const char* kSettingsCheckForUpdates = "Check for Updates…";

// Software updates: the feed, the update check's own windows and the toolbar's update button.
inline constexpr const char* kUpdateFeedInvalid = "The update feed cannot be used: ";
// These reasons begin in lower case and end with a full stop because each completes
// kUpdateFeedInvalid, whose text ends in a colon and a space. The prefix plus
// kUpdateFeedNotAnObject reads as one sentence.
inline constexpr const char* kUpdateFeedTooLarge = "it is larger than 64 KB.";
inline constexpr const char* kUpdateFeedNotAnObject = "it is not a JSON object.";
inline constexpr const char* kUpdateFeedBadVersion =
    "its version is missing or not a version number.";
inline constexpr const char* kUpdateFeedBadDownload =
    "its download address is missing or not an https address.";
inline constexpr const char* kUpdateFeedBadNotes = "its notes are not a short text.";
inline constexpr const char* kUpdateFeedNoAddress = "No update feed is set for this edition.";
// Unlike kUpdateFeedTooLarge, this is a whole capitalised sentence that stands without the
// invalid-feed prefix. The 64 KB figure is written into both literals.
inline constexpr const char* kUpdateFeedTooLargeDownload = "The update feed is larger than 64 KB.";
inline constexpr const char* kUpdateFeedRefused =
    "The update server did not answer with the update feed.";
inline constexpr const char* kUpdateCheckTitle = "Software Update";
// %1 is the new version, %2 the running one.
inline constexpr const char* kUpdateAvailable =
    "Tessaluvine Studio %1 is available. You have version %2.";
inline constexpr const char* kUpdateAvailableDetail =
    "Download opens the download page in your browser.";
inline constexpr const char* kUpdateDownload = "Download";
inline constexpr const char* kUpdateSkip = "Skip This Version";
inline constexpr const char* kUpdateLater = "Later";
inline constexpr const char* kUpdateUpToDate = "You're up to date.";
// %1 is the running version.
inline constexpr const char* kUpdateUpToDateDetail =
    "Tessaluvine Studio %1 is the newest version available.";
// Ends in a colon and a space, like kUpdateFeedInvalid, so a reason follows on the same line.
inline constexpr const char* kUpdateCheckFailed = "Cannot check for updates: ";
// The user's check while it waits for the feed.
inline constexpr const char* kUpdateChecking = "Checking for updates…";
inline constexpr const char* kUpdateCancel = "Cancel";
// %1 is the version found.
inline constexpr const char* kUpdateButtonHelp = "Update %1 is available. Click to install.";
// Accessible name of the update button. Its %1 is the version found, as in kUpdateButtonHelp.
inline constexpr const char* kUpdateButtonAccessible = "Install update %1";

// "Legal & Credits" window.
inline constexpr const char* kLegalTitle = "Legal & Credits";
inline constexpr const char* kLegalApplicationHeading = "Application";
// The components and licences are named in fixed text, so a change to what ships with the
// application means editing this paragraph.
inline constexpr const char* kLegalApplication =
    "Tessaluvine Studio's own code is published under the GNU General Public License, version 3 "
    "or later. Earlier releases stay under the terms they were published with. Components and "
    "assets that come from other parties, such as projectM, Qt, FFmpeg, FFTW, PortAudio, "
    "nlohmann/json, Bootstrap Icons and the MilkDrop presets, keep their own licences, listed in "
    "the licenses and notices folder.";
inline constexpr const char* kLegalEngineHeading = "projectM engine";
// The engine's version is part of the literal and is not read from the linked library.
inline constexpr const char* kLegalEngine =
    "projectM 3.1.12 is included under LGPL 2.1 or later. Engine source and rebuild instructions "
    "accompany the matching source package.";
inline constexpr const char* kLegalPresetHeading = "Preset provenance";
// Ends in a space because the curator's name is appended; the default name is
// kDefaultPresetCurator.
inline constexpr const char* kLegalCuratorPrefix = "MilkDrop Classics pack curated by ";
// Begins with a space so that it follows the count of presets, as in "120 presets are available
// from the curated library."
inline constexpr const char* kLegalPresetCountSuffix =
    " presets are available from the curated library.";
// Also begins with a space, so it can be appended to the text before it without another separator.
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
// kLegalUpdates starts with a space and has no subject, so it reads as a sentence only with this
// name in front.
inline constexpr const char* kUpdateFrameworkName = "Tessaluvine Updater";
inline constexpr const char* kLegalUpdates =
    " provides signed updates for the direct-download edition. Update checks send only the "
    "information needed to deliver the app; system profiling is disabled.";
inline constexpr const char* kLegalOpenFolder = "Open licenses, notices & provenance";
// Neither a file manager nor a folder window opened the folder; %1 the folder.
inline constexpr const char* kNothingOpensFolder =
    "No file manager or folder window opened. The folder is at %1";
// Defaults of the settings the window quotes.
inline constexpr const char* kDefaultPresetCurator = "the projectM Team";
// Default link for where the presets come from, quoted by the window beside kDefaultPresetCurator.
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
// The placeholders fill in the order written, so 12 and 40 give "12 of 40 visualizers", the
// counterpart of the single count in kVisualizerCount.
inline constexpr const char* kVisualizerCountInPool = "%1 of %2 visualizers";
inline constexpr const char* kExportFailedMarker = "failed";

// Canvas: header, footer and the mode tabs. %1 is the visualizer's name, %2 the section's number,
// %3 its start.
inline constexpr const char* kFavoriteVisualizer = "Favorite visualizer";
inline constexpr const char* kUnfavoriteVisualizer = "Unfavorite visualizer";
inline constexpr const char* kFavoriteVisualizerHelp = "Add this visualizer to Favorites";
inline constexpr const char* kUnfavoriteVisualizerHelp = "Remove this visualizer from Favorites";
inline constexpr const char* kUseAtPlayhead = "Use at playhead";
inline constexpr const char* kUseAtPlayheadHelp =
    "Assign this visualizer to the Studio section at the current song position";
inline constexpr const char* kAssignedToSection = "%1 assigned to section %2 · %3";
inline constexpr const char* kAddSoundtrackForSections =
    "Add a soundtrack to create Studio sections";
inline constexpr const char* kPresent = "Present";
inline constexpr const char* kPresentAccessible = "Present visualizer full screen";
// The Escape named here is not a shortcutFor key; shortcutFor returns an empty combination for
// exitPresentation.
inline constexpr const char* kPresentHelp =
    "Watch this visualizer full screen with the soundtrack. Escape returns to the editor.";
// %1 × %2 are the output width and height, %3 the frame rate.
inline constexpr const char* kCanvasFormat = "%1 × %2  /  %3 fps";
inline constexpr const char* kVisualizersTab = "Visualizers";
inline constexpr const char* kStudioTab = "Studio";

// The look panel beside the canvas.
inline constexpr const char* kVisualStyle = "Visual style";
inline constexpr const char* kReset = "Reset";
inline constexpr const char* kResetHelp =
    "Reset this visualizer to its default visual settings; all sections using it update";
inline constexpr const char* kResetAccessible = "Reset visualizer to defaults";
inline constexpr const char* kRandomizeVisuals = "Randomize visuals";
inline constexpr const char* kColorPalette = "Color palette";
inline constexpr const char* kPresetNotice =
    "This preset supplies its own colors, shapes, waves, and feedback. Adjust motion and audio "
    "response below.";
inline constexpr const char* kMotionAndDepth = "Motion & depth";
inline constexpr const char* kMotionSpeed = "Motion speed";
inline constexpr const char* kZoomSpeed = "Zoom speed";
inline constexpr const char* kZoomSpeedHelp =
    "Add continuous forward zoom. Zero keeps the framing flat while the visualization continues "
    "animating.";
inline constexpr const char* kChaos = "Chaos";
inline constexpr const char* kChaosHelp =
    "Zero turns off music response while smooth visualization motion and zoom continue. Increase "
    "for beat-driven waves, local swelling, liquid deformation, and motion.";
inline constexpr const char* kBrightness = "Brightness";
inline constexpr const char* kLiquidDetailHelp =
    "Add flowing ripples, finer folds, and sharper liquid reflections.";
inline constexpr const char* kDetailHelp = "Add finer structure and surface detail.";
inline constexpr const char* kHaloCount = "Halo count";
inline constexpr const char* kHaloCountHelp =
    "Number of rings in each travelling group. Add more for a denser field of halos.";
inline constexpr const char* kParticleSize = "Particle size";
inline constexpr const char* kFog = "Depth / fog";
inline constexpr const char* kCameraZoom = "Camera zoom";
inline constexpr const char* kCameraRotation = "Camera rotation";
inline constexpr const char* kBlur = "Blur";
inline constexpr const char* kHiHatStrobe = "Hi-hat strobe";
inline constexpr const char* kStrobeSensitivity = "Strobe sensitivity";
inline constexpr const char* kFlashStrength = "Flash strength";
inline constexpr const char* kStrobeNote =
    "White flashes follow rapid high-frequency attacks in the soundtrack.";
inline constexpr const char* kShowInFileManager = "Show in File Manager";
// Neither a file manager nor the folder opened; %1 the file.
inline constexpr const char* kNothingShowsFile =
    "No file manager or folder window opened. The file is at %1";
// Like the other texts for when nothing opened, it gives the target itself in %1, so the user can
// reach it by hand.
inline constexpr const char* kNothingOpensPage = "No browser opened. The page is at %1";
// No mail program opened the new mail that shares a link; %1 the link.
inline constexpr const char* kNothingOpensMail = "No mail program opened. The link to share is %1";

// Project settings sheet.
inline constexpr const char* kProjectSettingsTitle = "Project settings";
inline constexpr const char* kProjectSettingsCaption =
    "Canvas shape and export quality for this project.";
inline constexpr const char* kCanvasPicker = "Canvas";
inline constexpr const char* kResolutionPicker = "Resolution";
inline constexpr const char* kFrameRatePicker = "Frame rate";
// Each resolution label names the shorter canvas edge, as kProjectSettingsFootnote says, so 1080p
// on a 9:16 canvas means an image 1080 wide.
inline constexpr const char* kResolution720 = "720p";
inline constexpr const char* kResolution1080 = "1080p";
inline constexpr const char* kResolution4K = "4K";
// %1 is the frame rate.
inline constexpr const char* kFrameRateChoice = "%1 fps";
// The 120 rate has its own literal instead of going through kFrameRateChoice's %1, so its label
// can carry the Experimental tag.
inline constexpr const char* kFrameRateExperimental = "120 fps (Experimental)";
inline constexpr const char* kExperimentalTitle = "Experimental frame rate";
// "Twice as many" follows from 120 / 60 = 2; the sentence is fixed text and is not computed from
// the rates.
inline constexpr const char* kExperimentalTiming =
    "120 fps renders twice as many frames as 60 fps. Export times and playback support vary.";
inline constexpr const char* kExperimentalPresets =
    "Some OpenGL presets may become darker or look different. Choose 60 fps if this happens.";
inline constexpr const char* kProjectSettingsFootnote =
    "Resolution uses the shorter canvas edge. Export saves an MP4 with the soundtrack included.";
inline constexpr const char* kProjectSettingsDone = "Done";

// Soundtrack controls. %1 is the song's length.
inline constexpr const char* kAddMusicHint = "Add music to sync your visuals.";
inline constexpr const char* kSoundtrackLength = "%1 soundtrack";
inline constexpr const char* kAddSoundtrack = "Add soundtrack";
inline constexpr const char* kReplaceAudio = "Replace audio";
inline constexpr const char* kChooseMusic = "Choose music";
inline constexpr const char* kChooseAudioFile = "Choose audio file…";
inline constexpr const char* kRemoveSoundtrack = "Remove soundtrack";
// These play and pause texts belong to the soundtrack controls. previewMenuItems takes its
// play/pause labels from audio_strings instead, so the two sets can differ.
inline constexpr const char* kPlaySoundtrack = "Play soundtrack";
inline constexpr const char* kPauseSoundtrack = "Pause soundtrack";
// Names Space, the key shortcutFor gives playPause; a changed shortcut needs this text and
// kHelpKeyboard changed as well.
inline constexpr const char* kPlayPauseHelp = "Play or pause soundtrack (Space)";
inline constexpr const char* kSoundtrackPosition = "Soundtrack position";
inline constexpr const char* kLoop = "Loop";
inline constexpr const char* kLoopHelp = "Repeat the soundtrack when it ends";
inline constexpr const char* kPreviewVolume = "Preview volume";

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
// Names Space, Return, Escape and F10 in fixed text; none of these keys is read from the shortcut
// table.
inline constexpr const char* kHelpKeyboard =
    "Space plays or pauses the soundtrack. A focused button, switch or tab takes Space and Return "
    "itself: they press it. Escape cancels an export, and F10 opens the menus.";
inline constexpr const char* kHelpLibraryKeys =
    "In the Library, Tab reaches the list of visualizers: the arrow keys move through it, Return "
    "chooses one and F adds it to Favorites or takes it off.";
inline constexpr const char* kHelpPrivacy = "Privacy";
// The privacy statement is fixed text, so a new network use or a new stored item means editing it
// here.
inline constexpr const char* kHelpPrivacyText =
    "Tessaluvine processes music and videos locally on your computer. Radio downloads its catalog "
    "and music from the library you choose; the hosting service receives ordinary network "
    "requests. Your own soundtracks are not uploaded. The app has no accounts, usage analytics or "
    "advertising tracking and does not record your microphone. Preferences, favorites and "
    "downloaded radio tracks are stored locally. Saved projects can contain a soundtrack path and "
    "a file access bookmark; audio and preset files are not embedded.";
inline constexpr const char* kHelpRate = "Rate Tessaluvine Studio";
inline constexpr const char* kHelpSupport = "Ratings, sharing & support";
// Same text as kMenuLegalCredits and kLegalTitle, held apart for the help sheet.
inline constexpr const char* kHelpLegal = "Legal & Credits";
inline constexpr const char* kHelpDone = "Done";

// Projects.
inline constexpr const char* kChooseProject = "Choose a Tessaluvine project";
// Ends in a colon and a space, and kLocateSoundtrackNote begins with a full stop, so the
// soundtrack's name sits between them: "…soundtrack: song.mp3. Saved projects reference…".
inline constexpr const char* kLocateSoundtrack = "Locate this project’s soundtrack: ";
inline constexpr const char* kLocateSoundtrackNote =
    ". Saved projects reference audio files; they do not include the audio.";
inline constexpr const char* kProjectSoundtrackUnavailable =
    "Project was not opened. Its soundtrack is unavailable.";
inline constexpr const char* kProjectOpened = "Project opened";
inline constexpr const char* kProjectSaved = "Project saved";
// Ends in a colon and a space so that the reason the save failed follows it.
inline constexpr const char* kCannotSaveProject = "Cannot save project: ";
// Projects handed over by a later start while a dialog, a sheet or an export holds the window:
// %1 the project's file name, or how many wait.
inline constexpr const char* kHandOffWaitingOne =
    "\u201c%1\u201d opens once the dialog, sheet or export in progress is done.";
// The plural form. %1 here is the count, while in kHandOffWaitingOne it is the project's file
// name, so a caller picks the text before filling it.
inline constexpr const char* kHandOffWaitingMany =
    "%1 projects wait to open, one at a time, once the dialog, sheet or export in progress is "
    "done.";

// A failed write of the settings file: %1 the file, %2 the reason (when it does not name the file
// itself).
// %1 the file, %2 the system's reason, %3 what to do about it (a sentence of its own).
inline constexpr const char* kSettingsCantBeSaved = "Settings can\u2019t be saved to %1. %2";
// The plain form has two placeholders and this one has three: the reason moves into parentheses
// and %3 adds the advice as its own sentence.
inline constexpr const char* kSettingsCantBeSavedBecause =
    "Settings can\u2019t be saved to %1 (%2). %3";

// Soundtrack choice and songs from the library.
inline constexpr const char* kChooseSoundtrack = "Choose the soundtrack for this video";
// The save panel of "Save video".
inline constexpr const char* kSaveVideoTitle = "Save video";
// Same text as kSaveVideoTitle and kToolbarSaveVideo, held apart for the panel's confirm button.
inline constexpr const char* kSaveVideoConfirm = "Save video";
inline constexpr const char* kSaveVideoMessage = "Choose where to save your finished video";
inline constexpr const char* kVideoNamePrefix = "Tessaluvine-";
// Includes its leading dot, so it is appended to the file name without a separator.
inline constexpr const char* kVideoExtension = ".mp4";
inline constexpr const char* kSongImportCancelled =
    "The song was not added: its import was cancelled.";

}  // namespace tess::app_strings
