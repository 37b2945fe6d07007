// The check before rendering with the application's renderer and projectM: every MilkDrop preset
// the video shows is loaded as its frames will load it, and one that cannot load is refused at
// once, naming its section and visualizer, before the analysis and the first frame.

#include "ExportFixtures.h"
#include "ExportTestKit.h"
#include "export/ExportRenderer.h"
#include "projectm4/PresetFiles.h"
#include "renderer/projectm/ProjectMBridge.h"
#include "visuals/NativeEffects.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>

namespace tess {
namespace {

namespace fs = std::filesystem;

// The application's export renderer, counting the frames it draws.
class CountingRenderer final : public ExportRenderer {
public:
    CountingRenderer(std::unique_ptr<ExportRenderer> inner, std::shared_ptr<int> rendered)
        : inner_(std::move(inner)), rendered_(std::move(rendered)) {}

    RenderStatus prepare(int width, int height) override { return inner_->prepare(width, height); }
    RenderStatus prepareScene(int scene) override { return inner_->prepareScene(scene); }
    RenderStatus render(RenderState& state, const AudioFeatures& features, double time,
                        BgraFrame& frame) override {
        ++*rendered_;
        return inner_->render(state, features, time, frame);
    }

private:
    std::unique_ptr<ExportRenderer> inner_;
    std::shared_ptr<int> rendered_;
};

std::string contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ExportPresetCheck, RefusesAPresetThatCannotLoadBeforeTheFirstFrame) {
    const fs::path presets = testing::freshFolder("preset files");
    struct Preset {
        std::string name;  // the visualizer's name
        std::string file;
        std::string reason;  // after "<file>: "; empty for the one that loads
    };
    const std::vector<Preset> table = {
        {"Agitator", "valid.milk", ""},
        {"Nothing Here", "missing.milk", "No such file or directory"},
        {"Blank", "empty.milk", "Not a MilkDrop preset"},
        {"Noise", "binary.milk", "Not a MilkDrop preset"},
        {"Prose", "prose.milk", "Not a MilkDrop preset"},
        // Root reads any file whatever its mode: a folder in the preset's place cannot be read
        // by anyone.
        {"Locked", "unreadable.milk", "Is a directory"},
    };
    fs::copy_file(testing::brightPresets()[0], presets / "valid.milk");
    std::ofstream(presets / "empty.milk");
    std::mt19937 random(52);
    std::string noise(4096, '\0');
    for (char& byte : noise) {
        byte = static_cast<char>(random());
    }
    std::ofstream(presets / "binary.milk", std::ios::binary) << noise;
    std::ofstream(presets / "prose.milk") << "Dear diary,\nno equals sign on any line here.\n";
    fs::create_directory(presets / "unreadable.milk");

    const int firstPreset = NativeEffects::count;
    const auto lookup = [presets, table,
                         firstPreset](int scene) -> std::optional<ProjectMBridge::PresetLocation> {
        const int index = scene - firstPreset;
        if (index < 0 || index >= static_cast<int>(table.size())) {
            return std::nullopt;
        }
        return ProjectMBridge::PresetLocation{presets / table[static_cast<std::size_t>(index)].file,
                                              {presets}};
    };
    SocialExportController::Options options;
    for (const Preset& preset : table) {
        options.sceneNames.push_back(preset.name);
    }
    const auto rendered = std::make_shared<int>(0);
    options.renderer = [lookup, rendered] {
        return std::make_unique<CountingRenderer>(
            makeVisualizerExportRenderer(
                [lookup] { return std::make_unique<ProjectMBridge>(lookup); }),
            rendered);
    };
    testing::ExportBench bench("preset check", options, true);
    const fs::path soundtrack = bench.folder / "song.wav";
    testing::writeTone(soundtrack, 44100, 2, 1.0);
    const fs::path destination = bench.folder / "existing.mp4";

    for (std::size_t i = 0; i < table.size(); ++i) {
        const Preset& preset = table[i];
        SCOPED_TRACE(preset.file);
        std::ofstream(destination) << "an earlier video";
        bench.controller->setAspect(SocialAspect::square);
        bench.controller->setResolution(720);
        bench.controller->setFps(24);
        *rendered = 0;
        // A native section, the preset that loads, then the preset of the case.
        const std::vector<StudioSegment> segments = {
            {0.0, 0.3, 101, std::nullopt},
            {0.3, 0.6, firstPreset, std::nullopt},
            {0.6, 1.0, firstPreset + static_cast<int>(i), std::nullopt},
        };
        bench.run(soundtrack, destination, segments);
        if (preset.reason.empty()) {
            EXPECT_EQ(bench.controller->status(), "Saved existing.mp4");
            EXPECT_EQ(*rendered, 24);
            continue;
        }
        EXPECT_EQ(bench.controller->status().toStdString(),
                  "Export failed: Section 3 (“" + preset.name +
                      "”) cannot be drawn: " + preset.file + ": " + preset.reason);
        EXPECT_EQ(*rendered, 0);
        EXPECT_EQ(bench.controller->totalFrames(), 0);
        EXPECT_EQ(bench.controller->progress(), 0.0);
        EXPECT_TRUE(bench.scratchEntries().empty());
        EXPECT_EQ(contents(destination), "an earlier video");
    }
}

}  // namespace
}  // namespace tess
