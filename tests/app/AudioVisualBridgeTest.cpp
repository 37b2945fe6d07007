#include "app/AudioVisualBridge.h"

#include "audio/AudioController.h"
#include "audio/ManualAudioOutput.h"
#include "platform/MainLoop.h"
#include "visuals/RenderState.h"

#include "../studio/StudioFixture.h"
#include "FakePorts.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace tess {
namespace {

namespace fs = std::filesystem;
using testing::FakeExport;
using testing::FakePresentation;
using testing::FakeRadio;
using testing::kFirstPreset;

constexpr int kNativeA = 101;
constexpr int kNativeB = 425;

fs::path fixture(const char* name) {
    const char* root = std::getenv("TESS_TEST_FIXTURES");
    return fs::path(root != nullptr ? root : "tests/fixtures") / "audio" / name;
}

// The bridge over a real audio controller, render parameters and Studio store, with Radio, the
// export and the presentation as fakes.
class AudioVisualBridgeTest : public ::testing::Test {
protected:
    AudioVisualBridgeTest()
        : audio_(loop_, std::make_unique<ManualAudioOutput>()),
          studio_(harness_.makeStore()),
          bridge_(AppControllers{render(), audio_, harness_.library(), *studio_, &radio_,
                                 &exporter_, &presentation_}) {}

    RenderState& render() { return harness_.render(); }

    // Studio on, the first section native, the second the first preset (the song is 1 s long).
    void twoSections() {
        studio_->setSegments({{0, 0.5, kNativeA, 4}, {0.5, 1.0, kFirstPreset, 4}});
        studio_->setStudio(true);
        render().setScene(kNativeA);
    }

    void loadSong() { ASSERT_TRUE(audio_.load(fixture("sine-44k-stereo.mp3"), std::nullopt)); }

    void tick(double time) {
        audio_.playbackSeconds = time;
        Q_EMIT audio_.visualizationUpdated();
    }

    testing::StudioHarness harness_;
    ManualMainLoop loop_;
    AudioController audio_;
    std::unique_ptr<StudioStore> studio_;
    FakeRadio radio_;
    FakeExport exporter_;
    FakePresentation presentation_;
    AudioVisualBridge bridge_;
};

TEST_F(AudioVisualBridgeTest, WithoutASoundtrackTimeAndTreblePulseAreEmptyAndFeaturesCopied) {
    render().playbackTime = 12.0;
    render().audioTreblePulse = 0.5f;
    render().audioBands.fill(0.9f);
    audio_.spectrum.fill(0.25f);
    audio_.swell = 0.125f;
    audio_.beatMotionTime = 3.5;
    audio_.trebleAttackTime = 1.25;

    tick(0);

    EXPECT_FALSE(render().playbackTime.has_value());
    EXPECT_FALSE(render().audioTreblePulse.has_value());
    EXPECT_FLOAT_EQ(render().audioBands.front(), 0.25f);
    EXPECT_FLOAT_EQ(render().audioBands.back(), 0.25f);
    EXPECT_FLOAT_EQ(render().audioSwell, 0.125f);
    EXPECT_DOUBLE_EQ(render().audioBeatMotionTime, 3.5);
    EXPECT_EQ(render().audioTrebleAttackTime, 1.25);
}

TEST_F(AudioVisualBridgeTest, WithASoundtrackTheTickCarriesTimeAndPcmOnlyForPresets) {
    loadSong();
    ASSERT_TRUE(render().playbackTime.has_value()) << "installing announces the new position";
    EXPECT_TRUE(render().audioTreblePulse.has_value());

    // A native scene keeps whatever window was stored last.
    render().setScene(kNativeA);
    render().audioPCM = {42.0f};
    tick(0.5);
    EXPECT_EQ(render().playbackTime, 0.5);
    ASSERT_EQ(render().audioPCM.size(), 1u);
    EXPECT_EQ(render().audioPCM.front(), 42.0f);

    // A projectM preset gets the 1024-frame interleaved stereo window on the same tick.
    render().setScene(kFirstPreset);
    tick(0.5);
    EXPECT_EQ(render().audioPCM.size(), 2048u);
}

TEST_F(AudioVisualBridgeTest, ASectionEnteredWithAPresetGetsItsPcmOnTheSameTick) {
    loadSong();
    twoSections();
    tick(0.25);
    EXPECT_EQ(render().scene(), kNativeA);
    render().audioPCM.clear();
    tick(0.75);
    EXPECT_EQ(render().scene(), kFirstPreset) << "the Studio followed the playhead";
    EXPECT_EQ(studio_->selectedSegment(), 1);
    EXPECT_EQ(render().audioPCM.size(), 2048u) << "the window is read after following";
}

TEST_F(AudioVisualBridgeTest, WhileRadioRunsOnlyItsRenderParametersAreFedAndItFollows) {
    loadSong();
    twoSections();
    radio_.setActive(true);
    radio_.ownRender.setScene(kNativeB);
    // Radio puts a preset on its own parameters once the playhead passes 0.5 s.
    radio_.onFollow = [this](double time) {
        if (time >= 0.5) {
            radio_.ownRender.setScene(kFirstPreset);
        }
    };
    render().playbackTime.reset();
    audio_.swell = 0.75f;
    tick(0.75);

    EXPECT_EQ(radio_.followedTimes, std::vector<double>{0.75});
    EXPECT_EQ(radio_.ownRender.playbackTime, 0.75);
    EXPECT_FLOAT_EQ(radio_.ownRender.audioSwell, 0.75f);
    EXPECT_EQ(radio_.ownRender.audioPCM.size(), 2048u);
    EXPECT_FALSE(render().playbackTime.has_value()) << "the main parameters get nothing";
    EXPECT_EQ(render().scene(), kNativeA) << "the Studio does not follow";
    EXPECT_EQ(studio_->selectedSegment(), 0);
}

TEST_F(AudioVisualBridgeTest, WhoFollowsThePlayhead) {
    loadSong();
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
    const std::vector<Case> cases = {
        {"idle", false, false, false, Mode::studio, false, true},
        {"export", false, true, false, Mode::studio, false, false},
        {"radio during export", true, true, false, Mode::studio, true, false},
        {"presenting one visualizer", false, false, true, Mode::visualizer, false, false},
        {"presenting the timeline", false, false, true, Mode::studio, false, true},
    };
    for (const auto& c : cases) {
        twoSections();
        radio_.followedTimes.clear();
        radio_.setActive(c.radio);
        exporter_.exporting = c.exporting;
        presentation_.presented = c.presenting;
        presentation_.mode = c.mode;
        tick(0.75);
        EXPECT_EQ(!radio_.followedTimes.empty(), c.radioFollows) << c.name;
        EXPECT_EQ(render().scene() == kFirstPreset, c.studioFollows) << c.name;
        EXPECT_EQ(!render().audioPCM.empty() && render().scene() == kFirstPreset, c.studioFollows)
            << c.name;
        render().audioPCM.clear();
    }
}

TEST_F(AudioVisualBridgeTest, AbsentPortsReadAsIdle) {
    loadSong();
    QObject::disconnect(&audio_, nullptr, &bridge_, nullptr);
    AudioVisualBridge alone(AppControllers{render(), audio_, harness_.library(), *studio_});
    twoSections();
    tick(0.75);
    EXPECT_EQ(render().scene(), kFirstPreset) << "no Radio, export or presentation: Studio follows";
    EXPECT_EQ(render().audioPCM.size(), 2048u);
    EXPECT_EQ(render().playbackTime, 0.75);
}

}  // namespace
}  // namespace tess
