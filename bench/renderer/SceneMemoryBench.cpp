// The memory a returning start keeps while the user steps through the visualizers, and what a
// switch costs. Each start runs the application window in a child process with its own settings
// and cache folders and sets its shader caches up as the application does. A first start fills the
// caches (every scene's program binary and the driver's cache); then two returning starts, each on
// its own copy of those caches, show 150 native scenes one after the other, in the same order,
// each for half a second after its first frame and the program worker's builds:
//
//   bounded     the application as it is: the programs it has drawn with stay live up to a bound;
//   reference   every program drawn with stays live, as before the bound.
//
// Measured in each returning start:
//
//   memory       resident memory after the first 20 scenes and after all 150 (target: after 150 at
//                most 1.25 x after 20);
//   new scene    from choosing a scene not shown before to its first drawn frame (target: as quick
//                as the reference);
//   switch back  from choosing one of the last 8 scenes shown to its first drawn frame (target:
//                as quick as the reference);
//   evicted      the same for the first 8 scenes shown, whose programs the bound has let go by then
//                (built again from the stored binary when chosen).
//
// Run the release build under a display:
//
//   LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1920x1080x24"
//   build/release/bin/scene_memory_bench

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QOpenGLContext>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "ChildFigures.h"
#include "OnboardingDone.h"
#include "ProcessUsage.h"
#include "RatioReporter.h"
#include "app/views/MainWindow.h"
#include "app/views/TessaluvineApp.h"
#include "renderer/FrameMemory.h"
#include "renderer/ProgramWorker.h"
#include "renderer/SceneCatalogue.h"
#include "renderer/ShaderAssets.h"
#include "renderer/ShaderCachePolicy.h"
#include "renderer/VisualizerRenderer.h"
#include "renderer/views/VisualizerView.h"
#include "visuals/NativeEffects.h"
#include "visuals/RenderState.h"

namespace {

using namespace tess;

const char* gSelf = nullptr;
constexpr int kScenes = 150;
constexpr int kFirstScenes = 20;
constexpr int kSwitchBackScenes = 8;
constexpr int kSwitchBackRounds = 3;
constexpr qint64 kLookMs = 500;

void print(const char* key, double value) {
    std::printf("%s %.6f\n", key, value);
    std::fflush(stdout);
}

double residentMb() {
    return static_cast<double>(bench::procStatusBytes("VmRSS:")) / 1048576.0;
}

// Native and spatial scenes (a program each), in a fixed random order.
std::vector<int> sceneOrder() {
    std::vector<int> scenes;
    for (const int scene : NativeEffects::activeIDs()) {
        const auto entry = visualsCatalogue().nativeScene(scene);
        const bool native = entry && entry->kind == SceneKind::shader && entry->file;
        const bool spatial = entry && entry->kind == SceneKind::spatial;
        if ((native || spatial) && entry->shader) {
            scenes.push_back(scene);
        }
    }
    std::mt19937 random(20261216);
    std::shuffle(scenes.begin(), scenes.end(), random);
    scenes.resize(std::min<std::size_t>(scenes.size(), kScenes));
    return scenes;
}

std::shared_ptr<ShaderAssets> groupAssets() {
    QOpenGLContext* global = QOpenGLContext::globalShareContext();
    const auto folder = shaderFolder();
    if (global == nullptr || !folder) {
        return nullptr;
    }
    return ShaderAssetCache::find(global->shareGroup(), *folder);
}

// Steps the canvas through scenes, one at a time: each step chooses a scene, waits for its first
// drawn frame and then for the program worker to be idle.
class Stepper : public QObject {
public:
    struct Step {
        int scene = 0;
        std::function<void(double ms)> drawn;  // the time from choosing to the first frame
    };

    Stepper(VisualizerView& canvas, std::function<void()> done)
        : canvas_(canvas), done_(std::move(done)) {
        connect(&poll_, &QTimer::timeout, this, [this] { tick(); });
    }

