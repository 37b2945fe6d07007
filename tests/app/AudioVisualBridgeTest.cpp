/*
 * Tests AudioVisualBridge, which on each visualization tick of the audio controller hands the
 * playhead time, the audio features and, for projectM presets, a PCM window to whichever render
 * parameters are on screen. It also lets the Studio or Radio follow the playhead. The harness
 * supplies real audio, render parameters and Studio store with fake Radio, exporter and
 * presentation; tests set those ports' state and then fire a tick. While Radio is active it
 * receives the feed on its own render parameters instead of the main ones. The bridge also reacts
 * to scene changes, filling a newly chosen preset's window without waiting for a tick.
 */
#include "app/AudioVisualBridge.h"

#include "audio/AudioController.h"
#include "audio/ManualAudioOutput.h"
#include "platform/MainLoop.h"
#include "visuals/RenderState.h"

#include "ShellHarness.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace tess {
namespace {

using testing::kFirstPreset;

// Two scene indices the tests treat as native scenes; kFirstPreset from the harness is a projectM
// preset.
constexpr int kNativeA = 101;
constexpr int kNativeB = 425;

// The bridge over a real audio controller, render parameters and Studio store, with Radio, the
// export and the presentation as fakes.
class AudioVisualBridgeTest : public ::testing::Test, protected testing::ShellHarness {
protected:
    AudioVisualBridgeTest() : bridge_(controllers()) {}

    // Studio on, the first section native, the second the first preset (the song is 1 s long).
    void twoSections() {
        // Two sections split at 0.5 s: before it the native scene, after it the first preset.
        studio->setSegments({{0, 0.5, kNativeA, 4}, {0.5, 1.0, kFirstPreset, 4}});
        studio->setStudio(true);
        // Puts the first section's scene on screen, so that only crossing 0.5 s changes the scene.
        render().setScene(kNativeA);
    }

    // Moves the playhead and emits the signal the bridge listens to, standing in for one
    // visualization frame.
    void tick(double time) {
        audio.playbackSeconds = time;
        Q_EMIT audio.visualizationUpdated();
    }

