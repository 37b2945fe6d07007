// Renderer benchmarks: offscreen frame rate per scene at 1280 × 720, CPU time per frame spent
// outside the GL driver, and the time from a scene change to its first frame with and without
// the pipeline prepared ahead. Run under Xvfb; figures are relative to the memcpy reference.
//
// The geometry scenes are compared with LED Corridor (101) in the same run: their frames at
// 640 × 360 (target: at least 0.8 x its frame rate, that is at most 1.25 x its time per frame;
// the counters show the frame rate, the process's CPU per frame (the rasteriser's threads too,
// the figure a busy machine does not disturb, compared after the frame times), the main
// thread's CPU per frame, driver included, and the time the main thread then waits for the
// rasteriser's threads), and
// the CPU the renderer itself spends on a geometry frame before handing it to the driver
// (target under 1 ms), against copying one 1280 × 720 frame.
//
//   LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1920x1080x24" bin/renderer_bench

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ProcessUsage.h"
#include "RatioReporter.h"
#include "SteadyBeat.h"
#include "renderer/CanvasGeometry.h"
#include "renderer/FrameMemory.h"
#include "renderer/NativeMotion.h"
#include "renderer/NativeUniforms.h"
#include "renderer/OffscreenGl.h"
#include "renderer/RenderStateInputs.h"
#include "renderer/SceneCatalogue.h"
#include "renderer/VisualizerRenderer.h"
#include "visuals/RenderState.h"
#include "visuals/VisualPreset.h"

namespace {

using namespace tess;
using bench::steadyBeatAt;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
const int kScenes[] = {101, 391, 10, 12, 22, 23, 24, 25, 26, 27,
                       28,  29,  15, 16, 17, 18, 19, 20, 21};

FrameInputs lookFor(int scene) {
    FrameInputs inputs;
    inputs.scene = scene;
    inputs.look = VisualPreset::defaults(scene);
    return inputs;
}

// Reference: copying one 1280 × 720 BGRA frame.
void BM_ReferenceFrameCopy(benchmark::State& state) {
    std::vector<char> from(kWidth * kHeight * 4, 1);
    std::vector<char> to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
    }
}
BENCHMARK(BM_ReferenceFrameCopy)->Unit(benchmark::kMicrosecond);

// What a native frame costs on the CPU before GL: snapshot, catalogue, motion, block packing.
void BM_NativeFrameCpu(benchmark::State& state) {
    RenderState renderState;
    renderState.audioPCM.assign(2048, 0.1F);
    const SceneCatalogue& catalogue = visualsCatalogue();
    NativeMotion motion;
    double t = 0.0;
    for (auto _ : state) {
        const FrameInputs inputs = frameInputs(renderState);
        const auto entry = catalogue.nativeScene(inputs.scene);
        NativeMotion::Frame frame;
        frame.scene = inputs.scene;
        frame.sourceTime = t += 1.0 / 60.0;
        const NativeTimes times = motion.advance(frame);
        const auto block =
            packNativeBlock(nativeBlock(inputs, catalogue.paletteStops(inputs.look.palette), kWidth,
                                        kHeight, times, entry->expansion));
        benchmark::DoNotOptimize(block.data());
    }
}
BENCHMARK(BM_NativeFrameCpu);

