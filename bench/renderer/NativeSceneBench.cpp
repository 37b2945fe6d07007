// Native scene frame rates: every written scene of the catalogue at 640 × 360 and 1280 × 720,
// offscreen with its default look and a steady beat, then a summary per shader file and size
// (median, slowest three, fastest three). A frame includes the wait for the GPU, not the read-back.
// The spatial scenes are timed too, as one more file. The reference is copying one frame's pixels
// in the same run; the summary also gives each file's median and costliest three against LED
// Corridor (the default scene; measured at the end when the filter left it out), and every coaster
// variant against the scene it rides through. The targets: no scene above about 3× LED Corridor,
// no coaster above 1.3× its source. A cost is the CPU time of the whole process per frame (the
// software driver's threads included), which other work on the machine disturbs far less than the
// frame rate. With --benchmark_repetitions=N (best with
// --benchmark_enable_random_interleaving=true) each figure is the median of a scene's runs.
//
//   LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a bin/native_scene_bench [--benchmark_filter=NativeTunnels]
//   ... --benchmark_filter='NativeScene/(NativeFlow|SpatialVisuals)/|/101/640x360'  # with its
//   reference

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ProcessUsage.h"
#include "SteadyBeat.h"
#include "renderer/FrameMemory.h"
#include "renderer/RenderStateInputs.h"
#include "renderer/RendererStrings.h"
#include "renderer/VisualizerRenderer.h"
#include "visuals/NativeEffects.h"
#include "visuals/VisualPreset.h"

namespace {

using namespace tess;
using bench::cpuSeconds;
using bench::steadyBeatAt;

struct Size {
    int width;
    int height;
};
constexpr Size kSizes[] = {{640, 360}, {1280, 720}};

constexpr std::string_view kSpatialFile = "SpatialVisuals.glsl";
constexpr std::string_view kReferenceFile = "NativeTunnels.glsl";

// One renderer for every run, its target resized when the size changes; dropped before the
// application ends (it holds GL objects of its own context).
std::unique_ptr<VisualizerRenderer>& sharedRenderer() {
    static std::unique_ptr<VisualizerRenderer> renderer = std::make_unique<VisualizerRenderer>();
    return renderer;
}

VisualizerRenderer& rendererFor(const Size& size) {
    static int width = 0;
    VisualizerRenderer& renderer = *sharedRenderer();
    if (width != size.width) {
        width = size.width;
        if (const auto error = renderer.prepareOffscreen(size.width, size.height)) {
            std::fprintf(stderr, "renderer: %s\n", error->text.c_str());
        }
    }
    return renderer;
}

std::string sizeName(const Size& size) {
    return std::to_string(size.width) + "x" + std::to_string(size.height);
}

// What the runs of a scene at a size measured, one entry per repetition.
struct Runs {
    std::vector<double> fps;
    std::vector<double> cpuPerFrame;  // seconds
};

// The runs of each scene by file and size ("NativeTunnels.glsl 640x360"), for the summary.
using Rates = std::map<std::string, std::map<int, Runs>>;
Rates& rates() {
    static Rates all;
    return all;
}

// The scene and the summary group of each registered scene benchmark, by its name.
struct SceneRun {
    int scene;
    std::string group;
};
std::map<std::string, SceneRun>& sceneRuns() {
    static std::map<std::string, SceneRun> all;
    return all;
}

// The console report, and the measured runs of each scene kept for the summary (not the runs
// that only size the iteration count, nor the aggregates of repetitions).
class SceneReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const auto scene = sceneRuns().find(run.run_name.function_name);
            if (run.run_type != Run::RT_Iteration || run.error_occurred ||
                scene == sceneRuns().end() || !run.counters.contains("fps") ||
                !run.counters.contains("cpu_ms")) {
                continue;
            }
            Runs& measured = rates()[scene->second.group][scene->second.scene];
            measured.fps.push_back(run.counters.at("fps").value);
            measured.cpuPerFrame.push_back(run.counters.at("cpu_ms").value / 1e3);
        }
    }
};

