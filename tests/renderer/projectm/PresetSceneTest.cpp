// A preset scene drawn by the renderer itself, offline as the export does and live in the canvas,
// with the application's context sharing (every GL context in one share group).

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QImage>
#include <QTest>
#include <QTimer>

#include <cmath>

#include "../../support/LoopTurns.h"
#include "app/PresetDrawing.h"
#include "library/PresetCatalogue.h"
#include "projectm4/PresetFiles.h"
#include "renderer/VisualizerRenderer.h"
#include "renderer/projectm/ProjectMEngine.h"
#include "renderer/views/VisualizerView.h"
#include "visuals/RenderState.h"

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

// The share of a picture's pixels that are lit rather than black.
double litShare(const QImage& image) {
    int lit = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            lit += qGray(image.pixel(x, y)) > 24 ? 1 : 0;
        }
    }
    return static_cast<double>(lit) / (image.width() * image.height());
}

// Turns the event loop until `done` holds; false when the deadline, which only guards a hang,
// passes first.
template <typename Condition>
bool runUntil(Condition done) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > 600'000) {
            return false;
        }
        QTest::qWait(5);
    }
    return true;
}

using testing::runLoopTurns;

// With the soundtrack paused a preset's frame would not change. A preset chosen then builds its
// picture at the paused moment over its settling frames (its first frames are mostly black), shows
// it, and then the canvas rests: its loop stands still while the event loop turns on.
TEST(PausedPresetCanvas, APresetChosenWhilePausedBuildsItsPictureThenRests) {
    const PresetCatalogue catalogue({std::nullopt, PresetCatalogue::kMissingRoot});
    RenderState state;
    state.setPaused(true);
    state.audio = AudioFeatures::silence();
    state.playbackTime = 30.0;
    state.audioPCM = testing::stereoTone(1024, 30 * 44100);
    state.setScene(*catalogue.scene("milk:aderrasi-agitator"));
    VisualizerView view(CanvasPath::readback, &state, presetDrawing(catalogue));
    view.resize(256, 144);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view, 30'000));
    constexpr int kSettle = ProjectMEngine::kSettleFrames;
    constexpr int kQuietTurns = 60;
    // Each preset comes with a look of its own, as the Studio gives it: a faster motion speed
    // also moves the paused clock on.
    float speed = 1.0F;
    for (const char* id : {"milk:geiss-virus-2", "milk:phat-closeincouneters"}) {
        SCOPED_TRACE(id);
        const auto scene = catalogue.scene(id);
        ASSERT_TRUE(scene.has_value());
        speed += 0.25F;
        state.setScene(*scene);
        state.setSpeed(speed);
        const int chosen = view.framesDrawn();
        // Until the canvas rests, or has drawn far more than building takes.
        ASSERT_TRUE(
            runUntil([&] { return view.resting() || view.framesDrawn() - chosen > 4 * kSettle; }));
        // The first frame, then the settling ones.
        const int built = view.framesDrawn() - chosen;
        EXPECT_GE(built, kSettle);
        EXPECT_LE(built, kSettle + 2);
        EXPECT_EQ(state.errorMessage(), std::nullopt);
        EXPECT_GT(litShare(view.grabFramebuffer()), 0.02) << "a picture, not black";
        // A stretch of the event loop neither draws nor ticks.
        const int rested = view.framesDrawn();
        const int restedAt = view.ticks();
        runLoopTurns(kQuietTurns);
        EXPECT_EQ(view.framesDrawn(), rested);
        EXPECT_EQ(view.ticks(), restedAt);
    }
}

}  // namespace
}  // namespace tess
