// The same export twice is the same file: projectM engines are never deleted, so a later export
// may draw on an engine an earlier one (or the window) used, and what that engine heard and drew
// before must not show in the video.

#include "ExportFixtures.h"
#include "ExportTestKit.h"
#include "export/ExportRenderer.h"
#include "projectm4/PresetFiles.h"
#include "renderer/projectm/ProjectMBridge.h"
#include "visuals/NativeEffects.h"

#include <gtest/gtest.h>

#include <fstream>

namespace tess {
namespace {

namespace fs = std::filesystem;

std::string contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ExportRepeat, TwoExportsOfAMilkDropSectionAreTheSameFileWhateverWasDrawnBetween) {
    const int firstPreset = NativeEffects::count;
    // The section's preset answers the sound; the one drawn between is another.
    const std::vector<fs::path> presets = {
        testing::brightPresets()[0],
        "/usr/share/projectM/presets/presets_milkdrop_200/Geiss - Cosmic Dust 2 - Trails 7.milk",
    };
    const auto lookup = [presets,
                         firstPreset](int scene) -> std::optional<ProjectMBridge::PresetLocation> {
        const int index = scene - firstPreset;
        if (index < 0 || index >= static_cast<int>(presets.size())) {
            return std::nullopt;
        }
        const fs::path& file = presets[static_cast<std::size_t>(index)];
        return ProjectMBridge::PresetLocation{file, {file.parent_path()}};
    };
    SocialExportController::Options options;
    options.sceneNames.insert(options.sceneNames.end(), {"Agitator", "Trails"});
    options.renderer = [lookup] {
        return makeVisualizerExportRenderer(
            [lookup] { return std::make_unique<ProjectMBridge>(lookup); });
    };
    testing::ExportBench bench("repeat", options, true);
    bench.controller->setAspect(SocialAspect::square);
    bench.controller->setResolution(720);
    bench.controller->setFps(24);
    const fs::path song = bench.folder / "song.wav";
    testing::writeTone(song, 44100, 2, 0.5, 110.0, 0.8);
    const fs::path loud = bench.folder / "loud.wav";
    testing::writeTone(loud, 44100, 2, 1.5, 60.0, 0.95, 0.25);
    const std::vector<StudioSegment> section = {{0.0, 0.5, firstPreset, std::nullopt}};

    bench.run(song, bench.folder / "first.mp4", section);
    ASSERT_EQ(bench.controller->status().toStdString(), "Saved first.mp4");
    // Between the two, another preset is drawn to other sound on the engine the first gave back.
    bench.run(loud, bench.folder / "between.mp4", {{0.0, 1.5, firstPreset + 1, std::nullopt}});
    ASSERT_EQ(bench.controller->status().toStdString(), "Saved between.mp4");
    bench.run(song, bench.folder / "second.mp4", section);
    ASSERT_EQ(bench.controller->status().toStdString(), "Saved second.mp4");

    const std::string first = contents(bench.folder / "first.mp4");
    const std::string second = contents(bench.folder / "second.mp4");
    ASSERT_FALSE(first.empty());
    EXPECT_TRUE(first == second) << "the videos differ (" << first.size() << " and "
                                 << second.size() << " bytes)";
}

}  // namespace
}  // namespace tess
