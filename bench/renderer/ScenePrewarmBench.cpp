// Starting the application as a returning user (onboarding done, built-in song, nothing touched)
// while every written scene's program is built in the background. Each start runs in a child
// process with its own settings and cache folders and sets its shader caches up as the
// application does; the second start reuses the first one's caches (the program binaries and the
// driver's own shader cache). A reference returning start has the same caches, but the driver
// keeps its cache where it would on its own (the first start's copied there). Measured in the
// child:
//
//   first frame      from starting the process to the canvas's first drawn scene frame, against a
//                    bare QOpenGLWidget window of the same size and format (target at most 1.5 x);
//   GUI CPU          CPU time of the main thread in the first 20 s (target at most 3 s);
//   stalls           the longest gap between ticks of a 5 ms timer on the main thread, during the
//                    first 20 s and during 50 random visualizer switches (target at most 50 ms);
//                    three of the first ten switches go to geometry scenes, and the longest stall
//                    of a switch after one is printed on its own (target at most 80 ms);
//   idle memory      resident memory once every program is built (target at most 400 MB);
//   peak memory      the process's peak resident memory (VmHWM) once every program is built
//                    (first start: target at most 600 MB);
//   prewarm          wall time and process CPU until every program is built, second start
//                    against the first and against the reference returning start (target at
//                    most 2 x).
//
// Run the release build under a display:
//
//   LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1920x1080x24"
//   build/release/bin/scene_prewarm_bench

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QOpenGLWidget>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "ChildFigures.h"
#include "ProcessUsage.h"
#include "RatioReporter.h"
#include "app/views/MainWindow.h"
#include "app/views/TessaluvineApp.h"
#include "renderer/DriverShaderCache.h"
#include "renderer/ProgramWorker.h"
#include "renderer/ShaderCachePolicy.h"
#include "renderer/VisualizerRenderer.h"
#include "renderer/views/VisualizerView.h"
#include "visuals/NativeEffects.h"
#include "visuals/RenderState.h"

namespace {

using namespace tess;
using Clock = std::chrono::steady_clock;

const char* gSelf = nullptr;
constexpr double kCpuWindowSeconds = 20.0;
constexpr int kSwitches = 50;

long long nowNanos() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
        .count();
}

double threadCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void print(const char* key, double value) {
    std::printf("%s %.6f\n", key, value);
    std::fflush(stdout);
}

// The longest gap between ticks of a fast timer on the main thread, per named window.
class StallMeter : public QObject {
public:
    StallMeter() {
        ticks_.setTimerType(Qt::PreciseTimer);
        connect(&ticks_, &QTimer::timeout, this, [this] {
            const qint64 now = clock_.nsecsElapsed();
            if (last_ >= 0) {
                worst_ = std::max(worst_, now - last_);
                if (now - last_ > 50'000'000) {
                    std::fprintf(stderr, "stall of %.0f ms at %.2f s\n",
                                 static_cast<double>(now - last_) * 1e-6,
                                 static_cast<double>(now) * 1e-9);
                }
            }
            last_ = now;
        });
        clock_.start();
        ticks_.start(5);
    }
    double peekWorst() const { return static_cast<double>(worst_) * 1e-6; }
    // The longest gap since the last call, in milliseconds.
    double takeWorst() {
        const double worst = static_cast<double>(worst_) * 1e-6;
        worst_ = 0;
        return worst;
    }

private:
    QTimer ticks_;
    QElapsedTimer clock_;
    qint64 last_ = -1;
    qint64 worst_ = 0;
};

// Entries of the driver's shader cache, wherever this process has it: a switch that adds one had
// the driver compile on the main thread, whatever the machine's load made its stall.
int driverCacheEntries() {
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString driverFolder = env.value(QString::fromLatin1(DriverShaderCache::kFolderVariable),
                                           env.value(QStringLiteral("XDG_CACHE_HOME")));
    const QString folder =
        driverFolder + QLatin1Char('/') + QString::fromLatin1(DriverShaderCache::kLayoutFolder);
    int count = 0;
    QDirIterator files(folder, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString name = QFileInfo(files.next()).fileName();
        count += name != QStringLiteral("index") && !name.endsWith(QStringLiteral(".tmp")) ? 1 : 0;
    }
    return count;
}

