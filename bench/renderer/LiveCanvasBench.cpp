// The live canvas as a new user meets it: the application at its default 1440 × 940 window with
// the built-in song loaded and LED Corridor on the canvas. Each measurement starts the application
// afresh in a child process, waits until the song is ready and then, over a fixed window of time,
// counts the process's CPU time and the frames the canvas drew, once the program worker has built
// every written scene (its CPU is no frame's). The child reports the worker's progress as it
// goes, and is waited for as long as it makes some: on an empty cache on a busy machine the
// builds take minutes.
//
//   paused   the song loaded and not playing (a paused song fixes the picture);
//   playing  the song playing;
//   suspended the song playing with the canvas suspended (what the rest of the application costs);
//   empty    the reference: a bare QOpenGLWidget window of the same size and format asked for
//            a frame 60 times a second, which shows what presenting frames costs here.
//
// Ratios printed at the end: the paused CPU against the playing CPU (target at most 0.1 x), and
// the playing canvas's time per frame against the bare window's (its frame rate relative to what
// the display path allows on this machine).
//
// Then, at window sizes of 1920 × 1059 and 1080 × 762, the live canvas's process CPU per drawn
// frame (playing) on each of its paths (a QOpenGLWidget; frames read back and painted by a raster
// widget) against the offscreen renderer drawing the same scene at the canvas's pixel size
// (target at most 1.3 x), and what a bare QOpenGLWidget window of the window's size costs per
// presented frame: the share of a live frame that is Qt composing and presenting the window.
// Run the release build under a display:
//
//   LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1920x1080x24"
//   build/release/bin/live_canvas_bench [--seconds N]

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QOpenGLFunctions>
#include <QOpenGLWidget>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "ProcessUsage.h"
#include "RatioReporter.h"
#include "app/AppCommand.h"
#include "app/AppCommands.h"
#include "app/views/MainWindow.h"
#include "app/views/TessaluvineApp.h"
#include "onboarding/TessaluvineOnboardingPresentation.h"
#include "renderer/ProgramWorker.h"
#include "renderer/VisualizerRenderer.h"
#include "renderer/views/VisualizerView.h"
#include "visuals/NativeEffects.h"

