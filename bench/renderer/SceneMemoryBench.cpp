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
// A third returning start steps through 150 MilkDrop presets of the pool the same way, each for
// a second and a half after its first frame, as a user choosing random visualizers does: its
// memory after 150 against after 20 (target: at most 1.25 x, as the native scenes' bound), next
// to the native scenes' ratio of the same run. Two more starts repeat the native and the preset
// runs with the allocator's free memory handed back after every step (what of the growth is
// freed memory the allocator keeps, not memory in use); each start also prints the allocator's
// memory in use after 20 and after 150.
//
// Run the release build under a display:
//
//   LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1920x1080x24"
//   build/release/bin/scene_memory_bench [--benchmark_filter=Presets]
//
// (each returning start runs when a benchmark first needs it: a filter runs only its own).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QOpenGLContext>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <malloc.h>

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
#include "library/ProjectMPresets.h"
#include "renderer/FrameMemory.h"
#include "renderer/ProgramWorker.h"
#include "renderer/SceneCatalogue.h"
#include "renderer/ShaderAssets.h"
#include "renderer/ShaderCachePolicy.h"
#include "renderer/VisualizerRenderer.h"
#include "renderer/views/VisualizerView.h"
#include "visuals/NativeEffects.h"
#include "visuals/RenderState.h"
#include "visuals/SceneId.h"