bool isGeometry(int scene) {
    const auto geometry = NativeEffects::geometryScenes();
    return std::find(geometry.begin(), geometry.end(), scene) != geometry.end();
}

// The scenes of the switches: random active scenes, with geometry scenes (a different one each
// time) at the second, fifth and ninth switch, so that most switches follow one.
std::vector<int> switchOrder() {
    std::mt19937 random(20260101);
    std::vector<int> scenes;
    std::vector<int> geometry;
    for (const int scene : NativeEffects::activeIDs()) {
        (isGeometry(scene) ? geometry : scenes).push_back(scene);
    }
    std::shuffle(geometry.begin(), geometry.end(), random);
    std::vector<int> order;
    std::size_t nextGeometry = 0;
    for (int i = 0; i < kSwitches; ++i) {
        const bool early = i == 1 || i == 4 || i == 8;
        order.push_back(early && !geometry.empty() ? geometry[nextGeometry++ % geometry.size()]
                                                   : scenes[random() % scenes.size()]);
    }
    return order;
}

int runBare(int argc, char** argv) {
    prepareApplicationOpenGL();
    QApplication app(argc, argv);
    QOpenGLWidget window;
    window.resize(MainWindow::kDefaultSize);
    QObject::connect(&window, &QOpenGLWidget::frameSwapped, &app, [] {
        print("first_frame_ns", static_cast<double>(nowNanos()));
        QCoreApplication::quit();
    });
    window.show();
    return QApplication::exec();
}

// `ownPolicy`: the shader caches set up as the application's entry does; without it, the driver
// keeps its cache where it would on its own.
int runApplication(int argc, char** argv, bool ownPolicy) {
    const QElapsedTimer started = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    if (ownPolicy) {
        ShaderCachePolicy::applyAtStart();
    }
    prepareApplicationOpenGL();
    TessaluvineApp app(argc, argv);
    auto* canvas = app.mainWindow().findChild<VisualizerView*>(QStringLiteral("canvas"));
    if (canvas == nullptr) {
        std::fprintf(stderr, "no canvas in the main window\n");
        return 1;
    }
    StallMeter stalls;
    bool framed = false;
    bool cpuTaken = false;
    std::optional<qint64> prewarmedAt;
    int switches = 0;
    double worstSwitch = 0.0;
    double worstAfterGeometry = 0.0;  // switches to other scenes once a geometry scene showed
    double worstIntoGeometry = 0.0;
    bool geometryShown = false;
    int compiledAfterGeometry = 0;  // driver cache entries those switches added
    int cacheEntries = 0;
    const std::vector<int> order = switchOrder();
    QTimer poll;
    QTimer switcher;
    QObject::connect(&switcher, &QTimer::timeout, canvas, [&] {
        // The stall since the last switch is that switch's.
        const double stall = stalls.takeWorst();
        const int entries = driverCacheEntries();
        const int added = entries - cacheEntries;
        cacheEntries = entries;
        if (switches > 0) {
            const int shown = canvas->state()->scene();
            const bool geometry = isGeometry(shown);
            // What each switch cost, for a closer look (stderr).
            std::fprintf(stderr, "switch to %d%s: longest stall %.1f ms, %d driver cache entries\n",
                         shown, geometry ? " (geometry)" : "", stall, added);
            worstSwitch = std::max(worstSwitch, stall);
            if (geometry) {
                worstIntoGeometry = std::max(worstIntoGeometry, stall);
            } else if (geometryShown) {
                worstAfterGeometry = std::max(worstAfterGeometry, stall);
                compiledAfterGeometry += added;
            }
            geometryShown = geometryShown || geometry;
        }
        if (switches == kSwitches) {
            switcher.stop();
            print("stall_switch_ms", worstSwitch);
            print("stall_after_geometry_ms", worstAfterGeometry);
            print("stall_into_geometry_ms", worstIntoGeometry);
            print("cache_entries_after_geometry", compiledAfterGeometry);
            QCoreApplication::quit();
            return;
        }
        canvas->state()->setScene(order[static_cast<std::size_t>(switches)]);
        ++switches;
    });
    QObject::connect(&poll, &QTimer::timeout, canvas, [&] {
        const double elapsed = static_cast<double>(started.nsecsElapsed()) * 1e-9;
        if (!framed && canvas->framesDrawn() >= 1) {
            framed = true;
            print("first_frame_ns", static_cast<double>(nowNanos()));
        }
        VisualizerRenderer* renderer = canvas->renderer();
        ProgramWorker* worker = renderer != nullptr ? renderer->programWorker() : nullptr;
        if (!prewarmedAt && worker != nullptr && framed && worker->pending() == 0) {
            prewarmedAt = started.elapsed();
            print("prewarm_seconds", elapsed);
            print("prewarm_process_cpu", bench::cpuSeconds());
            print("programs_linked", worker->linkedCount());
            print("programs_loaded", worker->loadedCount());
            print("peak_rss_mb", static_cast<double>(bench::procStatusBytes("VmHWM:")) / 1048576.0);
        }
        if (!cpuTaken && elapsed >= kCpuWindowSeconds) {
            cpuTaken = true;
            print("gui_cpu_20s", threadCpuSeconds());
            print("stall_start_ms", stalls.takeWorst());
        }
        // Idle: every program built, the first 20 s over, and three quiet seconds.
        if (cpuTaken && prewarmedAt && !switcher.isActive() && switches == 0 &&
            started.elapsed() > *prewarmedAt + 3000) {
            print("idle_rss_mb", static_cast<double>(bench::procStatusBytes("VmRSS:")) / 1048576.0);
            stalls.takeWorst();
            switcher.start(250);
        }
    });
    poll.start(20);
    return app.run();
}