void BM_ReferenceFrameCopy(benchmark::State& state) {
    std::vector<char> from(1280 * 720 * 4, 1);
    std::vector<char> to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
    }
}
BENCHMARK(BM_ReferenceFrameCopy);

void nativeScene(benchmark::State& state, int scene, Size size) {
    VisualizerRenderer& renderer = rendererFor(size);
    FrameInputs inputs;
    inputs.scene = scene;
    inputs.look = VisualPreset::defaults(scene);
    if (const auto error = renderer.prepareScene(scene)) {
        state.SkipWithError(error->text.c_str());
        return;
    }
    double t = 10.0;
    // One frame before the clock starts: a software driver compiles a program's code on its first
    // draw, which is no part of the frame rate.
    if (const auto error = renderer.renderOffscreen(inputs, steadyBeatAt(t), t)) {
        state.SkipWithError(error->text.c_str());
        return;
    }
    const double cpuStart = cpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        t += 1.0 / 60.0;
        if (const auto error = renderer.renderOffscreen(inputs, steadyBeatAt(t), t)) {
            state.SkipWithError(error->text.c_str());
            return;
        }
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    const double frames = std::max(static_cast<double>(state.iterations()), 1.0);
    state.counters["fps"] = frames / std::max(elapsed.count(), 1e-9);
    state.counters["cpu_ms"] = (cpuSeconds() - cpuStart) / frames * 1e3;
}

void registerScene(int scene, const Size& size, const std::string& file) {
    const std::string name = "NativeScene/" + file.substr(0, file.find('.')) + "/" +
                             std::to_string(scene) + "/" + sizeName(size);
    sceneRuns()[name] = {scene, file + " " + sizeName(size)};
    benchmark::RegisterBenchmark(name.c_str(), nativeScene, scene, size)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}

