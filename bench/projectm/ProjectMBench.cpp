// projectM frame rate at 1280 × 720 and the cost of a preset switch, through the same bridge the
// renderer uses. Run under a display (xvfb-run) with LIBGL_ALWAYS_SOFTWARE=1 for llvmpipe.
// ReferenceClear (clearing and finishing a 1280 × 720 target) is the in-run reference: compare
// ratios, not absolute times, on a shared machine. Rates are per wall-clock second: llvmpipe
// draws on its own threads, so the calling thread's CPU time says little.

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "renderer/OffscreenGl.h"
#include "renderer/projectm/ProjectMEngine.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kFramesPerSecond = 60;

const std::vector<std::string>& presets() {
    static const std::vector<std::string> list = {
        "/usr/share/projectM/presets/presets_stock/Aderrasi - Agitator.milk",
        "/usr/share/projectM/presets/presets_milkdrop_104/Geiss - Cruzin'.milk",
        "/usr/share/projectM/presets/presets_bltc201/fiShbRaiN - breakfast cruiser.milk",
        "/usr/share/projectM/presets/presets_milkdrop_200/Rovastar - Altars Of Harlequin's "
        "Madness.milk",
    };
    return list;
}

// The caller's context, like the renderer's: made once, current for the whole run.
class CallerContext {
public:
    CallerContext() : ok_(offscreen_.makeCurrent()) {}
    bool ok() const { return ok_; }
    QOpenGLExtraFunctions& gl() { return *offscreen_.context()->extraFunctions(); }

private:
    tess::OffscreenGl offscreen_;
    bool ok_ = false;
};

CallerContext& caller() {
    static CallerContext* context = std::make_unique<CallerContext>().release();
    return *context;
}

std::vector<float> window(int frame) {
    std::vector<float> samples(2048);
    for (int i = 0; i < 1024; ++i) {
        const double t = (frame * 735 + i) / 44100.0;
        samples[2 * i] = static_cast<float>(0.6 * std::sin(2 * M_PI * 110 * t));
        samples[2 * i + 1] = static_cast<float>(0.6 * std::sin(2 * M_PI * 165 * t));
    }
    return samples;
}

tess::ProjectMFrameRequest request(const std::string& preset, int frame,
                                   const std::vector<float>& pcm) {
    tess::ProjectMFrameRequest r;
    r.preset = preset;
    r.texturePaths = {std::filesystem::path(preset).parent_path()};
    r.width = kWidth;
    r.height = kHeight;
    r.time = frame / double(kFramesPerSecond);
    r.sourceTime = r.time;
    r.pcm = pcm;
    r.chaos = 0.8F;
    r.fps = kFramesPerSecond;
    return r;
}

void ReferenceClear(benchmark::State& state) {
    if (!caller().ok()) {
        state.SkipWithError("no OpenGL 3.3 core context");
        return;
    }
    QOpenGLExtraFunctions& gl = caller().gl();
    GLuint texture = 0;
    GLuint framebuffer = 0;
    gl.glGenTextures(1, &texture);
    gl.glBindTexture(GL_TEXTURE_2D, texture);
    gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kWidth, kHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                    nullptr);
    gl.glGenFramebuffers(1, &framebuffer);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    int frame = 0;
    for (auto _ : state) {
        gl.glClearColor(static_cast<float>(frame++ % 2), 0, 0, 1);
        gl.glClear(GL_COLOR_BUFFER_BIT);
        gl.glFinish();
    }
    gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
    gl.glDeleteFramebuffers(1, &framebuffer);
    gl.glDeleteTextures(1, &texture);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(ReferenceClear)->Unit(benchmark::kMillisecond)->UseRealTime();

// Frames per second of one preset (items_per_second), after a second of warm-up.
void PresetFrame(benchmark::State& state) {
    if (!caller().ok()) {
        state.SkipWithError("no OpenGL 3.3 core context");
        return;
    }
    const std::string& preset = presets()[static_cast<std::size_t>(state.range(0))];
    auto engine = tess::ProjectMEngine::create();
    if (!engine) {
        state.SkipWithError(engine.error().message.c_str());
        return;
    }
    int frame = 0;
    for (; frame < kFramesPerSecond; ++frame) {
        const auto pcm = window(frame);
        if (!engine.value()->frame(request(preset, frame, pcm))) {
            state.SkipWithError("preset does not load");
            return;
        }
    }
    for (auto _ : state) {
        const auto pcm = window(frame);
        benchmark::DoNotOptimize(engine.value()->frame(request(preset, frame, pcm)));
        ++frame;
    }
    state.SetLabel(std::filesystem::path(preset).stem().string());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(PresetFrame)
    ->DenseRange(0, 3)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0)
    ->UseRealTime();

// A preset switch: a new projectM instance, the load, and the first frame of the new preset.
void PresetSwitch(benchmark::State& state) {
    if (!caller().ok()) {
        state.SkipWithError("no OpenGL 3.3 core context");
        return;
    }
    auto engine = tess::ProjectMEngine::create();
    if (!engine) {
        state.SkipWithError(engine.error().message.c_str());
        return;
    }
    const auto pcm = window(0);
    std::size_t which = 0;
    int frame = 0;
    for (auto _ : state) {
        which = (which + 1) % presets().size();
        benchmark::DoNotOptimize(engine.value()->frame(request(presets()[which], frame++, pcm)));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(PresetSwitch)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
