#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QOpenGLWidget>
#include <QResizeEvent>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <vector>

#include "../support/LoopTurns.h"
#include "renderer/ProgramWorker.h"
#include "renderer/RenderStateInputs.h"
#include "renderer/RendererStrings.h"
#include "renderer/VisualizerRenderer.h"
#include "renderer/views/VisualizerView.h"
#include "visuals/RenderState.h"

namespace tess {
namespace {

// Lets the canvas run its own frame loop until `done` holds (or a generous timeout passes).
template <typename Condition>
bool runFramesUntil(Condition done, int timeoutMs = 20000) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs) {
            return false;
        }
        QTest::qWait(10);
    }
    return true;
}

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
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view, 30'000));
    ASSERT_NE(view.renderer(), nullptr);
    EXPECT_TRUE(view.renderer()->attached());
    // The animation clock moves: the canvas redraws by itself.
    EXPECT_TRUE(runFramesUntil([&] { return view.renderer()->animationTime() > 0.1F; }));
    EXPECT_FALSE(state.errorMessage().has_value());
    EXPECT_GT(meanLuminance(view.grabFramebuffer()), 3.0);
    // The scene's program was built on the worker's context and drawn in the canvas's.
    const ProgramWorker* worker = view.renderer()->programWorker();
    ASSERT_NE(worker, nullptr);
    EXPECT_GE(worker->linkedCount() + worker->loadedCount(), 1);
}

// The CPU time the calling thread has used, in milliseconds.
double threadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) * 1e-6;
}

// A widget that notes when each event posted to it arrives: the main thread's CPU time spent
// meanwhile (what the application itself did before it got to the event, which a busy machine
// does not stretch) and the wall time (which it does).
class EventProbe : public QWidget {
public:
    struct Sent {
        double cpuMs;
        qint64 wallMs;
    };
    struct Arrival {
        QEvent::Type type;
        double cpuMs;
        qint64 wallMs;
    };
    void post(QEvent* event) {
        sent_[event] = {threadCpuMs(), clock_.elapsed()};
        QCoreApplication::postEvent(this, event);
    }
    std::vector<Arrival> arrivals;
    EventProbe() { clock_.start(); }

protected:
    bool event(QEvent* event) override {
        if (const auto it = sent_.find(event); it != sent_.end()) {
            arrivals.push_back({event->type(), threadCpuMs() - it->second.cpuMs,
                                clock_.elapsed() - it->second.wallMs});
            sent_.erase(it);
        }
        return QWidget::event(event);
    }

private:
    QElapsedTimer clock_;
    std::map<QEvent*, Sent> sent_;
};

// While the worker builds every written scene the main thread only draws: input and other events
// posted meanwhile are each handled within a frame of the slowest canvas we accept (50 ms of the
// main thread's work). A program built on the main thread takes several times that.
TEST(VisualizerView, AnswersEventsWhileTheWorkerPrewarms) {
    RenderState state;
    VisualizerView view(&state);
    view.resize(64, 64);
    view.show();
    EventProbe probe;
    probe.resize(40, 40);
    probe.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view, 30'000));
    const ProgramWorker* worker = view.renderer()->programWorker();
    ASSERT_NE(worker, nullptr);
    ASSERT_GT(worker->pending(), 3U) << "the prewarm should still be running";
    const std::function<QEvent*()> events[] = {
        [] { return new QEvent(QEvent::User); },
        [] { return new QKeyEvent(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " "); },
        [] { return new QKeyEvent(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, " "); },
        [] {
            return new QMouseEvent(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5),
                                   Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        },
        [] { return new QResizeEvent(QSize(41, 41), QSize(40, 40)); },
        [] {
            return new QWheelEvent(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 120),
                                   Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        },
    };
    int posted = 0;
    for (int round = 0; round < 8; ++round) {
        for (const auto& make : events) {
            probe.post(make());
            ++posted;
            QTest::qWait(15);
        }
    }
    ASSERT_TRUE(runFramesUntil([&] { return static_cast<int>(probe.arrivals.size()) == posted; }));
    double longest = 0.0;
    qint64 longestWall = 0;
    for (const auto& arrival : probe.arrivals) {
        EXPECT_LE(arrival.cpuMs, 50.0) << "event type " << arrival.type;
        longest = std::max(longest, arrival.cpuMs);
        longestWall = std::max(longestWall, arrival.wallMs);
    }
    RecordProperty("longest_wait_cpu_ms", static_cast<int>(longest));
    std::printf("longest wait for a posted event: %.1f ms of the main thread's CPU, %lld ms\n",
                longest, static_cast<long long>(longestWall));
    EXPECT_GT(worker->pending(), 0U) << "the events were not posted during the prewarm";
}

