/*
 * Sets up a benchmark rig of the application's controllers over in-memory settings, and loads the
 * bundled song into its audio controller. Loading reports failure on standard error.
 */
#include "BuiltInSongRig.h"

#include "audio/BundledSoundtrack.h"

#include <cstdio>

namespace tess::bench {
namespace {

ProjectMPresets::Options libraryOptions(SettingsStore& settings) {
    ProjectMPresets::Options options;
    options.defaults = &settings;
    return options;
}

}  // namespace

// Delegates so that `output` can bind to the manual output before `audio` takes ownership of it.
// This relies on `output` being declared before `audio`.
BuiltInSongRig::BuiltInSongRig() : BuiltInSongRig(std::make_unique<ManualAudioOutput>()) {}

BuiltInSongRig::BuiltInSongRig(std::unique_ptr<ManualAudioOutput> manual)
    : settings(SettingsStore::inMemory()),
      library(libraryOptions(*settings)),
      output(*manual),
      audio(loop, std::move(manual)),
      studio(*settings, library) {}

bool BuiltInSongRig::loadSong() {
    const auto song = BundledSoundtrack::url();
    if (!song) {
        std::fprintf(stderr, "the built-in song is not in the resources\n");
        return false;
    }
    // On failure, the controller's status text is what gets printed.
    if (!audio.load(*song, std::nullopt)) {
        std::fprintf(stderr, "%s\n", audio.status().toUtf8().constData());
        return false;
    }
    return true;
}

}  // namespace tess::bench