// What a geometry frame costs the renderer before the driver: the builder's mesh, its normals,
// the tiles, for triangles the chunks each tile draws, and for points the back-to-front order of
// every copy. Counters: the mesh's vertices and triangles, the tiles, and the triangles the tiles
// draw in all once those wholly beyond the view are left out.
void BM_GeometryFrameCpu(benchmark::State& state) {
    const int scene = static_cast<int>(state.range(0));
    const SceneCatalogue& catalogue = visualsCatalogue();
    const GeometryTraits traits = catalogue.nativeScene(scene)->geometry;
    FrameInputs inputs = lookFor(scene);
    inputs.audio.emplace().swell = 0.5F;
    CanvasFrameBuilder builder;
    float t = 1.0F;
    for (auto _ : state) {
        t += 1.0F / 60.0F;
        const SourceMesh mesh = catalogue.geometry(scene, t, builderSpectrum(inputs),
                                                   builderIntensity(inputs), inputs.look.palette);
        const CanvasFrame& frame = builder.build(mesh, traits, inputs, t, kWidth, kHeight);
        benchmark::DoNotOptimize(frame.vertices.data());
        state.counters["verts"] = static_cast<double>(frame.vertices.size());
        state.counters["tris"] = static_cast<double>(frame.indices.size() / 3);
        state.counters["tiles"] = static_cast<double>(frame.tiles.size());
        state.counters["drawn_tris"] = static_cast<double>(frame.drawnTriangles());
    }
}
BENCHMARK(BM_GeometryFrameCpu)->DenseRange(15, 21)->Unit(benchmark::kMicrosecond);

// The renderer's own share of that, on a mesh already built: normals, tiles and point order.
void BM_GeometryPlacementCpu(benchmark::State& state) {
    const int scene = static_cast<int>(state.range(0));
    const GeometryTraits traits = visualsCatalogue().nativeScene(scene)->geometry;
    FrameInputs inputs = lookFor(scene);
    inputs.audio.emplace().swell = 0.5F;
    const SourceMesh mesh = visualsCatalogue().geometry(
        scene, 1.0F, builderSpectrum(inputs), builderIntensity(inputs), inputs.look.palette);
    CanvasFrameBuilder builder;
    float t = 1.0F;
    for (auto _ : state) {
        t += 1.0F / 60.0F;
        const CanvasFrame& frame = builder.build(mesh, traits, inputs, t, kWidth, kHeight);
        benchmark::DoNotOptimize(frame.vertices.data());
    }
}
BENCHMARK(BM_GeometryPlacementCpu)->DenseRange(15, 21)->Unit(benchmark::kMicrosecond);

double threadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

std::unique_ptr<VisualizerRenderer>& smallRenderer() {
    static std::unique_ptr<VisualizerRenderer> renderer = [] {
        auto r = std::make_unique<VisualizerRenderer>();
        if (const auto error = r->prepareOffscreen(640, 360)) {
            std::fprintf(stderr, "renderer: %s\n", error->text.c_str());
        }
        return r;
    }();
    return renderer;
}

// Offscreen frames at 640 × 360, waited for, of the geometry scenes and of LED Corridor.
void BM_SmallFrame(benchmark::State& state) {
    const int scene = static_cast<int>(state.range(0));
    auto& renderer = smallRenderer();
    renderer->prepareScene(scene);
    const FrameInputs inputs = lookFor(scene);
    double t = 10.0;
    renderer->renderOffscreen(inputs, steadyBeatAt(t), t);
    const double cpuStart = threadCpuSeconds();
    const double processCpuStart = bench::cpuSeconds();
    const auto wallStart = std::chrono::steady_clock::now();
    for (auto _ : state) {
        t += 1.0 / 60.0;
        if (const auto error = renderer->renderOffscreen(inputs, steadyBeatAt(t), t)) {
            state.SkipWithError(error->text.c_str());
            break;
        }
    }
    const double frames =
        static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    const double mainMs = (threadCpuSeconds() - cpuStart) * 1e3 / frames;
    const double wallMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wallStart)
            .count() /
        frames;
    state.counters["cpu_ms"] = (bench::cpuSeconds() - processCpuStart) * 1e3 / frames;
    state.counters["main_cpu_ms"] = mainMs;
    // The part of a frame the main thread only waits for: the rasteriser's threads at work after
    // the triangles were handed over. No speed-up of the triangle setup can take a frame below it.
    state.counters["waited_ms"] = std::max(wallMs - mainMs, 0.0);
}
BENCHMARK(BM_SmallFrame)
    ->Arg(101)
    ->DenseRange(15, 21)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