TEST(VisualizerView, PublishesErrorsOnceAndClearsThemOnACleanFrame) {
    RenderState state;
    VisualizerView view(&state);
    view.resize(64, 64);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view, 30'000));
    int published = 0;
    QObject::connect(&state, &RenderState::errorMessageChanged, [&] { ++published; });
    state.setScene(-1);  // no scene draws this index
    ASSERT_TRUE(runFramesUntil([&] { return state.errorMessage().has_value(); }));
    const float shown = view.renderer()->animationTime();
    runFramesUntil([&] { return view.renderer()->animationTime() > shown + 0.1F; });
    EXPECT_EQ(state.errorMessage()->toStdString(), renderer_strings::sceneNotInCatalogue(-1));
    EXPECT_EQ(published, 1);
    state.setScene(101);
    EXPECT_TRUE(runFramesUntil([&] { return !state.errorMessage().has_value(); }));
}

TEST(VisualizerView, RePointingTheStateTakesEffectWithoutRecompiling) {
    RenderState first;
    RenderState second;
    second.setScene(22);
    VisualizerView view(&first);
    view.resize(64, 64);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view, 30'000));
    ASSERT_TRUE(runFramesUntil([&] { return view.renderer()->animationTime() > 0.05F; }));
    const QImage before = view.grabFramebuffer();
    VisualizerRenderer* renderer = view.renderer();
    view.setState(&second);
    // A frame of the new state, however long a busy machine takes to build its scene.
    const int switched = view.framesDrawn();
    ASSERT_TRUE(runFramesUntil([&] { return view.framesDrawn() > switched; }));
    EXPECT_EQ(view.renderer(), renderer);
    EXPECT_NE(view.grabFramebuffer(), before);
}

using testing::runLoopTurns;

// Waits until the canvas's frame loop stood still, then checks that it stays so: not a tick in
// a stretch of loop turns.
void expectRestsWithoutTicks(const VisualizerView& view) {
    ASSERT_TRUE(runFramesUntil([&] { return view.resting(); }));
    const int ticks = view.ticks();
    const int frames = view.framesDrawn();
    runLoopTurns(40);
    EXPECT_EQ(view.ticks(), ticks) << "a resting canvas wakes the main thread";
    EXPECT_EQ(view.framesDrawn(), frames);
    EXPECT_TRUE(view.resting());
}

// A paused soundtrack fixes the frame: the canvas rests until an input changes, and a seek draws
// exactly one new frame.
TEST(VisualizerView, PausedCanvasDrawsOneFrameForASeekAndRestsOtherwise) {
    RenderState state;
    state.setPaused(true);
    state.audio = AudioFeatures::silence();
    state.playbackTime = 12.0;
    VisualizerView view(&state);
    view.resize(64, 64);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view, 30'000));
    ASSERT_TRUE(runFramesUntil([&] { return view.framesDrawn() >= 1; }));
    runFrames(300);
    const int rested = view.framesDrawn();
    runFrames(300);
    EXPECT_EQ(view.framesDrawn(), rested);
    state.playbackTime = 30.0;
    state.audioWritten();
    ASSERT_TRUE(runFramesUntil([&] { return view.framesDrawn() > rested; }));
    runFrames(300);
    EXPECT_EQ(view.framesDrawn(), rested + 1);
}

// At rest the frame loop stands still; whatever changes the picture wakes it for the frames that
// change brings, after which it rests again. Writing the audio fields as they were draws nothing.
TEST(VisualizerView, RestingCanvasWakesForWhatChangesThePicture) {
    struct Case {
        const char* what;
        std::function<void(RenderState&, VisualizerView&)> change;
        int frames;  // new frames the change draws
    };
    const auto seekTo = [](double time) {
        return [time](RenderState& state, VisualizerView&) {
            state.playbackTime = time;
            state.audioWritten();
        };
    };
    const std::vector<Case> cases{
        {"seek", seekTo(30.0), 1},
        {"the same time again", seekTo(30.0), 0},
        {"look", [](RenderState& state, VisualizerView&) { state.setChaos(0.9F); }, 1},
        {"scene", [](RenderState& state, VisualizerView&) { state.setScene(22); }, 1},
        {"size", [](RenderState&, VisualizerView& view) { view.resize(72, 64); }, 1},
        {"resume", [](RenderState& state, VisualizerView&) { state.setPaused(false); }, 1},
    };
    RenderState state;
    state.setPaused(true);
    state.audio = AudioFeatures::silence();
    state.playbackTime = 12.0;
    VisualizerView view(&state);
    view.resize(64, 64);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view, 30'000));
    ASSERT_TRUE(runFramesUntil([&] { return view.framesDrawn() >= 1; }));
    expectRestsWithoutTicks(view);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int before = view.framesDrawn();
        c.change(state, view);
        EXPECT_FALSE(view.resting());
        ASSERT_TRUE(runFramesUntil([&] { return view.framesDrawn() >= before + c.frames; }));
        expectRestsWithoutTicks(view);
        EXPECT_EQ(view.framesDrawn(), before + c.frames);
    }
    // Playing: every tick brings the next instant, and each is drawn.
    for (int tick = 1; tick <= 3; ++tick) {
        const int before = view.framesDrawn();
        state.playbackTime = 30.0 + tick / 60.0;
        state.audioWritten();
        ASSERT_TRUE(runFramesUntil([&] { return view.framesDrawn() > before; }));
    }
    expectRestsWithoutTicks(view);
}