    void run(std::vector<Step> steps) {
        steps_ = std::move(steps);
        next_ = 0;
        begin();
        poll_.start(2);
    }

private:
    ProgramWorker* worker() const {
        VisualizerRenderer* renderer = canvas_.renderer();
        return renderer != nullptr ? renderer->programWorker() : nullptr;
    }

    void begin() {
        if (next_ == steps_.size()) {
            poll_.stop();
            // Later, from the event loop: what comes next may replace this stepper.
            QTimer::singleShot(0, &canvas_, done_);
            return;
        }
        framesBefore_ = canvas_.framesDrawn();
        drawnSeen_ = false;
        clock_.start();
        canvas_.state()->setScene(steps_[next_].scene);
    }

    void tick() {
        if (next_ >= steps_.size()) {
            return;
        }
        if (!drawnSeen_ && canvas_.framesDrawn() > framesBefore_) {
            drawnSeen_ = true;
            steps_[next_].drawn(static_cast<double>(clock_.nsecsElapsed()) * 1e-6);
        }
        if (!drawnSeen_ || worker() == nullptr || worker()->pending() > 0) {
            settled_.invalidate();
            return;
        }
        // A user looks at a scene for a while: the worker's clean-up after its builds is done
        // before the next switch.
        if (!settled_.isValid()) {
            settled_.start();
        }
        if (settled_.elapsed() >= kLookMs) {
            settled_.invalidate();
            ++next_;
            begin();
        }
    }

    VisualizerView& canvas_;
    std::function<void()> done_;
    QTimer poll_;
    QElapsedTimer clock_;
    QElapsedTimer settled_;
    std::vector<Step> steps_;
    std::size_t next_ = 0;
    int framesBefore_ = 0;
    bool drawnSeen_ = false;
};

double mean(const std::vector<double>& values) {
    double sum = 0.0;
    for (const double value : values) {
        sum += value;
    }
    return values.empty() ? 0.0 : sum / static_cast<double>(values.size());
}

// mode: "fill" (a first start that builds every program, then ends), "bounded" or "reference".
int runApplication(int argc, char** argv, const std::string& mode) {
    ShaderCachePolicy::applyAtStart();
    prepareApplicationOpenGL();
    TessaluvineApp app(argc, argv);
    auto* canvas = app.mainWindow().findChild<VisualizerView*>(QStringLiteral("canvas"));
    if (canvas == nullptr) {
        std::fprintf(stderr, "no canvas in the main window\n");
        return 1;
    }
    const std::vector<int> order = sceneOrder();
    std::vector<double> newScene;
    std::vector<double> switchBack;
    std::vector<double> evicted;
    const auto record = [](std::vector<double>& into) {
        return [&into](double ms) { into.push_back(ms); };
    };
    std::unique_ptr<Stepper> stepper;
    const auto finish = [&] {
        print("new_scene_ms", mean(newScene));
        print("switch_back_ms", mean(switchBack));
        print("evicted_switch_ms", mean(evicted));
        print("peak_rss_mb", static_cast<double>(bench::procStatusBytes("VmHWM:")) / 1048576.0);
        QCoreApplication::quit();
    };
    const auto switchBacks = [&] {
        std::vector<Stepper::Step> steps;
        for (int round = 0; round < kSwitchBackRounds; ++round) {
            for (int i = 0; i < kSwitchBackScenes; ++i) {
                steps.push_back({order[order.size() - kSwitchBackScenes + i], record(switchBack)});
            }
        }
        // The first scenes shown, last: each of them pushes out one of the recent ones.
        for (int i = 0; i < kSwitchBackScenes; ++i) {
            steps.push_back({order[i], record(evicted)});
        }
        return steps;
    };
    const auto stepRest = [&] {
        print("rss_after_20_mb", residentMb());
        std::vector<Stepper::Step> steps;
        for (std::size_t i = kFirstScenes; i < order.size(); ++i) {
            steps.push_back({order[i], record(newScene)});
        }
        stepper = std::make_unique<Stepper>(*canvas, [&] {
            print("rss_after_150_mb", residentMb());
            print("scenes", static_cast<double>(order.size()));
            stepper = std::make_unique<Stepper>(*canvas, finish);
            stepper->run(switchBacks());
        });
        stepper->run(std::move(steps));
    };
    bool started = false;
    bool limited = false;
    QTimer poll;
    QElapsedTimer quiet;
    QObject::connect(&poll, &QTimer::timeout, canvas, [&] {
        if (mode == "reference" && !limited) {
            if (const auto assets = groupAssets()) {
                // Before the bound: every program drawn with stays live.
                assets->drawn =
                    RecentlyUsed<NativeProgramJob>(std::numeric_limits<std::size_t>::max());
                limited = true;
            }
        }
        VisualizerRenderer* renderer = canvas->renderer();
        ProgramWorker* worker = renderer != nullptr ? renderer->programWorker() : nullptr;
        const bool prewarmed =
            worker != nullptr && canvas->framesDrawn() >= 1 && worker->pending() == 0;
        if (!prewarmed) {
            quiet.invalidate();
            return;
        }
        if (mode == "fill") {
            print("programs_linked", worker->linkedCount());
            QCoreApplication::quit();
            return;
        }
        if (!quiet.isValid()) {
            quiet.start();
        }
        if (started || quiet.elapsed() < 2000 || (mode == "reference" && !limited)) {
            return;
        }
        started = true;
        poll.stop();
        print("programs_loaded", worker->loadedCount());
        print("idle_rss_mb", residentMb());
        std::vector<Stepper::Step> steps;
        for (int i = 0; i < kFirstScenes; ++i) {
            steps.push_back({order[static_cast<std::size_t>(i)], record(newScene)});
        }
        stepper = std::make_unique<Stepper>(*canvas, stepRest);
        stepper->run(std::move(steps));
    });
    poll.start(20);
    return app.run();
}

using Figures = bench::ChildFigures;

// Runs a child in `home`; its figures, none when it failed.
std::optional<Figures> runChild(const char* mode, const QString& home) {
    QProcess child;
    child.setProcessEnvironment(bench::childEnvironment(home));
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QString::fromLocal8Bit(gSelf),
                {QStringLiteral("--child"), QString::fromUtf8(mode)});
    if (!child.waitForFinished(60 * 60 * 1000) || child.exitCode() != 0) {
        std::fprintf(stderr, "%s run failed\n", mode);
        return std::nullopt;
    }
    return bench::figuresPrinted(child.readAllStandardOutput());
}