namespace {

using namespace tess;

const char* gSelf = nullptr;
constexpr int kScenes = 150;
constexpr int kFirstScenes = 20;
constexpr int kSwitchBackScenes = 8;
constexpr int kSwitchBackRounds = 3;
constexpr qint64 kLookMs = 500;
// A preset is watched longer: the user saw each for about a second and a half.
constexpr qint64 kPresetLookMs = 1500;

void print(const char* key, double value) {
    std::printf("%s %.6f\n", key, value);
    std::fflush(stdout);
}

double residentMb() {
    return static_cast<double>(bench::procStatusBytes("VmRSS:")) / 1048576.0;
}

// The allocator's memory handed out and not freed, over every arena.
double heapInUseMb() {
#if defined(__GLIBC__)
    return static_cast<double>(mallinfo2().uordblks) / 1048576.0;
#else
    return 0.0;
#endif
}

// The presets of the pool, in a fixed random order.
std::vector<int> presetOrder(const ProjectMPresets& library) {
    std::vector<int> presets;
    for (const int scene : library.eligibleScenes()) {
        if (SceneId(scene).isPreset()) {
            presets.push_back(scene);
        }
    }
    std::mt19937 random(20261217);
    std::shuffle(presets.begin(), presets.end(), random);
    presets.resize(std::min<std::size_t>(presets.size(), kScenes));
    return presets;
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

    // `lookMs` a scene stays after its first frame; `trim` hands the allocator's free memory
    // back after each step.
    Stepper(VisualizerView& canvas, std::function<void()> done, qint64 lookMs = kLookMs,
            bool trim = false)
        : canvas_(canvas), done_(std::move(done)), lookMs_(lookMs), trim_(trim) {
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
        if (settled_.elapsed() >= lookMs_) {
            settled_.invalidate();
            if (trim_) {
                returnFreedMemory();
            }
            ++next_;
            begin();
        }
    }

    VisualizerView& canvas_;
    std::function<void()> done_;
    const qint64 lookMs_;
    const bool trim_;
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

// mode: "fill" (a first start that builds every program, then ends), "bounded", "reference",
// "presets", or "bounded-trim" and "presets-trim" (the allocator's free memory handed back after
// every step; these end after the 150 scenes).
int runApplication(int argc, char** argv, const std::string& mode) {
    const bool presets = mode.starts_with("presets");
    const bool trim = mode.ends_with("-trim");
    const qint64 lookMs = presets ? kPresetLookMs : kLookMs;
    ShaderCachePolicy::applyAtStart();
    prepareApplicationOpenGL();
    TessaluvineApp app(argc, argv);
    auto* canvas = app.mainWindow().findChild<VisualizerView*>(QStringLiteral("canvas"));
    if (canvas == nullptr) {
        std::fprintf(stderr, "no canvas in the main window\n");
        return 1;
    }
    const std::vector<int> order = presets ? presetOrder(app.presets()) : sceneOrder();
    if (order.size() < static_cast<std::size_t>(kFirstScenes) + kSwitchBackScenes) {
        std::fprintf(stderr, "too few scenes to step through: %zu\n", order.size());
        return 1;
    }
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
        print("heap_in_use_after_20_mb", heapInUseMb());
        std::vector<Stepper::Step> steps;
        for (std::size_t i = kFirstScenes; i < order.size(); ++i) {
            steps.push_back({order[i], record(newScene)});
        }
        stepper = std::make_unique<Stepper>(
            *canvas,
            [&] {
                print("rss_after_150_mb", residentMb());
                print("heap_in_use_after_150_mb", heapInUseMb());
                print("scenes", static_cast<double>(order.size()));
                if (presets || trim) {
                    finish();
                    return;
                }
                stepper = std::make_unique<Stepper>(*canvas, finish);
                stepper->run(switchBacks());
            },
            lookMs, trim);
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
        stepper = std::make_unique<Stepper>(*canvas, stepRest, lookMs, trim);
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
    const double later = figures->contains("scenes") ? figures->at("scenes") - kFirstScenes : 0.0;
    (*figures)["rss_growth_per_scene_mb"] =
        later > 0 ? (figures->at("rss_after_150_mb") - figures->at("rss_after_20_mb")) / later
                  : 0.0;
    return figures;
}

// The first start's folders (settings and filled caches), made once; none when it failed.
const std::optional<QString>& filledHome() {
    static QTemporaryDir home;
    static const std::optional<QString> filled = []() -> std::optional<QString> {
        if (!markOnboardingDone(home.path() + QStringLiteral("/config/Tessaluvine")) ||
            !runChild("fill", home.path())) {
            std::fprintf(stderr, "the first start failed\n");
            return std::nullopt;
        }
        return home.path();
    }();
    return filled;
}

// A returning start of `mode`, run once on its own copy of the first start's folders, so that
// none finds what another added.
const std::optional<Figures>& returning(const std::string& mode) {
    static std::map<std::string, std::optional<Figures>> runs;
    if (const auto known = runs.find(mode); known != runs.end()) {
        return known->second;
    }
    std::optional<Figures>& figures = runs[mode];
    const auto& home = filledHome();
    if (!home) {
        return figures;
    }
    QTemporaryDir copy;
    std::error_code error;
    std::filesystem::copy(
        home->toStdString(), copy.path().toStdString(),
        std::filesystem::copy_options::recursive | std::filesystem::copy_options::copy_symlinks,
        error);
    if (error) {
        std::fprintf(stderr, "cannot copy the first start's caches: %s\n", error.message().c_str());
        return figures;
    }
    figures = runReturning(mode.c_str(), copy.path());
    return figures;
}

void report(benchmark::State& state, const std::optional<Figures>& figures, const char* timeKey,
            double scale) {
    for (auto _ : state) {
        if (!figures || !figures->contains(timeKey)) {
            state.SkipWithError("the child process failed");
            return;
        }
        // A figure may be nil or below (memory that shrank); the time column needs above.
        state.SetIterationTime(std::max(figures->at(timeKey) * scale, 1e-9));
        for (const auto& [key, value] : *figures) {
            state.counters[key] = value;
        }
    }
}

// Memory figures go through the time column as seconds per megabyte.
void BM_MemoryAfter150Bounded(benchmark::State& state) {
    report(state, returning("bounded"), "rss_after_150_mb", 1e-3);
}
void BM_MemoryAfter20Bounded(benchmark::State& state) {
    report(state, returning("bounded"), "rss_after_20_mb", 1e-3);
}
void BM_MemoryAfter150Reference(benchmark::State& state) {
    report(state, returning("reference"), "rss_after_150_mb", 1e-3);
}
void BM_MemoryAfter20Reference(benchmark::State& state) {
    report(state, returning("reference"), "rss_after_20_mb", 1e-3);
}
void BM_SwitchBackBounded(benchmark::State& state) {
    report(state, returning("bounded"), "switch_back_ms", 1e-3);
}
void BM_SwitchBackReference(benchmark::State& state) {
    report(state, returning("reference"), "switch_back_ms", 1e-3);
}
void BM_EvictedSwitchBounded(benchmark::State& state) {
    report(state, returning("bounded"), "evicted_switch_ms", 1e-3);
}
void BM_EvictedSwitchReference(benchmark::State& state) {
    report(state, returning("reference"), "evicted_switch_ms", 1e-3);
}
void BM_NewSceneBounded(benchmark::State& state) {
    report(state, returning("bounded"), "new_scene_ms", 1e-3);
}
void BM_NewSceneReference(benchmark::State& state) {
    report(state, returning("reference"), "new_scene_ms", 1e-3);
}

void BM_MemoryAfter150Presets(benchmark::State& state) {
    report(state, returning("presets"), "rss_after_150_mb", 1e-3);
}
void BM_MemoryAfter20Presets(benchmark::State& state) {
    report(state, returning("presets"), "rss_after_20_mb", 1e-3);
}
// Memory per new scene after the first 20, in the time column as seconds per megabyte.
void BM_GrowthPerPreset(benchmark::State& state) {
    report(state, returning("presets"), "rss_growth_per_scene_mb", 1e-3);
}
void BM_GrowthPerNativeScene(benchmark::State& state) {
    report(state, returning("bounded"), "rss_growth_per_scene_mb", 1e-3);
}
void BM_MemoryAfter150PresetsTrimmed(benchmark::State& state) {
    report(state, returning("presets-trim"), "rss_after_150_mb", 1e-3);
}
void BM_MemoryAfter20PresetsTrimmed(benchmark::State& state) {
    report(state, returning("presets-trim"), "rss_after_20_mb", 1e-3);
}
void BM_MemoryAfter150BoundedTrimmed(benchmark::State& state) {
    report(state, returning("bounded-trim"), "rss_after_150_mb", 1e-3);
}
void BM_MemoryAfter20BoundedTrimmed(benchmark::State& state) {
    report(state, returning("bounded-trim"), "rss_after_20_mb", 1e-3);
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
TESS_CHILD_BENCH(BM_MemoryAfter20Presets);
TESS_CHILD_BENCH(BM_MemoryAfter150Presets);
TESS_CHILD_BENCH(BM_GrowthPerPreset);
TESS_CHILD_BENCH(BM_GrowthPerNativeScene);
TESS_CHILD_BENCH(BM_MemoryAfter20PresetsTrimmed);
TESS_CHILD_BENCH(BM_MemoryAfter150PresetsTrimmed);
TESS_CHILD_BENCH(BM_MemoryAfter20BoundedTrimmed);
TESS_CHILD_BENCH(BM_MemoryAfter150BoundedTrimmed);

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
        {named("BM_MemoryAfter150Presets"), named("BM_MemoryAfter20Presets"),
         "resident memory after 150 presets against after the first 20, target at most 1.25 x"},
        {named("BM_GrowthPerPreset"), named("BM_GrowthPerNativeScene"),
         "memory kept per new preset against per new native scene"},
        {named("BM_MemoryAfter150PresetsTrimmed"), named("BM_MemoryAfter20PresetsTrimmed"),
         "presets with the allocator's free memory handed back after every step"},
        {named("BM_MemoryAfter150BoundedTrimmed"), named("BM_MemoryAfter20BoundedTrimmed"),
         "native scenes with the allocator's free memory handed back after every step"},
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
