// A preset scene drawn by the renderer itself, offline as the export does, with the application's
// context sharing (every GL context in one share group).

#include <gtest/gtest.h>

#include <QImage>

#include <cmath>

#include "app/PresetDrawing.h"
#include "library/PresetCatalogue.h"
#include "projectm4/PresetFiles.h"
#include "renderer/VisualizerRenderer.h"

namespace tess {
namespace {

int brightestOf(const QImage& image) {
    int best = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            best = std::max({best, qRed(pixel), qGreen(pixel), qBlue(pixel)});
        }
    }
    return best;
}

TEST(PresetScene, DrawsOfflineThroughTheRenderer) {
    const PresetCatalogue catalogue({std::nullopt, PresetCatalogue::kMissingRoot});
    const auto scene = catalogue.scene("milk:aderrasi-agitator");
    ASSERT_TRUE(scene.has_value());
    std::vector<QImage> runs;
    for (int run = 0; run < 2; ++run) {
        VisualizerRenderer renderer(visualsCatalogue(), presetDrawing(catalogue));
        ASSERT_FALSE(renderer.prepareOffscreen(96, 64)) << renderer.lastError().value_or("");
        FrameInputs look;
        look.scene = *scene;
        look.look.chaos = 0.8F;
        for (int frame = 0; frame < 30; ++frame) {
            look.audioPCM = testing::stereoTone(1024, frame * 1470);
            const auto status =
                renderer.renderOffscreen(look, AudioFeatures::silence(), frame / 30.0);
            ASSERT_FALSE(status) << status->text;
        }
        runs.push_back(renderer.offscreenImage());
    }
    ASSERT_EQ(runs[0].size(), QSize(96, 64));
    EXPECT_GT(brightestOf(runs[0]), 16);
    // An export of the same look, audio and times gives the same frames.
    EXPECT_EQ(runs[0], runs[1]);
}

}  // namespace
}  // namespace tess
