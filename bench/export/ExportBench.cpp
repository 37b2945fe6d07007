// Export benchmarks. The whole export (analysis, frames, encoding, soundtrack, move) runs with
// the encoder on its own thread; its cost per frame is set against its parts, rendering alone
// (features, frame, read-back) and encoding alone of the same frames in the same run, and against
// rendering alone. The x264 presets are timed on rendered 1080p frames against the render speed
// of a set of scenes, which is how the export's preset was chosen. Memory: the export's peak
// resident memory, from a high-water mark reset when it starts, beside the memory in use at its
// start.
//
// The main figures are the process's CPU time (every thread's: the driver's, the encoder's),
// which other programs on a shared machine do not change; the frame rates by the wall clock are
// printed beside them and swing with the machine's load.
//
//   LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a bin/export_bench [--benchmark_filter=...]
//   TESS_EXPORT_BENCH_SECONDS=20 (default) sets the length of the song excerpt;
//   TESS_EXPORT_BENCH_THREADS=n sets the encoder's threads (default: the export's own choice).

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "ProcessUsage.h"
#include "WavExcerpt.h"
#include "app/PresetDrawing.h"
#include "audio/AudioDecoder.h"
#include "audio/SoundtrackAnalyzer.h"
#include "export/Bt709Converter.h"
#include "export/ExportRenderer.h"
#include "export/H264Writer.h"
#include "export/SocialExportController.h"
#include "library/PresetCatalogue.h"
#include "platform/MainLoop.h"
#include "platform/Paths.h"
#include "platform/Resources.h"
#include "platform/SettingsStore.h"
#include "renderer/views/VisualizerView.h"
#include "visuals/NativeEffects.h"
#include "visuals/RenderState.h"

namespace {

using namespace tess;
namespace fs = std::filesystem;

constexpr int kLedCorridor = 101;
// The first MilkDrop preset of the library.
constexpr int kFirstPreset = NativeEffects::count;

// The bundled presets, drawn as the application draws them.
const PresetCatalogue& presets() {
    static const PresetCatalogue catalogue({std::nullopt, PresetCatalogue::kMissingRoot});
    return catalogue;
}

std::unique_ptr<ExportRenderer> makeRenderer() {
    return makeVisualizerExportRenderer(presetDrawing(presets()));
}

// The encoder's threads: TESS_EXPORT_BENCH_THREADS, else the export's own choice (0).
int encoderThreads() {
    const char* text = std::getenv("TESS_EXPORT_BENCH_THREADS");
    return text != nullptr ? std::max(0, std::atoi(text)) : 0;
}

double excerptSeconds() {
    const char* text = std::getenv("TESS_EXPORT_BENCH_SECONDS");
    return text != nullptr ? std::max(1.0, std::atof(text)) : 20.0;
}

fs::path benchFolder() {
    static const fs::path folder = [] {
        const fs::path made =
            fs::temp_directory_path() / ("export-bench-" + std::to_string(::getpid()));
        fs::create_directories(made);
        return made;
    }();
    return folder;
}

// The first seconds of the built-in song as a 16-bit WAV file.
const fs::path& songExcerpt() {
    static const fs::path file = [] {
        const fs::path out = benchFolder() / "excerpt.wav";
        const auto song = Resources::find("Audio/Tessaluvine.mp3");
        auto decoded = AudioDecoder::decode(song.value_or(fs::path("Tessaluvine.mp3")));
        if (!decoded) {
            std::fprintf(stderr, "song: %s\n", decoded.error().message.c_str());
            std::exit(1);
        }
        if (!writeWavExcerpt(**decoded, excerptSeconds(), out)) {
            std::fprintf(stderr, "excerpt: cannot write %s\n", out.c_str());
            std::exit(1);
        }
        return out;
    }();
    return file;
}

std::shared_ptr<SoundtrackAnalyzer> analyzer() {
    static const auto made = [] {
        auto opened = SoundtrackAnalyzer::open(songExcerpt());
        return opened ? opened.value() : nullptr;
    }();
    return made;
}

// The process's resident memory now and its high-water mark since the last reset, in MB.
double statusMegabytes(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(field) + ":";
    while (std::getline(status, line)) {
        if (line.starts_with(prefix)) {
            return std::atof(line.c_str() + prefix.size()) / 1024.0;
        }
    }
    return 0.0;
}
double residentMegabytes() {
    return statusMegabytes("VmRSS");
}
double peakRssMegabytes() {
    return statusMegabytes("VmHWM");
}
// Starts a new high-water mark from the memory in use now.
void resetPeakRss() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

struct Case {
    int width;
    int height;
    int fps;
    int scene;
};

Case caseOf(const benchmark::State& state) {
    return {static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
            static_cast<int>(state.range(2)), static_cast<int>(state.range(3))};
}

// The case's scene at its default look, paced as the export paces it.
void configure(RenderState& state, const Case& c) {
    state.setScene(c.scene);
    state.apply(VisualPreset::defaults(c.scene));
    state.projectMFramesPerSecond = c.fps;
}

// One frame at `t` as the export renders it: a preset's PCM window, the features, the frame and
// its read-back. False when the renderer failed.
bool renderFrameAt(ExportRenderer& renderer, RenderState& state, double t, BgraFrame& frame) {
    if (state.scene() >= NativeEffects::count) {
        state.audioPCM = analyzer()->pcm(t, 1024);
    }
    const auto features = analyzer()->frame(t, 0.0, analyzer()->duration());
    return !renderer.render(state, features ? *features : AudioFeatures::silence(), t, frame);
}

// Frames made, and the process CPU time and wall time they took.
struct Made {
    std::int64_t frames = 0;
    double cpuSeconds = 0.0;
    double wallSeconds = 0.0;

