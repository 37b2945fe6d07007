#pragma once

namespace tess {

class AudioController;
class ExportPort;
class PresentationPort;
class ProjectMPresets;
class RadioPort;
class RenderState;
class SettingsStore;
class StudioStore;

// The long-lived controllers that the shell's parts share, handed around whole. The application
// owns them for the whole run. Radio, the video export and the full-screen presentation are
// absent until their subsystems are part of the build; every reader treats an absent one as
// idle (Radio inactive, no export running, no presentation showing).
struct AppControllers {
    RenderState& render;
    AudioController& audio;
    ProjectMPresets& library;
    StudioStore& studio;
    RadioPort* radio = nullptr;
    ExportPort* exporter = nullptr;
    PresentationPort* presentation = nullptr;
    // The user's settings, whose failed writes the status line reports; none in most tests.
    SettingsStore* settings = nullptr;

    bool radioActive() const;
    bool exporting() const;
    bool presenting() const;
    // True unless a presentation of a single visualizer runs.
    bool followsStudioTimeline() const;
};

}  // namespace tess
