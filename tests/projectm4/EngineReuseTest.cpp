// How the adapter keeps projectM engines: never deleted, and taken up again by later instances
// that see them as fresh ones. Its own program, so that it knows every engine of the process.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "projectm4/AdapterInstance.h"

namespace tess::testing {
namespace {

// gtest owns the environments it is given.
[[maybe_unused]] ::testing::Environment* const kTemporaryFolder =
    ::testing::AddGlobalTestEnvironment(new PrivateTemporaryFolder);

double meanLevel(const std::vector<std::uint8_t>& rgba) {
    double sum = 0;
    for (std::size_t i = 0; i < rgba.size(); ++i) {
        if (i % 4 != 3) {
            sum += rgba[i];
        }
    }
    return rgba.empty() ? 0.0 : sum / (static_cast<double>(rgba.size()) * 3.0 / 4.0);
}

class ProjectM4EngineReuse : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(gl_.ok()) << "no OpenGL 3.3 core context"; }
    GlContext& gl_ = programGl();
};

// Runs first, while no engine exists. projectM 3.1 frees its preset factories before the preset
// that then hands its outputs back to one of them, so not even the last engine is deleted: the
// next instance takes it up again (its folder comes back under the same name) and draws.
TEST_F(ProjectM4EngineReuse, TheLastEngineIsKeptForTheNextInstance) {
    GlTarget target(gl_.gl(), 32, 32);
    std::vector<std::string> first;
    {
        Instance only(32, 32);
        only.load(brightPresets()[0]);
        only.render(target, 0, 2);
        first = projectMFolders();
        ASSERT_EQ(first.size(), 1u);
    }
    EXPECT_EQ(projectMFolders(), std::vector<std::string>{});
    Instance next(32, 32);
    next.load(brightPresets()[1]);
    next.render(target, 0, 10);
    EXPECT_TRUE(next.failures().empty());
    EXPECT_EQ(projectMFolders(), first);
    EXPECT_GT(brightestChannel(target.pixels()), 16);
}

TEST_F(ProjectM4EngineReuse, APresetDrawnAfterAnotherLooksAsOnAFreshEngine) {
    constexpr int kSide = 64;
    constexpr int kFrames = 45;
    // Presets whose look depends on the first beats they hear and on the time they started.
    const std::vector<std::string> shown = {
        brightPresets()[1],
        "/usr/share/projectM/presets/presets_milkdrop_200/Aderrasi - Kevlar Tunnel.milk",
        "/usr/share/projectM/presets/presets_milkdrop_200/Geiss - Cosmic Dust 2 - Trails 7.milk",
    };
    // The engine the first test left takes this instance; the next ones are made new.
    Instance occupant(kSide, kSide);
    occupant.load(brightPresets()[0]);
    // Every instance stays, so that only the engine drawn "before" is ever parked and reused.
    std::vector<std::unique_ptr<Instance>> kept;
    for (const std::string& preset : shown) {
        SCOPED_TRACE(preset);
        GlTarget freshTarget(gl_.gl(), kSide, kSide);
        Instance& fresh = *kept.emplace_back(std::make_unique<Instance>(kSide, kSide));
        fresh.load(preset);
        fresh.render(freshTarget, 0, kFrames);
        {
            // Another preset, drawn for a while far into its song, on a second new engine.
            GlTarget target(gl_.gl(), kSide, kSide);
            Instance before(kSide, kSide);
            before.load(brightPresets()[0]);
            before.render(target, 3000, 240);
        }
        GlTarget reusedTarget(gl_.gl(), kSide, kSide);
        Instance& reused = *kept.emplace_back(std::make_unique<Instance>(kSide, kSide));
        reused.load(preset);
        reused.render(reusedTarget, 0, kFrames);
        EXPECT_TRUE(reused.failures().empty());
        EXPECT_NEAR(meanLevel(reusedTarget.pixels()), meanLevel(freshTarget.pixels()), 2.0);
    }
}

// Textures alive in the share group: names below `limit` that name a texture.
int liveTextures(QOpenGLExtraFunctions& gl, GLuint limit) {
    int live = 0;
    for (GLuint name = 1; name < limit; ++name) {
        live += gl.glIsTexture(name) == GL_TRUE ? 1 : 0;
    }
    return live;
}

// A user steps through presets: each is a new instance on the parked engine, started clean,
// with the presets' own folder to search for textures (it holds images named like textures
// projectM makes itself). Whatever a preset leaves in the engine goes when the next one loads,
// so the textures alive after a preset shown the tenth time are those alive after it was shown
// the second time.
TEST_F(ProjectM4EngineReuse, PresetsShownOneAfterAnotherLeaveNoTexturesBehind) {
    constexpr int kSide = 48;
    constexpr int kRounds = 10;
    constexpr GLuint kNames = 20000;
    GlTarget target(gl_.gl(), kSide, kSide);
    std::vector<int> afterRound;
    for (int round = 0; round < kRounds; ++round) {
        for (const std::string& preset : brightPresets()) {
            Instance shown(kSide, kSide);
            const std::string folder = std::filesystem::path(preset).parent_path().string();
            const char* paths[] = {folder.c_str()};
            projectm_set_texture_search_paths(shown.handle(), paths, 1);
            shown.load(preset);
            shown.render(target, 0, 2);
            EXPECT_TRUE(shown.failures().empty()) << preset;
        }
        afterRound.push_back(liveTextures(gl_.gl(), kNames));
    }
    ASSERT_GT(afterRound[1], 0);
    EXPECT_EQ(afterRound.back(), afterRound[1])
        << "live textures after each round: " << ::testing::PrintToString(afterRound);
}

}  // namespace
}  // namespace tess::testing
