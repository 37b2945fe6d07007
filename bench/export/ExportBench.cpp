// Export benchmarks. The whole export (analysis, frames, encoding, soundtrack, move) runs with
// the encoder on its own thread; its frame rate is set against rendering alone (features, frame,
// read-back) of the same frames in the same run: a ratio near 1 means encoding and muxing hide
// behind rendering. The x264 presets are timed on rendered 1080p frames against the median render
// speed of a set of scenes, which is how the export's preset was chosen. Peak memory (peak_rss)
// is the process's high-water mark: run one case alone to read it for that case.
//
//   LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a bin/export_bench [--benchmark_filter=...]
//   TESS_EXPORT_BENCH_SECONDS=20 (default) sets the length of the song excerpt.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <vector>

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
        const auto& store = **decoded;
        const int channels = store.channels();
        const auto frames = std::min<std::int64_t>(
            store.frames(), static_cast<std::int64_t>(excerptSeconds() * store.sampleRate()));
        std::vector<float> samples(static_cast<std::size_t>(frames * channels));
        store.read(0, frames, samples.data());
        std::ofstream wav(out, std::ios::binary);
        auto u32 = [&](std::uint32_t v) { wav.write(reinterpret_cast<const char*>(&v), 4); };
        auto u16 = [&](std::uint16_t v) { wav.write(reinterpret_cast<const char*>(&v), 2); };
        const auto rate = static_cast<std::uint32_t>(store.sampleRate());
        const auto bytes = static_cast<std::uint32_t>(samples.size() * 2);
        wav << "RIFF";
        u32(36 + bytes);
        wav << "WAVEfmt ";
        u32(16);
        u16(1);
        u16(static_cast<std::uint16_t>(channels));
        u32(rate);
        u32(rate * static_cast<std::uint32_t>(channels) * 2);
        u16(static_cast<std::uint16_t>(channels * 2));
        u16(16);
        wav << "data";
        u32(bytes);
        for (const float s : samples) {
            const auto v = static_cast<std::int16_t>(std::clamp(s, -1.0F, 1.0F) * 32767.0F);
            wav.write(reinterpret_cast<const char*>(&v), 2);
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

double peakRssMegabytes() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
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

// Rendering alone: features, frame and read-back of every frame, as the export does them.
double renderOnlyFps(const Case& c) {
    auto renderer = makeRenderer();
    if (renderer->prepare(c.width, c.height)) {
        return 0.0;
    }
    RenderState state;
    state.setScene(c.scene);
    state.apply(VisualPreset::defaults(c.scene));
    state.projectMFramesPerSecond = c.fps;
    const double duration = analyzer()->duration();
    const std::int64_t total = VideoFormat::totalFrames(duration, c.fps);
    BgraFrame frame(c.width, c.height);
    QElapsedTimer clock;
    clock.start();
    for (std::int64_t i = 0; i < total; ++i) {
        const double t = static_cast<double>(i) / c.fps;
        if (c.scene >= NativeEffects::count) {
            state.audioPCM = analyzer()->pcm(t, 1024);
        }
        const auto features = analyzer()->frame(t, 0.0, duration);
        if (renderer->render(state, features ? *features : AudioFeatures::silence(), t, frame)) {
            return 0.0;
        }
    }
    return static_cast<double>(total) / (static_cast<double>(clock.nsecsElapsed()) * 1e-9);
}

// The whole export through the controller, as the application runs it.
// A sink that takes frames and writes nothing: the export without its encoder.
class DiscardingSink final : public FrameSink {
public:
    ExportStatus append(const BgraFrame&, std::int64_t) override { return std::nullopt; }
    ExportStatus finish() override { return std::nullopt; }
};

double wholeExportFps(const Case& c, std::string* status, bool encode = true) {
    auto settings = SettingsStore::inMemory();
    SocialExportController::Options options;
    options.scratchDirectory = benchFolder();
    options.renderer = makeRenderer;
    options.sceneCount = presets().sceneCount();
    if (!encode) {
        options.videoWriter = [](const fs::path& file, const H264Settings& settings) {
            // A real file keeps the soundtrack step going; its video is one frame.
            H264Settings one = settings;
            one.duration = 1.0 / settings.format.fps;
            auto writer = H264Writer::open(file, one);
            if (writer) {
                writer.value()->append(BgraFrame(one.format.width, one.format.height), 0);
                writer.value()->finish();
            }
            return Expected<std::unique_ptr<FrameSink>, ExportError>(
                std::make_unique<DiscardingSink>());
        };
    }
    SocialExportController controller(MainLoop::qt(), *settings, options);
    controller.setAspect(SocialAspect::wide);
    controller.setResolution(c.height);
    controller.setFps(c.fps);
    RenderState render;
    render.setScene(c.scene);
    render.apply(VisualPreset::defaults(c.scene));
    QElapsedTimer clock;
    clock.start();
    controller.exportVideo(songExcerpt(), render, benchFolder() / "video.mp4");
    while (controller.isExporting()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    const double seconds = static_cast<double>(clock.nsecsElapsed()) * 1e-9;
    *status = controller.status().toStdString();
    return static_cast<double>(controller.totalFrames()) / seconds;
}

void WholeExportAgainstRendering(benchmark::State& state) {
    const Case c = caseOf(state);
    double render = 0.0;
    double whole = 0.0;
    double withoutEncoder = 0.0;
    std::string status;
    std::string discarded;
    for (auto _ : state) {
        render = renderOnlyFps(c);
        whole = wholeExportFps(c, &status);
        withoutEncoder = wholeExportFps(c, &discarded, false);
    }
    if (!status.starts_with("Saved")) {
        state.SkipWithError(status.c_str());
        return;
    }
    state.counters["render_fps"] = render;
    state.counters["export_fps"] = whole;
    state.counters["ratio"] = render > 0.0 ? whole / render : 0.0;
    // The export with frames thrown away instead of encoded: what the encoder itself costs.
    state.counters["no_encoder_fps"] = withoutEncoder;
    state.counters["peak_rss_MB"] = peakRssMegabytes();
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
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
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
BENCHMARK(ConvertBt709_1080p)->Unit(benchmark::kMillisecond)->UseRealTime();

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
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(encoded), benchmark::Counter::kIsRate);
    state.SetLabel(preset);
}
BENCHMARK(EncodePreset1080p)
    ->DenseRange(0, 3)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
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