namespace {

using namespace tess;

double gSeconds = 10.0;
const char* gSelf = nullptr;

// What a child measured over its window.
struct Window {
    double cpuSeconds = 0.0;
    double wallSeconds = 0.0;
    int frames = 0;
};

void printWindow(const Window& w) {
    std::printf("window %.6f %.6f %d\n", w.cpuSeconds, w.wallSeconds, w.frames);
    std::fflush(stdout);
}

// Counts CPU time and frames from now until `seconds` have passed, then prints and quits.
class WindowMeter : public QObject {
public:
    template <typename Frames>
    WindowMeter(double seconds, Frames frames) {
        const double cpuStart = bench::cpuSeconds();
        const int framesStart = frames();
        wall_.start();
        QTimer::singleShot(static_cast<int>(seconds * 1000.0), this,
                           [this, cpuStart, framesStart, frames] {
                               printWindow({bench::cpuSeconds() - cpuStart,
                                            static_cast<double>(wall_.nsecsElapsed()) * 1e-9,
                                            frames() - framesStart});
                               QCoreApplication::quit();
                           });
    }

private:
    QElapsedTimer wall_;
};

// The bare reference window: clears and presents a frame at every tick of a 60 Hz timer.
class BareCanvas : public QOpenGLWidget {
public:
    BareCanvas() {
        connect(&ticks_, &QTimer::timeout, this, [this] { update(); });
        ticks_.setTimerType(Qt::PreciseTimer);
        ticks_.start(1000 / 60);
    }
    int frames = 0;

protected:
    void paintGL() override {
        QOpenGLFunctions* gl = context()->functions();
        gl->glClearColor(0.01F * static_cast<float>(frames % 50), 0.0F, 0.05F, 1.0F);
        gl->glClear(GL_COLOR_BUFFER_BIT);
        ++frames;
    }

private:
    QTimer ticks_;
};

QSize gWindowSize = MainWindow::kDefaultSize;

int runBare(int argc, char** argv) {
    prepareApplicationOpenGL();
    QApplication app(argc, argv);
    BareCanvas window;
    window.resize(gWindowSize);
    window.show();
    std::optional<WindowMeter> meter;
    // A second to settle before the window opens.
    QTimer::singleShot(1000, &app,
                       [&] { meter.emplace(gSeconds, [&window] { return window.frames; }); });
    return QApplication::exec();
}

// `canvasShown` false suspends the canvas: what the rest of the application costs meanwhile.
int runApplication(int argc, char** argv, bool playing, bool canvasShown = true) {
    prepareApplicationOpenGL();
    TessaluvineApp app(argc, argv);
    app.mainWindow().resize(gWindowSize);
    auto* canvas = app.mainWindow().findChild<VisualizerView*>(QStringLiteral("canvas"));
    auto* status = app.mainWindow().findChild<QLabel*>(QStringLiteral("statusMessage"));
    if (canvas == nullptr || status == nullptr) {
        std::fprintf(stderr, "no canvas or status line in the main window\n");
        return 1;
    }
    std::optional<WindowMeter> meter;
    QTimer poll;
    std::optional<std::size_t> reported;
    QObject::connect(&poll, &QTimer::timeout, canvas, [&] {
        // The program worker builds every written scene after the start; its CPU is no frame's.
        const VisualizerRenderer* renderer = canvas->renderer();
        const ProgramWorker* worker = renderer != nullptr ? renderer->programWorker() : nullptr;
        if (worker != nullptr && reported != worker->pending()) {
            reported = worker->pending();
            std::printf("building %zu\n", *reported);
            std::fflush(stdout);
        }
        if (status->text() != QStringLiteral("Soundtrack ready")) {
            return;
        }
        if (worker == nullptr || worker->pending() > 0) {
            return;
        }
        poll.stop();
        if (playing) {
            app.commands().run(AppCommand::playPause);
        }
        canvas->setSuspended(!canvasShown);
        // Two seconds for the scene's first frames and the song to start, then the window.
        QTimer::singleShot(2000, canvas, [&] {
            const qreal ratio = canvas->devicePixelRatioF();
            std::printf("canvas %ld %ld\n", std::lround(canvas->width() * ratio),
                        std::lround(canvas->height() * ratio));
            meter.emplace(gSeconds, [canvas] { return canvas->framesDrawn(); });
        });
    });
    poll.start(50);
    return app.run();
}

// A raster window of the window's size whose canvas-sized child shows a new picture at every tick
// of a 60 Hz timer: what presenting a canvas's frame costs without OpenGL composing the window
// (a canvas that read its frames back and painted them would present them so).
class RasterCanvas : public QWidget {
public:
    explicit RasterCanvas(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_OpaquePaintEvent);
        connect(&ticks_, &QTimer::timeout, this, [this] { update(); });
        ticks_.setTimerType(Qt::PreciseTimer);
        ticks_.start(1000 / 60);
    }
    int frames = 0;

protected:
    void paintEvent(QPaintEvent*) override {
        if (picture_.size() != size()) {
            picture_ = QImage(size(), QImage::Format_RGB32);
        }
        picture_.fill(QColor::fromRgb(3 * (frames % 80), 20, 90));
        QPainter(this).drawImage(0, 0, picture_);
        ++frames;
    }

private:
    QTimer ticks_;
    QImage picture_;
};

int runRaster(int argc, char** argv, QSize canvas) {
    QApplication app(argc, argv);
    QWidget window;
    window.resize(gWindowSize);
    auto* child = new RasterCanvas(&window);
    child->setGeometry(QRect(QPoint(0, 0), canvas));
    window.show();
    std::optional<WindowMeter> meter;
    QTimer::singleShot(1000, &app,
                       [&] { meter.emplace(gSeconds, [child] { return child->frames; }); });
    return QApplication::exec();
}

