#pragma once

#include "app/AppControllers.h"
#include "audio/AudioController.h"
#include "audio/ManualAudioOutput.h"
#include "platform/MainLoop.h"

#include "../studio/StudioFixture.h"
#include "FakePorts.h"

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace tess::testing {

// A short audio file of the test fixtures (the stereo MP3 lasts about one second).
inline std::filesystem::path audioFixture(const char* name) {
    const char* root = std::getenv("TESS_TEST_FIXTURES");
    return std::filesystem::path(root != nullptr ? root : "tests/fixtures") / "audio" / name;
}

// The shell's controllers for a test: real audio (on a manual clock and output), render
// parameters and Studio store over the Studio test catalogue, and fake Radio, export and
// presentation.
class ShellHarness {
public:
    ShellHarness()
        : audio(loop, std::make_unique<ManualAudioOutput>()), studio(studioHarness.makeStore()) {}

    AppControllers controllers() {
        return {render(),  audio,        studioHarness.library(), *studio, &radio,
                &exporter, &presentation};
    }
    RenderState& render() { return studioHarness.render(); }
    bool loadSong(const char* name = "sine-44k-stereo.mp3") {
        return audio.load(audioFixture(name), std::nullopt);
    }

    StudioHarness studioHarness;
    ManualMainLoop loop;
    AudioController audio;
    std::unique_ptr<StudioStore> studio;
    FakeRadio radio;
    FakeExport exporter;
    FakePresentation presentation;
};

}  // namespace tess::testing