// While an export runs the canvas draws nothing: black, and its clock stands still.
TEST(VisualizerView, DrawsNothingWhileSuspended) {
    RenderState state;
    VisualizerView view(&state);
    view.resize(64, 64);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view, 30'000));
    ASSERT_TRUE(runFramesUntil([&] { return view.renderer()->animationTime() > 0.05F; }));
    view.setSuspended(true);
    runFrames(50);
    const float stopped = view.renderer()->animationTime();
    runFrames(200);
    EXPECT_EQ(view.renderer()->animationTime(), stopped);
    EXPECT_EQ(meanLuminance(view.grabFramebuffer()), 0.0);
    view.setSuspended(false);
    EXPECT_TRUE(runFramesUntil([&] { return view.renderer()->animationTime() > stopped + 0.05F; }));
    EXPECT_GT(meanLuminance(view.grabFramebuffer()), 3.0);
}

// The largest difference of any colour channel between two pictures of the same size, alpha aside.
int largestDifference(const QImage& a, const QImage& b) {
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)),
                                std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
        }
    }
    return largest;
}

// A canvas that paints read-back frames shows what the renderer drew: the widget's own painting,
// grabbed, matches the offscreen renderer's frame of the same scene, time and size pixel for
// pixel, the right way up, with red and blue in their places.
TEST(VisualizerView, ReadBackPicturesShowWhatTheRendererDrew) {
    RenderState state;
    state.setPaused(true);
    state.audio = AudioFeatures::silence();
    state.playbackTime = 7.25;
    state.setScene(22);
    VisualizerView view(CanvasPath::readback, &state);
    view.resize(120, 80);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view, 30'000));
    ASSERT_TRUE(runFramesUntil([&] { return view.framesDrawn() >= 1; }));
    const QImage shown = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), QSize(120, 80));

    const FrameInputs inputs = frameInputs(state);
    VisualizerRenderer offscreen;
    ASSERT_FALSE(offscreen.prepareOffscreen(120, 80));
    ASSERT_FALSE(offscreen.prepareScene(inputs.scene));
    ASSERT_TRUE(inputs.audio.has_value());
    ASSERT_FALSE(offscreen.renderOffscreen(inputs, *inputs.audio, *inputs.playbackTime));
    const QImage drawn = offscreen.offscreenImage();
    ASSERT_EQ(drawn.size(), shown.size());
    // The scene is no mirror image of itself, nor the same in red and blue: a picture upside
    // down or with its channels swapped would differ.
    ASSERT_GT(largestDifference(drawn, drawn.mirrored(false, true)), 40);
    ASSERT_GT(largestDifference(drawn, drawn.rgbSwapped()), 40);
    EXPECT_LE(largestDifference(shown, drawn), 2);
}

// A key or a click while the frame loop runs goes first: the next paint of the canvas shows the
// kept picture at once (the window's answer to the input does not wait for a frame), and the
// frame it held back follows by itself. Without input, a paint draws the frame asked for. Each
// round starts from a canvas at rest (nothing in flight), which a new state wakes. Only the read
// back canvas (the one a software driver uses) can be counted paint by paint: the OpenGL widget
// may skip a frame while the driver is still busy with earlier ones, so whether one paint there
// draws depends on the driver's timing.
TEST(VisualizerView, InputWhileThePictureMovesIsPaintedBeforeTheNextFrame) {
    const struct {
        const char* what;
        CanvasPath path;
    } cases[] = {{"read back", CanvasPath::readback}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RenderState state;
        state.setPaused(true);
        state.audio = AudioFeatures::silence();
        state.playbackTime = 3.5;
        VisualizerView view(c.path, &state);
        view.resize(96, 64);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view, 30'000));
        ASSERT_TRUE(runFramesUntil([&] { return view.framesDrawn() >= 1 && view.resting(); }));
        QWidget* surface = c.path == CanvasPath::readback
                               ? static_cast<QWidget*>(&view)
                               : static_cast<QWidget*>(view.findChild<QOpenGLWidget*>());
        ASSERT_NE(surface, nullptr);

        view.setState(&state);  // asks for a frame and runs the loop
        ASSERT_FALSE(view.resting());
        const int before = view.framesDrawn();
        surface->repaint();
        EXPECT_EQ(view.framesDrawn(), before + 1) << "a paint without input draws the frame";
        ASSERT_TRUE(runFramesUntil([&] { return view.resting(); }));

        view.setState(&state);
        QWidget elsewhere;
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QCoreApplication::sendEvent(&elsewhere, &press);
        const int held = view.framesDrawn();
        surface->repaint();
        EXPECT_EQ(view.framesDrawn(), held) << "the paint after a key keeps the picture";
        EXPECT_TRUE(runFramesUntil([&] { return view.framesDrawn() > held; }))
            << "the frame held back follows";
    }
}

}  // namespace
}  // namespace tess