void registerScenes() {
    for (const Size& size : kSizes) {
        for (const int scene : NativeEffects::activeIDs()) {
            const auto effect = NativeEffects::effect(scene);
            if (!effect || !effect->shader || !effect->file) {
                continue;
            }
            registerScene(scene, size, std::string(*effect->file));
        }
        for (const int scene : NativeEffects::spatialScenes()) {
            registerScene(scene, size, std::string(kSpatialFile));
        }
    }
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    if (n == 0) {
        return 0.0;
    }
    return n % 2 == 1 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

// LED Corridor's CPU time per frame at a size: from the run when it ran, else measured now over a
// second's worth of frames after one to warm up; none when it cannot be drawn.
std::optional<double> referenceCost(const Size& size) {
    const auto group = rates().find(std::string(kReferenceFile) + " " + sizeName(size));
    if (group != rates().end()) {
        if (const auto it = group->second.find(NativeEffects::defaultScene);
            it != group->second.end()) {
            return median(it->second.cpuPerFrame);
        }
    }
    VisualizerRenderer& renderer = rendererFor(size);
    FrameInputs inputs;
    inputs.scene = NativeEffects::defaultScene;
    inputs.look = VisualPreset::defaults(NativeEffects::defaultScene);
    double t = 10.0;
    if (renderer.prepareScene(NativeEffects::defaultScene) ||
        renderer.renderOffscreen(inputs, steadyBeatAt(t), t)) {
        return std::nullopt;
    }
    int frames = 0;
    const double cpuStart = cpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    std::chrono::duration<double> elapsed{};
    while (frames < 10 || elapsed.count() < 1.0) {
        t += 1.0 / 60.0;
        if (renderer.renderOffscreen(inputs, steadyBeatAt(t), t)) {
            return std::nullopt;
        }
        ++frames;
        elapsed = std::chrono::steady_clock::now() - start;
    }
    return (cpuSeconds() - cpuStart) / frames;
}

std::string listed(const std::vector<std::pair<double, int>>& rows) {
    std::string text;
    for (const auto& [fps, scene] : rows) {
        char item[48];
        std::snprintf(item, sizeof item, "%s%d %.1f", text.empty() ? "" : ", ", scene, fps);
        text += item;
    }
    return text;
}

// Scenes' costs against a reference cost: "124 5.40x".
std::string listedCosts(const std::vector<std::pair<double, int>>& rows, double reference) {
    std::string text;
    for (const auto& [cost, scene] : rows) {
        char item[48];
        std::snprintf(item, sizeof item, "%s%d %.2fx", text.empty() ? "" : ", ", scene,
                      cost / std::max(reference, 1e-12));
        text += item;
    }
    return text;
}

// Each coaster variant of a group against its source when both ran: "391/101 1.12x".
std::string coasterCosts(const std::map<int, double>& costs) {
    std::string text;
    const auto sources = NativeEffects::coasterSources();
    for (const auto& [scene, cost] : costs) {
        const int k = scene - NativeEffects::firstCoaster;
        if (k < 0 || k >= static_cast<int>(sources.size())) {
            continue;
        }
        const auto source = costs.find(sources[static_cast<std::size_t>(k)]);
        if (source == costs.end()) {
            continue;
        }
        char item[48];
        std::snprintf(item, sizeof item, "%s%d/%d %.2fx", text.empty() ? "" : ", ", scene,
                      source->first, cost / std::max(source->second, 1e-12));
        text += item;
    }
    return text;
}

void printSummary() {
    // The reference of each size some scene ran at.
    std::map<std::string, std::optional<double>> references;
    for (const auto& [group, runs] : rates()) {
        for (const Size& size : kSizes) {
            const std::string name = sizeName(size);
            if (group.ends_with(" " + name) && !references.contains(name)) {
                references[name] = referenceCost(size);
            }
        }
    }
    for (const auto& [group, runs] : rates()) {
        std::vector<std::pair<double, int>> rows;   // fps, scene: slowest first
        std::vector<std::pair<double, int>> costs;  // cpu per frame, scene: costliest first
        std::map<int, double> costOf;
        std::vector<double> allRates;
        std::vector<double> allCosts;
        for (const auto& [scene, run] : runs) {
            rows.emplace_back(median(run.fps), scene);
            costs.emplace_back(median(run.cpuPerFrame), scene);
            costOf[scene] = costs.back().first;
            allRates.push_back(rows.back().first);
            allCosts.push_back(costs.back().first);
        }
        std::sort(rows.begin(), rows.end());
        std::sort(costs.rbegin(), costs.rend());
        const std::size_t k = std::min<std::size_t>(3, rows.size());
        const std::vector<std::pair<double, int>> slowest(rows.begin(), rows.begin() + k);
        const std::vector<std::pair<double, int>> fastest(rows.rbegin(), rows.rbegin() + k);
        std::printf("%s: %zu scenes, median %.1f fps; slowest %s; fastest %s\n", group.c_str(),
                    rows.size(), median(allRates), listed(slowest).c_str(),
                    listed(fastest).c_str());
        const auto reference = references[group.substr(group.rfind(' ') + 1)];
        if (reference && *reference > 0.0) {
            const std::vector<std::pair<double, int>> costliest(costs.begin(), costs.begin() + k);
            std::printf(
                "%s against LED Corridor (%.1f ms CPU a frame): median %.2fx; costliest %s\n",
                group.c_str(), *reference * 1e3, median(allCosts) / *reference,
                listedCosts(costliest, *reference).c_str());
        }
        const std::string coasters = coasterCosts(costOf);
        if (!coasters.empty()) {
            std::printf("%s coasters against their sources: %s\n", group.c_str(), coasters.c_str());
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    retainFreedFrameMemory();  // as the application does
    QGuiApplication app(argc, argv);
    registerScenes();
    benchmark::Initialize(&argc, argv);
    SceneReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printSummary();
    sharedRenderer().reset();
    benchmark::Shutdown();
    return 0;
}
