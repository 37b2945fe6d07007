/*
 * Renders one preset offscreen for a set number of frames while feeding it a synthetic stereo
 * tone. It then reads the last frame back and calls the preset black when its brightest channel
 * does not exceed the threshold. prepare must succeed before run, because run uses the engine that
 * prepare creates. One engine and one GL context serve every run, and each run builds a fresh
 * frame request for its preset.
 */
#include "PresetCheck.h"

#include <QOpenGLExtraFunctions>

#include <algorithm>
#include <cmath>
#include <vector>

#include "renderer/TextureReadback.h"

namespace tess {
namespace {

// Stereo test tone with a beat: a kick every half second over two steady tones.
std::vector<float> toneWindow(int frame, int framesPerSecond) {
    constexpr int kSampleRate = 44100;
    constexpr int kWindow = 1024;
    // The window starts at this frame's time in samples: frame 30 at 60 fps gives 30 * 44100 / 60
    // = 22050, which is half a second in. Consecutive windows start 735 samples apart but hold
    // 1024, so they overlap.
    const int start = frame * kSampleRate / framesPerSecond;
    std::vector<float> samples;
    samples.reserve(kWindow * 2);
    for (int i = 0; i < kWindow; ++i) {
        const double t = static_cast<double>(start + i) / kSampleRate;
        // beat restarts at zero every half second, so the decaying 60 Hz kick below is loud at
        // each restart and has fallen to about exp(-10) of that by the next one.
        const double beat = std::fmod(t, 0.5);
        const double kick = std::exp(-beat * 20) * std::sin(2 * M_PI * 60 * beat);
        const double left = 0.5 * kick + 0.25 * std::sin(2 * M_PI * 220 * t);
        const double right = 0.5 * kick + 0.25 * std::sin(2 * M_PI * 330 * t + 1);
        // Samples are interleaved left then right, 2048 floats in all.
        samples.push_back(static_cast<float>(left));
        samples.push_back(static_cast<float>(right));
    }
    return samples;
}

}  // namespace

PresetCheck::PresetCheck(Settings settings) : settings_(std::move(settings)) {}

PresetCheck::~PresetCheck() {
    // The context is made current first so that the engine is torn down with its GL context
    // active.
    gl_.makeCurrent();
    engine_.reset();
}

std::optional<std::string> PresetCheck::prepare() {
    if (!gl_.makeCurrent()) {
        return std::string("no OpenGL 3.3 core context");
    }
    auto engine = ProjectMEngine::create();
    if (!engine) {
        return engine.error().message;
    }
    engine_ = std::move(engine).value();
    return std::nullopt;
}

std::optional<std::string> PresetCheck::run(const Entry& entry) {
    constexpr int kFramesPerSecond = 60;
    const std::filesystem::path file = settings_.presets / entry.path;
    ProjectMFrameRequest request;
    request.preset = file;
    request.texturePaths = {file.parent_path(), settings_.textures};
    request.width = settings_.size;
    request.height = settings_.size;
    request.chaos = 0.8F;
    request.fps = kFramesPerSecond;
    ProjectMTexture last;
    for (int frame = 0; frame < settings_.frames; ++frame) {
        const std::vector<float> pcm = toneWindow(frame, kFramesPerSecond);
        request.time = frame / double(kFramesPerSecond);
        request.sourceTime = request.time;
        request.pcm = pcm;
        const auto drawn = engine_->frame(request);
        if (!drawn) {
            return drawn.error().message;
        }
        last = drawn.value();
    }
    // The brightness is recorded only when every frame was drawn; an early error return leaves the
    // value from the previous run.
    lastBrightness_ = brightestChannel(
        readTextureRgba(*gl_.context()->extraFunctions(), last.texture, last.width, last.height));
    if (lastBrightness_ <= settings_.threshold) {
        return std::string("renders black");
    }
    return std::nullopt;
}

}  // namespace tess
