// Native scene frame rates: every written scene of the catalogue at 640 × 360 and 1280 × 720,
// offscreen with its default look and a steady beat, then a summary per shader file and size
// (median, slowest three, fastest three). A frame includes the wait for the GPU, not the read-back.
// The spatial scenes are timed too, as one more file. The reference is copying one frame's pixels
// in the same run; when LED Corridor (the default scene) ran at a size, the summary also gives
// each file's median and slowest three as a cost against it (its frame rate over theirs).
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

#include "SteadyBeat.h"
#include "renderer/FrameMemory.h"
#include "renderer/RenderStateInputs.h"
#include "renderer/RendererStrings.h"
#include "renderer/VisualizerRenderer.h"
#include "visuals/NativeEffects.h"
#include "visuals/VisualPreset.h"

namespace {

using namespace tess;
using bench::steadyBeatAt;

struct Size {
    int width;
    int height;
};
constexpr Size kSizes[] = {{640, 360}, {1280, 720}};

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

// The frame rate of the latest run of each scene and size, by file and size, for the summary.
using Rates = std::map<std::string, std::map<int, double>>;
Rates& rates() {
    static Rates all;
    return all;
}

void BM_ReferenceFrameCopy(benchmark::State& state) {
    std::vector<char> from(1280 * 720 * 4, 1);
    std::vector<char> to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
    }
}
BENCHMARK(BM_ReferenceFrameCopy);

std::string sizeName(const Size& size) {
    return std::to_string(size.width) + "x" + std::to_string(size.height);
}

void nativeScene(benchmark::State& state, int scene, Size size, const std::string& file) {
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
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        t += 1.0 / 60.0;
        if (const auto error = renderer.renderOffscreen(inputs, steadyBeatAt(t), t)) {
            state.SkipWithError(error->text.c_str());
            return;
        }
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    const double fps = static_cast<double>(state.iterations()) / std::max(elapsed.count(), 1e-9);
    state.counters["fps"] = fps;
    rates()[file + " " + sizeName(size)][scene] = fps;
}

constexpr std::string_view kSpatialFile = "SpatialVisuals.glsl";
constexpr std::string_view kReferenceFile = "NativeTunnels.glsl";

void registerScene(int scene, const Size& size, const std::string& file) {
    const std::string name = "NativeScene/" + file.substr(0, file.find('.')) + "/" +
                             std::to_string(scene) + "/" + sizeName(size);
    benchmark::RegisterBenchmark(name.c_str(), nativeScene, scene, size, file)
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

std::string listed(const std::vector<std::pair<double, int>>& rows) {
    std::string text;
    for (const auto& [fps, scene] : rows) {
        char item[48];
        std::snprintf(item, sizeof item, "%s%d %.1f", text.empty() ? "" : ", ", scene, fps);
        text += item;
    }
    return text;
}

// The scenes' costs against the reference scene: its frame rate over each one's.
std::string listedCosts(const std::vector<std::pair<double, int>>& rows, double reference) {
    std::string text;
    for (const auto& [fps, scene] : rows) {
        char item[48];
        std::snprintf(item, sizeof item, "%s%d %.2fx", text.empty() ? "" : ", ", scene,
                      reference / std::max(fps, 1e-9));
        text += item;
    }
    return text;
}

// LED Corridor's frame rate at the size of a summary group, when it ran.
std::optional<double> referenceRate(const std::string& group) {
    const std::string size = group.substr(group.rfind(' ') + 1);
    const auto found = rates().find(std::string(kReferenceFile) + " " + size);
    if (found == rates().end()) {
        return std::nullopt;
    }
    const auto scene = found->second.find(NativeEffects::defaultScene);
    if (scene == found->second.end()) {
        return std::nullopt;
    }
    return scene->second;
}

void printSummary() {
    for (const auto& [group, scenes] : rates()) {
        std::vector<std::pair<double, int>> rows;
        for (const auto& [scene, fps] : scenes) {
            rows.emplace_back(fps, scene);
        }
        std::sort(rows.begin(), rows.end());
        const std::size_t n = rows.size();
        const double median =
            n % 2 == 1 ? rows[n / 2].first : 0.5 * (rows[n / 2 - 1].first + rows[n / 2].first);
        const std::size_t k = std::min<std::size_t>(3, n);
        const std::vector<std::pair<double, int>> slowest(rows.begin(), rows.begin() + k);
        const std::vector<std::pair<double, int>> fastest(rows.rbegin(), rows.rbegin() + k);
        std::printf("%s: %zu scenes, median %.1f fps; slowest %s; fastest %s\n", group.c_str(), n,
                    median, listed(slowest).c_str(), listed(fastest).c_str());
        if (const auto reference = referenceRate(group)) {
            std::printf("%s against LED Corridor (%.1f fps): median %.2fx; slowest %s\n",
                        group.c_str(), *reference, *reference / std::max(median, 1e-9),
                        listedCosts(slowest, *reference).c_str());
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    retainFreedFrameMemory();  // as the application does
    QGuiApplication app(argc, argv);
    registerScenes();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    printSummary();
    sharedRenderer().reset();
    benchmark::Shutdown();
    return 0;
}