using Figures = bench::ChildFigures;

std::optional<Figures> runChild(const char* mode, const QString& home) {
    QProcess child;
    QProcessEnvironment env = bench::childEnvironment(home);
    if (std::strcmp(mode, "app") != 0) {
        // The driver's own choice, in this run's cache folder: a bare window's and the
        // reference's.
        env.remove(QString::fromLatin1(DriverShaderCache::kFolderVariable));
    }
    child.setProcessEnvironment(env);
    // What each switch cost goes to our error stream, for a closer look.
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const long long spawned = nowNanos();
    child.start(QString::fromLocal8Bit(gSelf),
                {QStringLiteral("--child"), QString::fromUtf8(mode)});
    if (!child.waitForFinished(30 * 60 * 1000) || child.exitCode() != 0) {
        std::fprintf(stderr, "%s run failed\n", mode);
        return std::nullopt;
    }
    Figures figures = bench::figuresPrinted(child.readAllStandardOutput());
    if (!figures.contains("first_frame_ns")) {
        std::fprintf(stderr, "%s run printed no first frame\n", mode);
        return std::nullopt;
    }
    figures["first_frame_s"] = (figures["first_frame_ns"] - static_cast<double>(spawned)) * 1e-9;
    return figures;
}

// A returning user's settings: the onboarding is done.
void markOnboardingDone(const QString& home) {
    QDir().mkpath(home + QStringLiteral("/config/Tessaluvine"));
    QFile settings(home + QStringLiteral("/config/Tessaluvine/settings.json"));
    settings.open(QIODevice::WriteOnly);
    settings.write(R"({"Tessaluvine.onboarding.completed.v1": true})");
}

// The caches the first start left in `home`, for a start whose driver keeps its cache where it
// would on its own: the program binaries as they are, the driver's cache at its own place.
bool copyForTheDriversOwnPlace(const QString& home, const QString& reference) {
    namespace fs = std::filesystem;
    const fs::path from = fs::path(home.toStdString()) / "cache";
    const fs::path to = fs::path(reference.toStdString()) / "cache";
    std::error_code error;
    fs::create_directories(to / "Tessaluvine", error);
    fs::copy(from / "Tessaluvine" / "programs", to / "Tessaluvine" / "programs",
             fs::copy_options::recursive, error);
    if (error) {
        return false;
    }
    fs::copy(from / "Tessaluvine" / "driver" / DriverShaderCache::kLayoutFolder,
             to / DriverShaderCache::kLayoutFolder, fs::copy_options::recursive, error);
    return !error;
}

struct Runs {
    std::optional<Figures> bare;
    std::optional<Figures> first;
    std::optional<Figures> second;
    std::optional<Figures> reference;  // returning, the driver's cache at its own place
};

