#include "projectm4/Instance.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <system_error>

#include "projectm4/EnginePool.h"
#include "projectm4/VirtualClock.h"

namespace tess::projectm4 {
namespace {

// Where every engine's clock starts; an engine is made at frame time 0, so projectM's running
// time equals the caller's frame time.
constexpr std::int64_t kEpoch = std::int64_t{2'000'000'000} * 1'000'000;
// Preset files are small text; anything larger is not read for texture names.
constexpr std::size_t kMaxPresetBytes = 8 * 1024 * 1024;
constexpr double kMaxSeconds = 1.0e9;
constexpr const char* kUnnamedPreset = "preset.milk";

std::string readPresetText(const std::string& path) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (error || size > kMaxPresetBytes) {
        return {};
    }
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

std::int64_t frameTimeMicroseconds(double seconds) {
    if (!std::isfinite(seconds) || seconds <= 0) {
        return seconds == INFINITY ? static_cast<std::int64_t>(kMaxSeconds * 1e6) : 0;
    }
    return std::llround(std::min(seconds, kMaxSeconds) * 1e6);
}

Instance::~Instance() {
    EnginePool::release(std::move(engine_));
}

Engine* Instance::engine() {
    if (engine_ == nullptr && !engineFailed_) {
        engine_ = EnginePool::acquire();
    }
    return engine_.get();
}

void Instance::applyClock() const {
    VirtualClock::set(kEpoch + frameMicroseconds_);
}

void Instance::reportFailure(const std::string& file, const std::string& message) const {
    if (callback_ == nullptr) {
        return;
    }
    callback_(file.c_str(), message.empty() ? nullptr : message.c_str(), userData_);
}

void Instance::load(const std::string& path, const std::string& reportedName,
                    const std::string& text) {
    VirtualClock::install();
    Engine* current = engine();
    if (current == nullptr) {
        reportFailure(reportedName, {});
        return;
    }
    const bool fresh = !current->started();
    applyClock();
    current->restart(width_, height_);
    // A parked engine shows a previous caller's picture; a fresh one starts black anyway.
    const bool clean = !fresh && (startClean_ || !loadedOnce_);
    current->prepareTextures(texturePaths_, text, clean);
    applyClock();
    if (!current->start({width_, height_, fps_})) {
        engineFailed_ = true;
        EnginePool::release(std::move(engine_));
        reportFailure(reportedName, {});
        return;
    }
    current->resize(width_, height_);
    current->setLocked(locked_);
    applyClock();
    loadedOnce_ = true;
    if (auto failure = current->load(path)) {
        reportFailure(reportedName, *failure);
    }
}

void Instance::loadFile(const char* path) {
    if (path == nullptr) {
        reportFailure({}, {});
        return;
    }
    // projectM 3.1 happily "loads" a folder or a device as an empty preset; refuse them the way
    // it refuses a missing file.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        reportFailure(path, std::string("Problem reading file from path: \"") + path + "\"");
        return;
    }
    load(path, path, readPresetText(path));
}

void Instance::loadData(const char* text) {
    if (text == nullptr) {
        reportFailure(kUnnamedPreset, {});
        return;
    }
    Engine* current = engine();
    if (current == nullptr || !current->folder().valid()) {
        reportFailure(kUnnamedPreset, {});
        return;
    }
    // projectM 3.1 only reads presets from files, and parses them completely while loading, so
    // the scratch file is removed right after.
    const std::filesystem::path scratch = current->folder().scratchPresetPath();
    {
        // The bytes reach the file only when the stream closes: a full disk shows there, and a
        // preset cut short must not load as if it were whole.
        std::ofstream out(scratch, std::ios::binary | std::ios::trunc);
        out << text;
        out.close();
        if (!out) {
            std::error_code ignored;
            std::filesystem::remove(scratch, ignored);
            reportFailure(kUnnamedPreset, {});
            return;
        }
    }
    load(scratch.string(), kUnnamedPreset, text);
    std::error_code error;
    std::filesystem::remove(scratch, error);
}

void Instance::setWindowSize(std::size_t width, std::size_t height) {
    constexpr std::size_t kMaxSide = 16384;
    width_ = static_cast<int>(std::min(width, kMaxSide));
    height_ = static_cast<int>(std::min(height, kMaxSide));
}

void Instance::setFrameTime(double seconds) {
    frameMicroseconds_ = frameTimeMicroseconds(seconds);
}

void Instance::setFps(std::int32_t fps) {
    fps_ = fps > 0 ? fps : 60;
}

void Instance::setLocked(bool locked) {
    locked_ = locked;
    if (engine_ != nullptr) {
        engine_->setLocked(locked);
    }
}

void Instance::addPcm(const float* samples, unsigned int count, int channels) {
    if (engine_ == nullptr || (channels != 1 && channels != 2)) {
        return;
    }
    engine_->addPcm(samples, count, channels);
}

void Instance::render(std::uint32_t framebuffer) {
    if (width_ <= 0 || height_ <= 0) {
        return;
    }
    VirtualClock::install();
    Engine* current = engine();
    if (current == nullptr) {
        return;
    }
    if (!current->started()) {
        current->prepareTextures(texturePaths_, {}, false);
        applyClock();
        if (!current->start({width_, height_, fps_})) {
            engineFailed_ = true;
            EnginePool::release(std::move(engine_));
            return;
        }
        current->setLocked(locked_);
    }
    applyClock();
    current->render(framebuffer, width_, height_);
}

void Instance::setTextureSearchPaths(const char** paths, std::size_t count) {
    texturePaths_.clear();
    if (paths == nullptr) {
        return;
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (paths[i] != nullptr) {
            texturePaths_.emplace_back(paths[i]);
        }
    }
}

}  // namespace tess::projectm4
