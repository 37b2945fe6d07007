// The live canvas as a new user meets it: the application at its default 1440 × 940 window with
// the built-in song loaded and LED Corridor on the canvas. Each measurement starts the application
// afresh in a child process, waits until the song is ready and then, over a fixed window of time,
// counts the process's CPU time and the frames the canvas drew:
//
//   paused   the song loaded and not playing (a paused song fixes the picture);
//   playing  the song playing;
//   empty    the reference: a bare QOpenGLWidget window of the same size and format asked for
//            a frame 60 times a second, which shows what presenting frames costs here.
//
// Ratios printed at the end: the paused CPU against the playing CPU (target at most 0.1 x), and
// the playing canvas's time per frame against the bare window's (its frame rate relative to what
// the display path allows on this machine). Run the release build under a display:
//
//   LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1920x1080x24"
//   build/release/bin/live_canvas_bench [--seconds N]

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QOpenGLFunctions>
#include <QOpenGLWidget>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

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
#include "renderer/views/VisualizerView.h"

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

int runBare(int argc, char** argv) {
    prepareApplicationOpenGL();
    QApplication app(argc, argv);
    BareCanvas window;
    window.resize(MainWindow::kDefaultSize);
    window.show();
    std::optional<WindowMeter> meter;
    // A second to settle before the window opens.
    QTimer::singleShot(1000, &app,
                       [&] { meter.emplace(gSeconds, [&window] { return window.frames; }); });
    return QApplication::exec();
}

int runApplication(int argc, char** argv, bool playing) {
    prepareApplicationOpenGL();
    TessaluvineApp app(argc, argv);
    auto* canvas = app.mainWindow().findChild<VisualizerView*>(QStringLiteral("canvas"));
    auto* status = app.mainWindow().findChild<QLabel*>(QStringLiteral("statusMessage"));
    if (canvas == nullptr || status == nullptr) {
        std::fprintf(stderr, "no canvas or status line in the main window\n");
        return 1;
    }
    std::optional<WindowMeter> meter;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, canvas, [&] {
        if (status->text() != QStringLiteral("Soundtrack ready")) {
            return;
        }
        poll.stop();
        if (playing) {
            app.commands().run(AppCommand::playPause);
        }
        // Two seconds for the scene's first frames and the song to start, then the window.
        QTimer::singleShot(2000, canvas, [&] {
            meter.emplace(gSeconds, [canvas] { return canvas->framesDrawn(); });
        });
    });
    poll.start(50);
    return app.run();
}

std::optional<Window> measure(const char* mode) {
    QTemporaryDir home;
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A fresh user each time: no stored settings, looks or favorites; the default scene.
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("TESS_AUDIO_OUTPUT"), QStringLiteral("null"));
    child.setProcessEnvironment(env);
    child.start(QString::fromLocal8Bit(gSelf),
                {QStringLiteral("--child"), QString::fromUtf8(mode), QString::number(gSeconds)});
    if (!child.waitForFinished(static_cast<int>((gSeconds + 120.0) * 1000.0)) ||
        child.exitCode() != 0) {
        std::fprintf(stderr, "%s run failed: %s\n", mode, child.readAllStandardError().constData());
        return std::nullopt;
    }
    for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
        const auto parts = line.split(' ');
        if (parts.size() == 4 && parts[0] == "window") {
            return Window{parts[1].toDouble(), parts[2].toDouble(), parts[3].toInt()};
        }
    }
    std::fprintf(stderr, "%s run printed no measurement\n", mode);
    return std::nullopt;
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
        const std::string mode = argv[2];
        int childArgc = 1;
        return mode == "bare" ? runBare(childArgc, argv)
                              : runApplication(childArgc, argv, mode == "playing");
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
    return 0;
}