// A returning start's figures, with the ratio of its memory after all scenes to after the first.
std::optional<Figures> runReturning(const char* mode, const QString& home) {
    auto figures = runChild(mode, home);
    if (!figures || !figures->contains("rss_after_150_mb") ||
        !figures->contains("rss_after_20_mb")) {
        std::fprintf(stderr, "%s run printed no memory figures\n", mode);
        return std::nullopt;
    }
    (*figures)["rss_150_over_20"] =
        figures->at("rss_after_150_mb") / figures->at("rss_after_20_mb");
    return figures;
}

struct Runs {
    std::optional<Figures> bounded;
    std::optional<Figures> reference;
};

const Runs& runs() {
    static const Runs all = [] {
        Runs r;
        QTemporaryDir home;
        if (!markOnboardingDone(home.path() + QStringLiteral("/config/Tessaluvine")) ||
            !runChild("fill", home.path())) {
            std::fprintf(stderr, "the first start failed\n");
            return r;
        }
        // Each returning start on its own copy of the first start's caches, so that neither
        // finds what the other added.
        QTemporaryDir copy;
        std::error_code error;
        std::filesystem::copy(
            home.path().toStdString(), copy.path().toStdString(),
            std::filesystem::copy_options::recursive | std::filesystem::copy_options::copy_symlinks,
            error);
        if (error) {
            std::fprintf(stderr, "cannot copy the first start's caches: %s\n",
                         error.message().c_str());
            return r;
        }
        r.bounded = runReturning("bounded", home.path());
        r.reference = runReturning("reference", copy.path());
        return r;
    }();
    return all;
}

