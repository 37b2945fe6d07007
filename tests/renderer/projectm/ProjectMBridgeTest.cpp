// The bridge with the real libprojectM-4 adapter and the application's preset catalogue.

#include "renderer/projectm/ProjectMBridge.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "app/PresetDrawing.h"
#include "library/PresetCatalogue.h"
#include "projectm4/PresetFiles.h"
#include "renderer/projectm/ProjectMTestContext.h"

namespace tess {
namespace {

using testing::readTexture;

// The application's preset catalogue, without imports.
const PresetCatalogue& bundledCatalogue() {
    // A static local, so the catalogue is built once and shared by every test in this file.
    static const PresetCatalogue catalogue({std::nullopt, PresetCatalogue::kMissingRoot});
    return catalogue;
}

int catalogueScene(const char* id) {
    // Gives -1 for an unknown id; SetUp's ASSERT_GE catches it before any drawing.
    return bundledCatalogue().scene(id).value_or(-1);
}

// Times follow a 60 fps clock, so frame 30 asks for 0.5 s. With preview off, the frame is drawn at
// the full target size.
ProjectMDrawing::Request request(int scene, int width, int height, int frame,
                                 const std::vector<float>& pcm) {
    ProjectMDrawing::Request r;
    r.scene = scene;
    r.targetWidth = width;
    r.targetHeight = height;
    r.preview = false;
    r.time = frame / 60.0;
    r.sourceTime = frame / 60.0;
    r.pcm = pcm;
    r.chaos = 0.8F;
    r.framesPerSecond = 60;
    return r;
}

// Draws `count` frames of a scene and returns the pixels of the last one.
std::vector<std::uint8_t> drawFrames(ProjectMDrawing& drawing, int scene, int width, int height,
                                     int first, int count) {
    ProjectMDrawing::Frame last;
    for (int frame = first; frame < first + count; ++frame) {
        // The tone's offset grows by 735 per frame, so frame 30 starts at 22050; the same frame
        // numbers always get the same audio.
        const std::vector<float> pcm = testing::stereoTone(1024, frame * 735);
        const auto drawn = drawing.frame(request(scene, width, height, frame, pcm));
        EXPECT_TRUE(drawn.has_value()) << drawn.error().text;
        // Returning empty pixels keeps readTexture away from a frame that was never drawn.
        if (!drawn.has_value()) {
            return {};
        }
        last = drawn.value();
    }
    EXPECT_EQ(last.width, width);
    EXPECT_EQ(last.height, height);
    return readTexture(last.texture, last.width, last.height);
}

class ProjectMBridgeWithAdapter : public ::testing::Test {
protected:
    void SetUp() override {
        // An assertion failing in SetUp skips the test body, so no test draws without a GL
        // context.
        ASSERT_TRUE(testing::projectMTestContext().ok());
        agitator_ = catalogueScene("milk:aderrasi-agitator");
        antidote_ = catalogueScene("milk:aderrasi-antidote");
        ASSERT_GE(agitator_, 0);
        ASSERT_GE(antidote_, 0);
    }
    int agitator_ = -1;
    int antidote_ = -1;
};

TEST_F(ProjectMBridgeWithAdapter, CataloguePresetDrawsAVisibleFrame) {
    ProjectMBridge bridge(presetLookup(bundledCatalogue()));
    EXPECT_TRUE(bridge.hasPreset(agitator_));
    // Scene 0 is not a preset id in the bundled catalogue, so the bridge reports no preset for it.
    EXPECT_FALSE(bridge.hasPreset(0));
    const auto pixels = drawFrames(bridge, agitator_, 128, 128, 0, 30);
    EXPECT_GT(brightestChannel(pixels), 16);
}

TEST_F(ProjectMBridgeWithAdapter, SameAudioAndTimesGiveTheSamePixels) {
    std::vector<std::vector<std::uint8_t>> runs;
    for (int run = 0; run < 2; ++run) {
        // A new bridge per run means a fresh engine each time; equal pixels show the output
        // depends only on the audio and times given.
        ProjectMBridge bridge(presetLookup(bundledCatalogue()));
        runs.push_back(drawFrames(bridge, agitator_, 96, 64, 0, 30));
    }
    EXPECT_EQ(runs[0], runs[1]);
    EXPECT_GT(brightestChannel(runs[0]), 16);
}

TEST_F(ProjectMBridgeWithAdapter, LivePreviewIsCappedAndOfflineIsFullSize) {
    ProjectMBridge bridge(presetLookup(bundledCatalogue()));
    const std::vector<float> pcm;
    auto live = request(agitator_, 2560, 1440, 0, pcm);
    live.preview = true;
    // Only the size matters here; a small target keeps the test quick.
    live.targetWidth = 2600;
    live.targetHeight = 26;
    const auto drawn = bridge.frame(live);
    ASSERT_TRUE(drawn.has_value()) << drawn.error().text;
    // Traced: preview caps 2600x26 at its longest side, giving 1280 wide and 26 * 1280 / 2600 =
    // 12.8, rounded to 13 high.
    EXPECT_EQ(drawn.value().width, 1280);
    EXPECT_EQ(drawn.value().height, 13);
    live.preview = false;
    live.targetWidth = 300;
    live.targetHeight = 20;
    live.time = 1.0;
    const auto full = bridge.frame(live);
    ASSERT_TRUE(full.has_value());
    EXPECT_EQ(full.value().width, 300);
    EXPECT_EQ(full.value().height, 20);
}

TEST_F(ProjectMBridgeWithAdapter, RefusedPresetsFailWithTheirNameAndProjectMsReason) {
    testing::TempFolder folder;
    // projectM only reads .milk files; the rewrite of one without numbered lines is nothing.
    const auto plain = folder.path() / "plain.txt";
    testing::writeText(plain, "[preset00]\nzoom=1.01\n");
    // The rewrite of this one loads from memory as a .milk preset and draws.
    const auto split = folder.path() / "split.txt";
    testing::writeText(split, testing::readText(testing::brightPresets()[0]));
    const int plainScene = 1;
    const int splitScene = 2;
    ProjectMBridge bridge([&](int scene) -> std::optional<ProjectMBridge::PresetLocation> {
        if (scene == plainScene) {
            return ProjectMBridge::PresetLocation{plain, {folder.path()}};
        }
        if (scene == splitScene) {
            return ProjectMBridge::PresetLocation{split, {folder.path()}};
        }
        return std::nullopt;
    });
    const std::vector<float> pcm;
    for (int frame = 0; frame < 2; ++frame) {
        // Refused on each of the two frames, with projectM's reason after the file name.
        const auto refused = bridge.frame(request(plainScene, 64, 64, frame, pcm));
        ASSERT_FALSE(refused.has_value());
        EXPECT_EQ(refused.error().text, "plain.txt: No preset factory associated with \".txt\".");
    }
    const auto pixels = drawFrames(bridge, splitScene, 64, 64, 0, 20);
    EXPECT_GT(brightestChannel(pixels), 16);
    // Scene 7 has no location from the lookup, so the bridge fails with its own message instead of
    // projectM's.
    const auto unknown = bridge.frame(request(7, 64, 64, 0, pcm));
    ASSERT_FALSE(unknown.has_value());
    EXPECT_EQ(unknown.error().text, "Preset could not load");
}

TEST_F(ProjectMBridgeWithAdapter, ReleasingOneEngineLeavesTheOtherDrawing) {
    ProjectMBridge canvas(presetLookup(bundledCatalogue()));
    ProjectMBridge presentation(presetLookup(bundledCatalogue()));
    drawFrames(canvas, agitator_, 64, 64, 0, 5);
    drawFrames(presentation, antidote_, 64, 64, 0, 5);
    // Each bridge owns its own engine; releasing the canvas's leaves the presentation's engine
    // able to draw.
    canvas.release();
    EXPECT_FALSE(canvas.hasEngine());
    EXPECT_GT(brightestChannel(drawFrames(presentation, antidote_, 64, 64, 5, 20)), 16);
    // The released canvas makes a new engine on its next preset frame.
    EXPECT_GT(brightestChannel(drawFrames(canvas, agitator_, 64, 64, 0, 20)), 16);
    EXPECT_TRUE(canvas.hasEngine());
}

TEST(ProjectMBridge, EngineFailuresAreReportedOnEveryAttempt) {
    int attempts = 0;
    ProjectMBridge bridge(
        [](int) {
            return std::optional<ProjectMBridge::PresetLocation>(
                ProjectMBridge::PresetLocation{"/presets/a.milk", {}});
        },
        [&]() -> ProjectMResult<std::unique_ptr<ProjectMEngine>> {
            // Counts engine creation attempts; the failure is not kept, so each frame tries again.
            ++attempts;
            return Unexpected(
                ProjectMError{"ProjectM engine is missing. Build with scripts/build."});
        });
    for (int i = 0; i < 3; ++i) {
        const auto drawn = bridge.frame(ProjectMDrawing::Request{});
        ASSERT_FALSE(drawn.has_value());
        EXPECT_EQ(drawn.error().text, "ProjectM engine is missing. Build with scripts/build.");
    }
    EXPECT_EQ(attempts, 3);
    EXPECT_FALSE(bridge.hasEngine());
}

// The bridge holds the lookup result for the scene last asked about. Scene 5 is looked up once
// over three ticks, and scene 9's empty result is held as well. Going back to 5 after 9 looks it
// up again, giving {5, 9, 5}.
TEST(ProjectMBridge, LooksAPresetUpOncePerSceneShown) {
    std::vector<int> lookups;
    ProjectMBridge bridge(
        [&](int scene) -> std::optional<ProjectMBridge::PresetLocation> {
            lookups.push_back(scene);
            if (scene != 5) {
                return std::nullopt;
            }
            return ProjectMBridge::PresetLocation{"/presets/a.milk", {"/presets"}};
        },
        []() -> ProjectMResult<std::unique_ptr<ProjectMEngine>> {
            return Unexpected(ProjectMError{"no engine here"});
        });
    ProjectMDrawing::Request shown;
    shown.scene = 5;
    // A preset's ticks and frames ask again and again; a native scene's ticks too.
    for (int tick = 0; tick < 3; ++tick) {
        EXPECT_TRUE(bridge.hasPreset(5));
        EXPECT_EQ(bridge.frame(shown).error().text, "no engine here");
    }
    for (int tick = 0; tick < 3; ++tick) {
        EXPECT_FALSE(bridge.hasPreset(9));
    }
    EXPECT_TRUE(bridge.hasPreset(5));
    EXPECT_EQ(lookups, (std::vector<int>{5, 9, 5}));
}

}  // namespace
}  // namespace tess