const Runs& runs() {
    static const Runs all = [] {
        Runs r;
        QTemporaryDir bareHome;
        r.bare = runChild("bare", bareHome.path());
        QTemporaryDir home;
        markOnboardingDone(home.path());
        r.first = runChild("app", home.path());
        QTemporaryDir referenceHome;
        markOnboardingDone(referenceHome.path());
        if (!copyForTheDriversOwnPlace(home.path(), referenceHome.path())) {
            std::fprintf(stderr, "cannot copy the first start's caches\n");
        }
        r.second = runChild("app", home.path());
        r.reference = runChild("reference", referenceHome.path());
        return r;
    }();
    return all;
}

void report(benchmark::State& state, const std::optional<Figures>& figures, const char* timeKey) {
    for (auto _ : state) {
        if (!figures || !figures->contains(timeKey)) {
            state.SkipWithError("the child process failed");
            return;
        }
        state.SetIterationTime(figures->at(timeKey));
        for (const auto& [key, value] : *figures) {
            if (key != "first_frame_ns") {
                state.counters[key] = value;
            }
        }
    }
}

void BM_FirstFrameBareWindow(benchmark::State& state) {
    report(state, runs().bare, "first_frame_s");
}
void BM_FirstFrameFirstStart(benchmark::State& state) {
    report(state, runs().first, "first_frame_s");
}
void BM_GuiCpu20sFirstStart(benchmark::State& state) {
    report(state, runs().first, "gui_cpu_20s");
}
void BM_PrewarmCpuFirstStart(benchmark::State& state) {
    report(state, runs().first, "prewarm_process_cpu");
}
void BM_PrewarmCpuSecondStart(benchmark::State& state) {
    report(state, runs().second, "prewarm_process_cpu");
}
void BM_PrewarmWallFirstStart(benchmark::State& state) {
    report(state, runs().first, "prewarm_seconds");
}
void BM_PrewarmWallSecondStart(benchmark::State& state) {
    report(state, runs().second, "prewarm_seconds");
}
void BM_FirstFrameSecondStart(benchmark::State& state) {
    report(state, runs().second, "first_frame_s");
}
void BM_PrewarmCpuReferenceReturning(benchmark::State& state) {
    report(state, runs().reference, "prewarm_process_cpu");
}
void BM_FirstFrameReferenceReturning(benchmark::State& state) {
    report(state, runs().reference, "first_frame_s");
}

BENCHMARK(BM_FirstFrameBareWindow)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstFrameFirstStart)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GuiCpu20sFirstStart)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrewarmCpuFirstStart)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrewarmCpuSecondStart)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrewarmWallFirstStart)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrewarmWallSecondStart)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstFrameSecondStart)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrewarmCpuReferenceReturning)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstFrameReferenceReturning)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    gSelf = argv[0];
    if (argc >= 3 && std::strcmp(argv[1], "--child") == 0) {
        int childArgc = 1;
        if (std::strcmp(argv[2], "bare") == 0) {
            return runBare(childArgc, argv);
        }
        return runApplication(childArgc, argv, std::strcmp(argv[2], "app") == 0);
    }
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter({
        {"BM_FirstFrameFirstStart/iterations:1/manual_time",
         "BM_FirstFrameBareWindow/iterations:1/manual_time",
         "start to the first canvas frame against a bare window's, target at most 1.5 x"},
        {"BM_FirstFrameSecondStart/iterations:1/manual_time",
         "BM_FirstFrameBareWindow/iterations:1/manual_time",
         "the same with the caches of the first start, target at most 0.3 x"},
        {"BM_FirstFrameReferenceReturning/iterations:1/manual_time",
         "BM_FirstFrameBareWindow/iterations:1/manual_time",
         "the same, the driver's cache at its own place"},
        {"BM_PrewarmCpuSecondStart/iterations:1/manual_time",
         "BM_PrewarmCpuFirstStart/iterations:1/manual_time",
         "process CPU until every program is built, second start against the first"},
        {"BM_PrewarmCpuSecondStart/iterations:1/manual_time",
         "BM_PrewarmCpuReferenceReturning/iterations:1/manual_time",
         "the same, against a returning start with the driver's cache at its own place, target "
         "at most 2 x"},
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