std::unique_ptr<VisualizerRenderer>& sharedRenderer() {
    static std::unique_ptr<VisualizerRenderer> renderer = [] {
        auto r = std::make_unique<VisualizerRenderer>();
        if (const auto error = r->prepareOffscreen(kWidth, kHeight)) {
            std::fprintf(stderr, "renderer: %s\n", error->text.c_str());
        }
        return r;
    }();
    return renderer;
}

// Offscreen frames at 1280 × 720 including the wait for the GPU (no read-back).
void BM_OffscreenFrame(benchmark::State& state) {
    const int scene = static_cast<int>(state.range(0));
    auto& renderer = sharedRenderer();
    renderer->prepareScene(scene);
    const FrameInputs inputs = lookFor(scene);
    double t = 10.0;
    for (auto _ : state) {
        t += 1.0 / 60.0;
        if (const auto error = renderer->renderOffscreen(inputs, steadyBeatAt(t), t)) {
            state.SkipWithError(error->text.c_str());
            break;
        }
    }
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
void sceneArguments(benchmark::internal::Benchmark* b) {
    for (int scene : kScenes) {
        b->Arg(scene);
    }
}
BENCHMARK(BM_OffscreenFrame)->Apply(sceneArguments)->Unit(benchmark::kMillisecond)->UseRealTime();

// Read-back of a finished frame for the video encoder.
void BM_OffscreenReadBack(benchmark::State& state) {
    auto& renderer = sharedRenderer();
    std::vector<std::uint8_t> frame(static_cast<std::size_t>(kWidth) * kHeight * 4);
    renderer->renderOffscreen(lookFor(101), steadyBeatAt(1.0), 1.0);
    for (auto _ : state) {
        renderer->readOffscreen(frame, kWidth * 4);
        benchmark::DoNotOptimize(frame.data());
    }
}
BENCHMARK(BM_OffscreenReadBack)->Unit(benchmark::kMillisecond)->UseRealTime();

// From a scene change to the first finished frame of the new scene. Each iteration starts a
// fresh share group (so nothing is compiled for it yet) and draws scene 101 first; then the new
// scene is either prepared ahead (argument 1) or built on demand by its first frame (0).
void BM_SceneChangeToFirstFrame(benchmark::State& state) {
    const bool preparedAhead = state.range(0) == 1;
    const int next = 391;
    for (auto _ : state) {
        state.PauseTiming();
        auto renderer = std::make_unique<VisualizerRenderer>();
        renderer->prepareOffscreen(kWidth, kHeight);
        renderer->renderOffscreen(lookFor(101), steadyBeatAt(1.0), 1.0);
        if (preparedAhead) {
            renderer->prepareScene(next);
        }
        state.ResumeTiming();
        renderer->renderOffscreen(lookFor(next), steadyBeatAt(1.0), 1.0 + 1.0 / 60.0);
        state.PauseTiming();
        renderer.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SceneChangeToFirstFrame)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    retainFreedFrameMemory();  // as the application does
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    std::vector<bench::RatioReporter::Ratio> ratios;
    for (int scene = 15; scene <= 21; ++scene) {
        const std::string s = std::to_string(scene);
        ratios.push_back({"BM_SmallFrame/" + s + "/real_time", "BM_SmallFrame/101/real_time",
                          "640 x 360 frame against LED Corridor's, target at most 1.25 x"});
    }
    for (int scene = 15; scene <= 21; ++scene) {
        const std::string s = std::to_string(scene);
        ratios.push_back({"BM_GeometryFrameCpu/" + s, "BM_ReferenceFrameCopy",
                          "renderer CPU per frame, target under 1 ms"});
    }
    std::vector<bench::RatioReporter::CounterRatio> cpuRatios;
    for (int scene = 15; scene <= 21; ++scene) {
        cpuRatios.push_back({"BM_SmallFrame/" + std::to_string(scene) + "/real_time",
                             "BM_SmallFrame/101/real_time", "cpu_ms",
                             "640 x 360 frame's process CPU against LED Corridor's"});
    }
    bench::RatioReporter reporter(std::move(ratios), std::move(cpuRatios));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    sharedRenderer().reset();
    smallRenderer().reset();
    benchmark::Shutdown();
    return 0;
}