// The offscreen renderer drawing the default scene at the window size given (a canvas's pixel
// size), one frame after another, with moving audio.
int runOffscreen(int argc, char** argv, bool readBack) {
    prepareApplicationOpenGL();
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(gWindowSize.width()) *
                                     static_cast<std::size_t>(gWindowSize.height()) * 4);
    QApplication app(argc, argv);
    VisualizerRenderer renderer;
    if (renderer.prepareOffscreen(gWindowSize.width(), gWindowSize.height()) ||
        renderer.prepareScene(NativeEffects::defaultScene)) {
        std::fprintf(stderr, "the offscreen renderer cannot draw\n");
        return 1;
    }
    FrameInputs look;
    look.scene = NativeEffects::defaultScene;
    int frames = 0;
    const auto draw = [&] {
        AudioFeatures audio;
        const float beat = static_cast<float>(frames % 30) / 30.0F;
        audio.bands.fill(0.5F + 0.4F * beat);
        audio.pulse = 1.0F - beat;
        auto status = renderer.renderOffscreen(look, audio, frames / 60.0);
        if (!status && readBack) {
            status = renderer.readOffscreen(pixels, gWindowSize.width() * 4);
        }
        frames += status ? 0 : 1;
    };
    for (int warm = 0; warm < 10; ++warm) {
        draw();
    }
    const double cpuStart = bench::cpuSeconds();
    const int framesStart = frames;
    QElapsedTimer wall;
    wall.start();
    while (static_cast<double>(wall.nsecsElapsed()) * 1e-9 < gSeconds) {
        draw();
    }
    printWindow({bench::cpuSeconds() - cpuStart, static_cast<double>(wall.nsecsElapsed()) * 1e-9,
                 frames - framesStart});
    return 0;
}

struct Measured {
    Window window;
    QSize canvas;  // the live canvas's pixel size, when the child has one
};

// Waits for the child to end for as long as it shows progress: every line it prints (the
// program worker's count of scenes still to build) starts the wait anew, so only a child that
// says nothing for `quietMs` is given up. Returns what it printed; nothing when it failed.
std::optional<QByteArray> awaitChild(QProcess& child, int quietMs) {
    QByteArray output;
    QElapsedTimer quiet;
    quiet.start();
    while (child.state() != QProcess::NotRunning) {
        child.waitForFinished(500);
        const QByteArray more = child.readAllStandardOutput();
        if (!more.isEmpty()) {
            output += more;
            quiet.restart();
        } else if (quiet.elapsed() > quietMs) {
            child.kill();
            child.waitForFinished();
            std::fprintf(stderr, "the child made no progress for %d s\n", quietMs / 1000);
            return std::nullopt;
        }
    }
    output += child.readAllStandardOutput();
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
        return std::nullopt;
    }
    return output;
}

// `canvasPath` forces the live canvas's path ("opengl" or "readback"); without it the driver
// decides.
std::optional<Measured> measureAt(const char* mode, QSize size, QSize canvas = {},
                                  const char* canvasPath = nullptr);

std::optional<Window> measure(const char* mode) {
    const auto measured = measureAt(mode, MainWindow::kDefaultSize);
    return measured ? std::optional(measured->window) : std::nullopt;
}