void report(benchmark::State& state, const std::optional<Figures>& figures, const char* timeKey,
            double scale) {
    for (auto _ : state) {
        if (!figures || !figures->contains(timeKey)) {
            state.SkipWithError("the child process failed");
            return;
        }
        state.SetIterationTime(figures->at(timeKey) * scale);
        for (const auto& [key, value] : *figures) {
            state.counters[key] = value;
        }
    }
}

// Memory figures go through the time column as seconds per megabyte.
void BM_MemoryAfter150Bounded(benchmark::State& state) {
    report(state, runs().bounded, "rss_after_150_mb", 1e-3);
}
void BM_MemoryAfter20Bounded(benchmark::State& state) {
    report(state, runs().bounded, "rss_after_20_mb", 1e-3);
}
void BM_MemoryAfter150Reference(benchmark::State& state) {
    report(state, runs().reference, "rss_after_150_mb", 1e-3);
}
void BM_MemoryAfter20Reference(benchmark::State& state) {
    report(state, runs().reference, "rss_after_20_mb", 1e-3);
}
void BM_SwitchBackBounded(benchmark::State& state) {
    report(state, runs().bounded, "switch_back_ms", 1e-3);
}
void BM_SwitchBackReference(benchmark::State& state) {
    report(state, runs().reference, "switch_back_ms", 1e-3);
}
void BM_EvictedSwitchBounded(benchmark::State& state) {
    report(state, runs().bounded, "evicted_switch_ms", 1e-3);
}
void BM_EvictedSwitchReference(benchmark::State& state) {
    report(state, runs().reference, "evicted_switch_ms", 1e-3);
}
void BM_NewSceneBounded(benchmark::State& state) {
    report(state, runs().bounded, "new_scene_ms", 1e-3);
}
void BM_NewSceneReference(benchmark::State& state) {
    report(state, runs().reference, "new_scene_ms", 1e-3);
}

#define TESS_CHILD_BENCH(name) \
    BENCHMARK(name)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond)

TESS_CHILD_BENCH(BM_MemoryAfter20Bounded);
TESS_CHILD_BENCH(BM_MemoryAfter150Bounded);
TESS_CHILD_BENCH(BM_MemoryAfter20Reference);
TESS_CHILD_BENCH(BM_MemoryAfter150Reference);
TESS_CHILD_BENCH(BM_SwitchBackBounded);
TESS_CHILD_BENCH(BM_SwitchBackReference);
TESS_CHILD_BENCH(BM_EvictedSwitchBounded);
TESS_CHILD_BENCH(BM_EvictedSwitchReference);
TESS_CHILD_BENCH(BM_NewSceneBounded);
TESS_CHILD_BENCH(BM_NewSceneReference);

std::string named(const char* benchmark) {
    return std::string(benchmark) + "/iterations:1/manual_time";
}

}  // namespace

int main(int argc, char** argv) {
    gSelf = argv[0];
    if (argc >= 3 && std::strcmp(argv[1], "--child") == 0) {
        int childArgc = 1;
        return runApplication(childArgc, argv, argv[2]);
    }
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter({
        {named("BM_MemoryAfter150Bounded"), named("BM_MemoryAfter20Bounded"),
         "resident memory after 150 scenes against after the first 20, target at most 1.25 x"},
        {named("BM_MemoryAfter150Reference"), named("BM_MemoryAfter20Reference"),
         "the same with every program drawn with kept live"},
        {named("BM_SwitchBackBounded"), named("BM_SwitchBackReference"),
         "a switch back to one of the last 8 scenes, target as quick (about 1 x)"},
        {named("BM_EvictedSwitchBounded"), named("BM_EvictedSwitchReference"),
         "a switch back to one of the first scenes shown, let go by the bound"},
        {named("BM_NewSceneBounded"), named("BM_NewSceneReference"),
         "the first frame of a scene not shown before, target as quick (about 1 x)"},
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