    double cpuMsPerFrame() const { return frames > 0 ? cpuSeconds * 1e3 / frames : 0.0; }
    double fps() const { return wallSeconds > 0.0 ? frames / wallSeconds : 0.0; }
};

// Measures from its making until `done`.
class Meter {
public:
    Meter() : cpu_(bench::cpuSeconds()) { wall_.start(); }
    Made done(std::int64_t frames) const {
        return {frames, bench::cpuSeconds() - cpu_,
                static_cast<double>(wall_.nsecsElapsed()) * 1e-9};
    }

private:
    double cpu_;
    QElapsedTimer wall_;
};

// Rendering alone: features, frame and read-back of every frame, as the export does them.
Made renderOnly(const Case& c) {
    auto renderer = makeRenderer();
    if (renderer->prepare(c.width, c.height)) {
        return {};
    }
    RenderState state;
    configure(state, c);
    const std::int64_t total = VideoFormat::totalFrames(analyzer()->duration(), c.fps);
    BgraFrame frame(c.width, c.height);
    const Meter meter;
    for (std::int64_t i = 0; i < total; ++i) {
        if (!renderFrameAt(*renderer, state, static_cast<double>(i) / c.fps, frame)) {
            return {};
        }
    }
    return meter.done(total);
}

// Encoding alone (colour conversion, x264, MP4) of as many frames as the export makes, with the
// export's settings: one second of the scene's rendered frames, over and over.
Made encodeOnly(const Case& c) {
    std::vector<BgraFrame> frames;
    {
        auto renderer = makeRenderer();
        if (renderer->prepare(c.width, c.height)) {
            return {};
        }
        RenderState state;
        configure(state, c);
        for (int i = 0; i < c.fps; ++i) {
            BgraFrame frame(c.width, c.height);
            renderFrameAt(*renderer, state, 2.0 + static_cast<double>(i) / c.fps, frame);
            frames.push_back(std::move(frame));
        }
    }
    H264Settings settings;
    settings.format = {c.width, c.height, c.fps};
    settings.duration = analyzer()->duration();
    settings.preset = H264Writer::kExportPreset;
    settings.threads = encoderThreads();
    const std::int64_t total = VideoFormat::totalFrames(settings.duration, c.fps);
    const Meter meter;
    auto writer = H264Writer::open(benchFolder() / "encode-only.mp4", settings);
    if (!writer) {
        return {};
    }
    for (std::int64_t i = 0; i < total; ++i) {
        if ((*writer)->append(frames[static_cast<std::size_t>(i) % frames.size()], i)) {
            return {};
        }
    }
    if ((*writer)->finish()) {
        return {};
    }
    return meter.done(total);
}

// The whole export through the controller, as the application runs it.
Made wholeExport(const Case& c, std::string* status) {
    auto settings = SettingsStore::inMemory();
    SocialExportController::Options options;
    options.scratchDirectory = benchFolder();
    options.renderer = makeRenderer;
    options.sceneNames = presets().sceneNames();
    options.encoderThreads = encoderThreads();
    SocialExportController controller(MainLoop::qt(), *settings, options);
    controller.setAspect(SocialAspect::wide);
    controller.setResolution(c.height);
    controller.setFps(c.fps);
    RenderState render;
    render.setScene(c.scene);
    render.apply(VisualPreset::defaults(c.scene));
    const Meter meter;
    controller.exportVideo(songExcerpt(), render, benchFolder() / "video.mp4");
    while (controller.isExporting()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    *status = controller.status().toStdString();
    return meter.done(controller.totalFrames());
}

// The export against its parts. In CPU time per frame its parts add up: cpu_vs_parts is the
// export's cost per frame against rendering's plus encoding's, near 1 when the pipeline adds
// nothing; cpu_vs_render is what the encoder costs on top of rendering. By the wall clock, on a
// machine without a GPU rendering and encoding share the cores, so the best an export can do is
// the harmonic combination of rendering alone and encoding alone, 1 / (1/render + 1/encode):
// vs_ceiling. The export's own memory: its peak (high-water mark from the start of the export)
// against the memory in use when it started.
void WholeExportAgainstRendering(benchmark::State& state) {
    const Case c = caseOf(state);
    Made render;
    Made encode;
    Made whole;
    double before = 0.0;
    double peak = 0.0;
    std::string status;
    // TESS_EXPORT_BENCH_EXPORT_ONLY=1 runs the export alone, for a memory profiler.
    const bool exportOnly = std::getenv("TESS_EXPORT_BENCH_EXPORT_ONLY") != nullptr;
    for (auto _ : state) {
        render = exportOnly ? Made{} : renderOnly(c);
        encode = exportOnly ? Made{} : encodeOnly(c);
        before = residentMegabytes();
        resetPeakRss();
        whole = wholeExport(c, &status);
        peak = peakRssMegabytes();
    }
    if (!status.starts_with("Saved")) {
        state.SkipWithError(status.c_str());
        return;
    }
    const double parts = render.cpuMsPerFrame() + encode.cpuMsPerFrame();
    state.counters["render_cpu_ms"] = render.cpuMsPerFrame();
    state.counters["encode_cpu_ms"] = encode.cpuMsPerFrame();
    state.counters["export_cpu_ms"] = whole.cpuMsPerFrame();
    state.counters["cpu_vs_parts"] =
        render.frames > 0 && encode.frames > 0 ? whole.cpuMsPerFrame() / parts : 0.0;
    state.counters["cpu_vs_render"] =
        render.frames > 0 ? whole.cpuMsPerFrame() / render.cpuMsPerFrame() : 0.0;
    const double ceiling = render.fps() > 0.0 && encode.fps() > 0.0
                               ? 1.0 / (1.0 / render.fps() + 1.0 / encode.fps())
                               : 0.0;
    state.counters["render_fps"] = render.fps();
    state.counters["encode_fps"] = encode.fps();
    state.counters["export_fps"] = whole.fps();
    state.counters["vs_ceiling"] = ceiling > 0.0 ? whole.fps() / ceiling : 0.0;
    state.counters["start_MB"] = before;
    state.counters["peak_MB"] = peak;
    state.counters["peak_over_start_MB"] = peak - before;
    state.SetLabel(std::to_string(c.width) + "x" + std::to_string(c.height) + "@" +
                   std::to_string(c.fps) + " scene " + std::to_string(c.scene));
}
BENCHMARK(WholeExportAgainstRendering)
    ->Args({1920, 1080, 30, kLedCorridor})
    ->Args({1920, 1080, 30, kFirstPreset})
    ->Args({1280, 720, 30, kLedCorridor})
    ->Args({1280, 720, 30, kFirstPreset})
    ->Args({3840, 2160, 24, kLedCorridor})
    ->Args({3840, 2160, 24, kFirstPreset})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// Render speed of one scene at 1080p (frame and read-back), for the preset choice below.
void SceneRender1080p(benchmark::State& state) {
    const int scene = static_cast<int>(state.range(0));
    auto renderer = makeRenderer();
    if (auto error = renderer->prepare(1920, 1080)) {
        state.SkipWithError(error->text.c_str());
        return;
    }
    RenderState renderState;
    renderState.setScene(scene);
    renderState.apply(VisualPreset::defaults(scene));
    BgraFrame frame(1920, 1080);
    double t = 1.0;
    // The first frame compiles the scene.
    renderer->render(renderState, AudioFeatures::silence(), t, frame);
    const Meter meter;
    for (auto _ : state) {
        t += 1.0 / 30.0;
        if (scene >= NativeEffects::count) {
            renderState.audioPCM = analyzer()->pcm(t, 1024);
        }
        const auto features = analyzer()->frame(t, 0.0, analyzer()->duration());
        if (auto error = renderer->render(renderState, *features, t, frame)) {
            state.SkipWithError(error->text.c_str());
            break;
        }
    }
    const Made made = meter.done(state.iterations());
    state.counters["cpu_ms"] = made.cpuMsPerFrame();
    state.counters["fps"] = made.fps();
}
BENCHMARK(SceneRender1080p)
    ->Arg(kLedCorridor)
    ->Arg(391)
    ->Arg(10)
    ->Arg(12)
    ->Arg(16)
    ->Arg(22)
    ->Arg(25)
    ->Arg(28)
    ->Arg(kFirstPreset)
    ->Arg(kFirstPreset + 1)
    ->Arg(kFirstPreset + 2)
    ->Iterations(30)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// Frames of a moving scene at 1080p, rendered once and encoded by every preset.
const std::vector<BgraFrame>& sourceFrames() {
    static const std::vector<BgraFrame> frames = [] {
        std::vector<BgraFrame> out;
        auto renderer = makeRenderer();
        renderer->prepare(1920, 1080);
        RenderState state;
        state.setScene(kLedCorridor);
        for (int i = 0; i < 30; ++i) {
            BgraFrame frame(1920, 1080);
            const double t = 2.0 + i / 30.0;
            const auto features = analyzer()->frame(t, 0.0, analyzer()->duration());
            renderer->render(state, *features, t, frame);
            out.push_back(std::move(frame));
        }
        return out;
    }();
    return frames;
}

// The colour conversion alone (BGRA to BT.709 4:2:0) of rendered 1080p frames.
void ConvertBt709_1080p(benchmark::State& state) {
    const auto& frames = sourceFrames();
    Bt709Converter converter(1920, 1080);
    AVFrame* picture = av_frame_alloc();
    picture->format = AV_PIX_FMT_YUV420P;
    picture->width = 1920;
    picture->height = 1080;
    av_frame_get_buffer(picture, 0);
    std::size_t next = 0;
    for (auto _ : state) {
        converter.convert(frames[next++ % frames.size()], *picture);
    }
    av_frame_free(&picture);
}
BENCHMARK(ConvertBt709_1080p)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

const char* const kPresets[] = {"veryfast", "faster", "fast", "medium"};

// Encoding alone (colour conversion, x264, MP4) at 1080p30 for each preset.
void EncodePreset1080p(benchmark::State& state) {
    const char* preset = kPresets[state.range(0)];
    const auto& frames = sourceFrames();
    H264Settings settings;
    settings.format = {1920, 1080, 30};
    settings.duration = 90.0;
    settings.preset = preset;
    std::int64_t encoded = 0;
    const Meter meter;
    for (auto _ : state) {
        auto writer = H264Writer::open(benchFolder() / "encode.mp4", settings);
        if (!writer) {
            state.SkipWithError(writer.error().message.c_str());
            return;
        }
        std::int64_t index = 0;
        for (int round = 0; round < 3; ++round) {
            for (const auto& frame : frames) {
                (*writer)->append(frame, index++);
            }
        }
        encoded += index;
        (*writer)->finish();
    }
    const Made made = meter.done(encoded);
    state.counters["cpu_ms"] = made.cpuMsPerFrame();
    state.counters["fps"] = made.fps();
    state.SetLabel(preset);
}
BENCHMARK(EncodePreset1080p)
    ->DenseRange(0, 3)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    // As the application: one share group, so projectM and the compiled scenes are shared.
    prepareApplicationOpenGL();
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    fs::remove_all(benchFolder(), ignored);
    return 0;
}