    AudioVisualBridge bridge_;
};

TEST_F(AudioVisualBridgeTest, WithoutASoundtrackTheFrameHasNoMusicAndNoPlayhead) {
    render().playbackTime = 12.0;
    AudioFeatures stale;
    stale.bands.fill(0.9f);
    stale.treblePulse = 0.5f;
    render().audio = stale;

    // No song is loaded, so the bridge clears both optionals rather than keeping the stale values
    // set above.
    tick(0);

    EXPECT_FALSE(render().playbackTime.has_value());
    EXPECT_FALSE(render().audio.has_value()) << "the music of a former soundtrack is gone";
}

TEST_F(AudioVisualBridgeTest, WithASoundtrackTheTickCarriesTimeAndPcmOnlyForPresets) {
    ASSERT_TRUE(loadSong());
    ASSERT_TRUE(render().playbackTime.has_value()) << "installing announces the new position";
    ASSERT_TRUE(render().audio.has_value());
    EXPECT_EQ(*render().audio, audio.features()) << "the features of the tick, whole";

    // A native scene keeps whatever window was stored last.
    render().setScene(kNativeA);
    // A marker value, showing that a tick on a native scene leaves the stored window untouched.
    render().audioPCM = {42.0f};
    tick(0.5);
    EXPECT_EQ(render().playbackTime, 0.5);
    ASSERT_EQ(render().audioPCM.size(), 1u);
    EXPECT_EQ(render().audioPCM.front(), 42.0f);

    // A projectM preset gets the 1024-frame interleaved stereo window on the same tick.
    render().setScene(kFirstPreset);
    tick(0.5);
    // 1024 frames times two channels gives 2048 samples.
    EXPECT_EQ(render().audioPCM.size(), 2048u);
}

TEST_F(AudioVisualBridgeTest, ASectionEnteredWithAPresetGetsItsPcmOnTheSameTick) {
    ASSERT_TRUE(loadSong());
    twoSections();
    tick(0.25);
    EXPECT_EQ(render().scene(), kNativeA);
    render().audioPCM.clear();
    // 0.75 s lies in the second section, so the Studio selects it and switches to the preset
    // before the PCM is read.
    tick(0.75);
    EXPECT_EQ(render().scene(), kFirstPreset) << "the Studio followed the playhead";
    EXPECT_EQ(studio->selectedSegment(), 1);
    EXPECT_EQ(render().audioPCM.size(), 2048u) << "the window is read after following";
}

TEST_F(AudioVisualBridgeTest, APresetChosenWhilePausedGetsTheWindowAtThePlayheadAtOnce) {
    // No soundtrack: nothing to read.
    render().setScene(kFirstPreset);
    EXPECT_TRUE(render().audioPCM.empty());

    ASSERT_TRUE(loadSong());
    // A freshly loaded song is paused, so no ticks arrive unless the test sends one.
    ASSERT_FALSE(audio.isPlaying());
    tick(0.5);
    render().setScene(kNativeA);
    render().audioPCM = {42.0f};
    render().setScene(kNativeB);
    ASSERT_EQ(render().audioPCM.size(), 1u) << "a native scene keeps the window stored last";

    // No tick comes while paused: the preset has its window the moment it is chosen.
    render().setScene(kFirstPreset + 1);
    ASSERT_EQ(render().audioPCM.size(), 2048u);
    EXPECT_EQ(render().audioPCM, audio.visualizationPCM(0.5));

    // While Radio runs the main parameters are not on screen; Radio's own preset gets it.
    radio.setActive(true);
    render().audioPCM.clear();
    // With Radio active, a preset on the main parameters gets no window.
    render().setScene(kFirstPreset);
    EXPECT_TRUE(render().audioPCM.empty());
    radio.ownRender.setScene(kFirstPreset + 1);
    EXPECT_EQ(radio.ownRender.audioPCM.size(), 2048u);
}

TEST_F(AudioVisualBridgeTest, WhileRadioRunsOnlyItsRenderParametersAreFedAndItFollows) {
    ASSERT_TRUE(loadSong());
    twoSections();
    radio.setActive(true);
    radio.ownRender.setScene(kNativeB);
    // Radio puts a preset on its own parameters once the playhead passes 0.5 s.
    radio.onFollow = [this](double time) {
        if (time >= 0.5) {
            radio.ownRender.setScene(kFirstPreset);
        }
    };
    // Cleared so that values left over from loading cannot pass for values from this tick.
    render().playbackTime.reset();
    render().audio.reset();
    tick(0.75);

    EXPECT_EQ(radio.followedTimes, std::vector<double>{0.75});
    EXPECT_EQ(radio.ownRender.playbackTime, 0.75);
    EXPECT_EQ(radio.ownRender.audio, audio.features());
    // The preset Radio put on its own parameters while following gets its window on the same tick.
    EXPECT_EQ(radio.ownRender.audioPCM.size(), 2048u);
    EXPECT_FALSE(render().playbackTime.has_value()) << "the main parameters get nothing";
    EXPECT_FALSE(render().audio.has_value());
    EXPECT_EQ(render().scene(), kNativeA) << "the Studio does not follow";
    EXPECT_EQ(studio->selectedSegment(), 0);
}

TEST_F(AudioVisualBridgeTest, WhoFollowsThePlayhead) {
    ASSERT_TRUE(loadSong());
    struct Case {
        const char* name;
        bool radio;
        bool exporting;
        bool presenting;
        PresentationPort::Mode mode;
        bool radioFollows;
        bool studioFollows;
    };
    using Mode = PresentationPort::Mode;
    // Each case sets Radio, export and presentation state, then checks who follows a tick at 0.75
    // s: an export or a single presented visualizer stops the Studio following, and an active
    // Radio follows even during an export.
    const std::vector<Case> cases = {
        {"idle", false, false, false, Mode::studio, false, true},
        {"export", false, true, false, Mode::studio, false, false},
        {"radio during export", true, true, false, Mode::studio, true, false},
        {"presenting one visualizer", false, false, true, Mode::visualizer, false, false},
        {"presenting the timeline", false, false, true, Mode::studio, false, true},
    };
    for (const auto& c : cases) {
        // Resets the sections, Studio mode and scene for each case, so a previous case's follow
        // does not carry over.
        twoSections();
        radio.followedTimes.clear();
        radio.setActive(c.radio);
        exporter.exporting = c.exporting;
        presentation.presented = c.presenting;
        presentation.mode = c.mode;
        tick(0.75);
        EXPECT_EQ(!radio.followedTimes.empty(), c.radioFollows) << c.name;
        EXPECT_EQ(render().scene() == kFirstPreset, c.studioFollows) << c.name;
        // The preset's PCM arrives exactly when the Studio followed onto it.
        EXPECT_EQ(!render().audioPCM.empty() && render().scene() == kFirstPreset, c.studioFollows)
            << c.name;
        render().audioPCM.clear();
    }
}

TEST_F(AudioVisualBridgeTest, AbsentPortsReadAsIdle) {
    ASSERT_TRUE(loadSong());
    // Detaches the harness's bridge, so only the bridge built below reacts to ticks.
    QObject::disconnect(&audio, nullptr, &bridge_, nullptr);
    // Built from controllers with no Radio, exporter or presentation, which the bridge treats as
    // idle.
    AudioVisualBridge alone(AppControllers{render(), audio, studioHarness.library(), *studio});
    twoSections();
    tick(0.75);
    EXPECT_EQ(render().scene(), kFirstPreset) << "no Radio, export or presentation: Studio follows";
    EXPECT_EQ(render().audioPCM.size(), 2048u);
    EXPECT_EQ(render().playbackTime, 0.75);
}

}  // namespace
}  // namespace tess