std::optional<Measured> measureAt(const char* mode, QSize size, QSize canvas,
                                  const char* canvasPath) {
    QTemporaryDir home;
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A fresh user each time: no stored settings, looks or favorites; the default scene.
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    // Who has been through the onboarding: the editor and its canvas show at once.
    QDir().mkpath(home.filePath(QStringLiteral("config/Tessaluvine")));
    QFile settings(home.filePath(QStringLiteral("config/Tessaluvine/settings.json")));
    if (!settings.open(QIODevice::WriteOnly) ||
        settings.write(QByteArray("{\"") + TessaluvineOnboarding::completedKey + "\": true}\n") <
            0) {
        std::fprintf(stderr, "cannot write the run's settings\n");
        return std::nullopt;
    }
    settings.close();
    env.insert(QStringLiteral("TESS_AUDIO_OUTPUT"), QStringLiteral("null"));
    if (canvasPath != nullptr) {
        env.insert(QStringLiteral("TESSALUVINE_CANVAS"), QString::fromUtf8(canvasPath));
    }
    child.setProcessEnvironment(env);
    child.start(QString::fromLocal8Bit(gSelf),
                {QStringLiteral("--child"), QString::fromUtf8(mode), QString::number(gSeconds),
                 QString::number(size.width()), QString::number(size.height()),
                 QString::number(canvas.width()), QString::number(canvas.height())});
    // The measuring window itself is silent: it may take its seconds and two minutes more.
    const auto output = awaitChild(child, static_cast<int>((gSeconds + 120.0) * 1000.0));
    if (!output) {
        std::fprintf(stderr, "%s run failed: %s\n", mode, child.readAllStandardError().constData());
        return std::nullopt;
    }
    Measured measured;
    bool windowSeen = false;
    for (const QByteArray& line : output->split('\n')) {
        const auto parts = line.split(' ');
        if (parts.size() == 4 && parts[0] == "window") {
            measured.window = Window{parts[1].toDouble(), parts[2].toDouble(), parts[3].toInt()};
            windowSeen = true;
        } else if (parts.size() == 3 && parts[0] == "canvas") {
            measured.canvas = QSize(parts[1].toInt(), parts[2].toInt());
        }
    }
    if (!windowSeen) {
        std::fprintf(stderr, "%s run printed no measurement\n", mode);
        return std::nullopt;
    }
    return measured;
}

double cpuMsPerFrame(const Window& w) {
    return w.cpuSeconds * 1e3 / std::max(w.frames, 1);
}

// The live canvas on each of its paths against the offscreen renderer at the canvas's pixel
// size, and the bare window's cost of presenting a frame at the window's size.
void compareLiveAndOffscreen(QSize windowSize) {
    const auto live = measureAt("playing", windowSize, {}, "opengl");
    const auto readBackLive = measureAt("playing", windowSize, {}, "readback");
    if (!live || live->canvas.isEmpty() || !readBackLive) {
        std::fprintf(stderr, "no live measurement at %dx%d\n", windowSize.width(),
                     windowSize.height());
        return;
    }
    const auto offscreen = measureAt("offscreen", live->canvas);
    const auto readBack = measureAt("readback", live->canvas);
    const auto bare = measureAt("bare", windowSize);
    const auto raster = measureAt("raster", windowSize, live->canvas);
    if (!offscreen || !readBack || !bare || !raster) {
        return;
    }
    const double l = cpuMsPerFrame(live->window);
    const double o = cpuMsPerFrame(offscreen->window);
    const double b = cpuMsPerFrame(bare->window);
    std::printf(
        "window %dx%d, canvas %dx%d px: offscreen %.1f ms CPU per frame (the reference)\n"
        "  live through a QOpenGLWidget: %.1f ms (%.1f fps), %.2f x offscreen; a bare "
        "QOpenGLWidget window of the window's size %.1f ms per presented frame (%.1f fps), the "
        "rest %.1f ms\n",
        windowSize.width(), windowSize.height(), live->canvas.width(), live->canvas.height(), o, l,
        live->window.frames / live->window.wallSeconds, l / o, b,
        bare->window.frames / bare->window.wallSeconds, l - o - b);
    const double rl = cpuMsPerFrame(readBackLive->window);
    std::printf(
        "  live painting read-back frames: %.1f ms (%.1f fps), %.2f x offscreen "
        "(target <= 1.3 x)\n",
        rl, readBackLive->window.frames / readBackLive->window.wallSeconds, rl / o);
    if (const auto rest = measureAt("suspended", windowSize, {}, "readback")) {
        // The song plays, analysed and shown around the canvas, while the canvas draws nothing.
        const double restCores = rest->window.cpuSeconds / rest->window.wallSeconds;
        const double perFrame =
            restCores * 1e3 * readBackLive->window.wallSeconds / readBackLive->window.frames;
        std::printf(
            "  the rest of the application playing with the canvas suspended: %.2f cores, "
            "%.1f ms per live frame at its rate; the canvas's own share %.1f ms, %.2f x "
            "offscreen\n",
            restCores, perFrame, rl - perFrame, (rl - perFrame) / o);
    }
    const double r = cpuMsPerFrame(readBack->window);
    const double p = cpuMsPerFrame(raster->window);
    std::printf(
        "  its parts: offscreen with the frame read back %.1f ms, a raster window presenting a "
        "canvas-sized picture %.1f ms: together %.2f x offscreen\n",
        r, p, (r + p) / o);
    std::fflush(stdout);
}

