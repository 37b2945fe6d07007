#pragma once

#include "audio/AudioController.h"
#include "audio/ManualAudioOutput.h"
#include "library/ProjectMPresets.h"
#include "platform/MainLoop.h"
#include "platform/SettingsStore.h"
#include "studio/StudioStore.h"
#include "visuals/RenderState.h"

#include <memory>

namespace tess::bench {

// The application's controllers over in-memory settings, with the audio on a manual clock and an
// output the benchmark advances by hand, ready to load the built-in song. Needs the Qt
// application object first.
class BuiltInSongRig {
public:
    BuiltInSongRig();

    // Loads the built-in song; false, after saying why on the error stream, when it cannot.
    bool loadSong();

    std::unique_ptr<SettingsStore> settings;
    ProjectMPresets library;
    RenderState render;
    ManualMainLoop loop;
    ManualAudioOutput& output;  // owned by `audio`
    AudioController audio;
    StudioStore studio;

private:
    explicit BuiltInSongRig(std::unique_ptr<ManualAudioOutput> output);
};

}  // namespace tess::bench
