#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>

#include "renderer/VisualizerRenderer.h"
#include "renderer/views/VisualizerView.h"
#include "visuals/RenderState.h"

namespace tess {
namespace {

// Lets the canvas run its own frame loop for a while.
void runFrames(int milliseconds) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds) {
        QTest::qWait(10);
    }
}

double meanLuminance(const QImage& image) {
    double sum = 0.0;
    for (int y = 0; y < image.height(); y += 4) {
        for (int x = 0; x < image.width(); x += 4) {
            sum += qGray(image.pixel(x, y));
        }
    }
    return sum / ((image.height() / 4) * (image.width() / 4));
}

TEST(VisualizerView, DrawsTheDefaultSceneOnItsOwnLoop) {
    RenderState state;
    VisualizerView view(&state);
    view.resize(96, 64);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    runFrames(600);
    ASSERT_NE(view.renderer(), nullptr);
    EXPECT_TRUE(view.renderer()->attached());
    EXPECT_FALSE(state.errorMessage().has_value());
    // The animation clock moved: the canvas redraws by itself.
    EXPECT_GT(view.renderer()->animationTime(), 0.0F);
    EXPECT_GT(meanLuminance(view.grabFramebuffer()), 3.0);
}

TEST(VisualizerView, PublishesErrorsOnceAndClearsThemOnACleanFrame) {
    RenderState state;
    VisualizerView view(&state);
    view.resize(64, 64);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    int published = 0;
    QObject::connect(&state, &RenderState::errorMessageChanged, [&] { ++published; });
    state.setScene(100);  // Plasma Bore: catalogued, no shader function written yet
    runFrames(300);
    ASSERT_TRUE(state.errorMessage().has_value());
    EXPECT_EQ(state.errorMessage()->toStdString(), "Native shader plasmaBore is missing");
    EXPECT_EQ(published, 1);
    state.setScene(101);
    runFrames(300);
    EXPECT_FALSE(state.errorMessage().has_value());
}

TEST(VisualizerView, RePointingTheStateTakesEffectWithoutRecompiling) {
    RenderState first;
    RenderState second;
    second.setScene(22);
    VisualizerView view(&first);
    view.resize(64, 64);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    runFrames(200);
    const QImage before = view.grabFramebuffer();
    VisualizerRenderer* renderer = view.renderer();
    view.setState(&second);
    runFrames(200);
    EXPECT_EQ(view.renderer(), renderer);
    EXPECT_NE(view.grabFramebuffer(), before);
}

}  // namespace
}  // namespace tess
