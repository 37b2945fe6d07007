#pragma once

#include "audio/AudioController.h"
#include "audio/ManualAudioOutput.h"
#include "audio/PreparedSoundtrack.h"
#include "platform/MainLoop.h"

#include "../audio/AudioTestSupport.h"
#include "StudioFixture.h"

#include <memory>

namespace tess::testing {

constexpr double kClickSongSeconds = 32.0;

// A song with a click every half second (120 BPM: 16 bars), analysed once for every test.
inline std::shared_ptr<const PreparedSoundtrack> clickSong() {
    static const std::shared_ptr<const PreparedSoundtrack> song = [] {
        const auto file = scratchFolder() / "clicks.wav";
        writeWav(file, clickTrack(44100, 1, kClickSongSeconds, 0.5), WavFormat::Int16);
        auto prepared = PreparedSoundtrack::open(file);
        return prepared ? *prepared : nullptr;
    }();
    return song;
}

// The Studio store, the render parameters and an audio controller on a manual loop and output,
// as the timeline editor sees them.
class TimelineEditing {
public:
    TimelineEditing()
        : audio_(loop_, std::make_unique<ManualAudioOutput>()), studio_(harness_.makeStore()) {}

    StudioHarness& harness() { return harness_; }
    StudioStore& studio() { return *studio_; }
    RenderState& render() { return harness_.render(); }
    AudioController& audio() { return audio_; }
    ManualMainLoop& loop() { return loop_; }

    // Installs the click song and lays its sections out, Studio mode on. False when the song or
    // its plan is missing.
    bool installSong() {
        const auto song = clickSong();
        if (!song || !audio_.install(song)) {
            return false;
        }
        const auto plan = audio_.segmentPlan(studio_->beatsPerSection());
        if (!plan) {
            return false;
        }
        studio_->setStudio(true);
        studio_->makeTimeline(*plan, render());
        return !studio_->segments().empty();
    }

    std::vector<int> scenes() const {
        std::vector<int> out;
        for (const auto& segment : studio_->segments()) {
            out.push_back(segment.scene);
        }
        return out;
    }

private:
    StudioHarness harness_;
    ManualMainLoop loop_;
    AudioController audio_;
    std::unique_ptr<StudioStore> studio_;
};

}  // namespace tess::testing