// Process CPU seconds over the window (reported as the benchmark's time), frames per second and
// cores in use as counters.
void reportWindow(benchmark::State& state, const char* mode, bool perFrame) {
    for (auto _ : state) {
        const auto window = measure(mode);
        if (!window) {
            state.SkipWithError("the child process failed");
            return;
        }
        const double frames = std::max(window->frames, 1);
        state.SetIterationTime(perFrame ? window->wallSeconds / frames : window->cpuSeconds);
        state.counters["fps"] = window->frames / window->wallSeconds;
        state.counters["cores"] = window->cpuSeconds / window->wallSeconds;
        state.counters["cpu_ms_per_frame"] = window->cpuSeconds * 1e3 / frames;
    }
}

void BM_CanvasCpuPaused(benchmark::State& state) {
    reportWindow(state, "paused", false);
}
void BM_CanvasCpuPlaying(benchmark::State& state) {
    reportWindow(state, "playing", false);
}
void BM_FrameTimePlaying(benchmark::State& state) {
    reportWindow(state, "playing", true);
}
void BM_FrameTimeBareWindow(benchmark::State& state) {
    reportWindow(state, "bare", true);
}

BENCHMARK(BM_CanvasCpuPaused)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CanvasCpuPlaying)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameTimePlaying)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameTimeBareWindow)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    gSelf = argv[0];
    if (argc >= 4 && std::strcmp(argv[1], "--child") == 0) {
        gSeconds = std::atof(argv[3]);
        if (argc >= 6) {
            gWindowSize = QSize(std::atoi(argv[4]), std::atoi(argv[5]));
        }
        const std::string mode = argv[2];
        int childArgc = 1;
        if (mode == "offscreen" || mode == "readback") {
            return runOffscreen(childArgc, argv, mode == "readback");
        }
        if (mode == "raster" && argc >= 8) {
            return runRaster(childArgc, argv, QSize(std::atoi(argv[6]), std::atoi(argv[7])));
        }
        if (mode == "bare") {
            return runBare(childArgc, argv);
        }
        return runApplication(childArgc, argv, mode != "paused", mode != "suspended");
    }
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--seconds") == 0) {
            gSeconds = std::atof(argv[i + 1]);
        }
    }
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter({
        {"BM_CanvasCpuPaused/iterations:1/manual_time",
         "BM_CanvasCpuPlaying/iterations:1/manual_time",
         "process CPU paused against playing, target at most 0.1 x"},
        {"BM_FrameTimePlaying/iterations:1/manual_time",
         "BM_FrameTimeBareWindow/iterations:1/manual_time",
         "time per drawn frame playing against a bare window's"},
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    for (const QSize size : {QSize(1920, 1059), QSize(1080, 762)}) {
        compareLiveAndOffscreen(size);
    }
    return 0;
}
