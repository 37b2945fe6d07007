#include "app/AudioVisualBridge.h"

#include "audio/AudioController.h"
#include "audio/ManualAudioOutput.h"
#include "platform/MainLoop.h"
#include "visuals/RenderState.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace tess {
namespace {

namespace fs = std::filesystem;

fs::path fixture(const char* name) {
    const char* root = std::getenv("TESS_TEST_FIXTURES");
    return fs::path(root != nullptr ? root : "tests/fixtures") / "audio" / name;
}

class AudioVisualBridgeTest : public ::testing::Test {
protected:
    AudioVisualBridgeTest()
        : audio_(loop_, std::make_unique<ManualAudioOutput>()), bridge_(audio_, render_) {}

    int firstPresetScene() const {
        return static_cast<int>(RenderState::nativeSceneNames().size());
    }

    ManualMainLoop loop_;
    AudioController audio_;
    RenderState render_;
    AudioVisualBridge bridge_;
};

TEST_F(AudioVisualBridgeTest, WithoutASoundtrackTimeAndTreblePulseAreEmptyAndFeaturesCopied) {
    render_.playbackTime = 12.0;
    render_.audioTreblePulse = 0.5f;
    render_.audioBands.fill(0.9f);
    render_.audioSwell = 0.7f;
    audio_.spectrum.fill(0.25f);
    audio_.swell = 0.125f;
    audio_.beatMotionTime = 3.5;

    Q_EMIT audio_.visualizationUpdated();

    EXPECT_FALSE(render_.playbackTime.has_value());
    EXPECT_FALSE(render_.audioTreblePulse.has_value());
    EXPECT_FLOAT_EQ(render_.audioBands.front(), 0.25f);
    EXPECT_FLOAT_EQ(render_.audioBands.back(), 0.25f);
    EXPECT_FLOAT_EQ(render_.audioSwell, 0.125f);
    EXPECT_DOUBLE_EQ(render_.audioBeatMotionTime, 3.5);
}

TEST_F(AudioVisualBridgeTest, WithASoundtrackTheTickCarriesTimeAndPcmOnlyForPresets) {
    ASSERT_TRUE(audio_.load(fixture("sine-44k-stereo.mp3"), std::nullopt));
    ASSERT_TRUE(render_.playbackTime.has_value()) << "installing announces the new position";
    EXPECT_DOUBLE_EQ(*render_.playbackTime, audio_.playbackSeconds);
    EXPECT_TRUE(render_.audioTreblePulse.has_value());

    // A native scene keeps whatever window was stored last.
    render_.setScene(RenderState::nativeSceneNames().size() > 101 ? 101 : 0);
    render_.audioPCM = {42.0f};
    Q_EMIT audio_.visualizationUpdated();
    ASSERT_EQ(render_.audioPCM.size(), 1u);
    EXPECT_EQ(render_.audioPCM.front(), 42.0f);

    // A projectM preset gets the 1024-frame interleaved stereo window on the same tick.
    render_.setScene(firstPresetScene());
    Q_EMIT audio_.visualizationUpdated();
    EXPECT_EQ(render_.audioPCM.size(), 2048u);
}

}  // namespace
}  // namespace tess
