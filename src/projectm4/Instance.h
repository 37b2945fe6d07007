#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "projectm4/Engine.h"
#include "projectm4/projectM4.h"

namespace tess::projectm4 {

// What a projectm_handle points to: the settings a caller gives through the C functions, and the
// engine that carries them out, made on the first call that needs one.
class Instance {
public:
    Instance() = default;
    ~Instance();
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    void loadFile(const char* path);
    void loadData(const char* text);
    void setWindowSize(std::size_t width, std::size_t height);
    void setFrameTime(double seconds);
    void setFps(std::int32_t fps);
    void setLocked(bool locked);
    void setStartClean(bool enabled) { startClean_ = enabled; }
    void addPcm(const float* samples, unsigned int count, int channels);
    void render(std::uint32_t framebuffer);
    void setTextureSearchPaths(const char** paths, std::size_t count);
    void setFailureCallback(projectm_preset_switch_failed_event callback, void* userData) {
        callback_ = callback;
        userData_ = userData;
    }

private:
    Engine* engine();
    void applyClock() const;
    void load(const std::string& path, const std::string& reportedName, const std::string& text);
    void reportFailure(const std::string& file, const std::string& message) const;

    std::unique_ptr<Engine> engine_;
    bool engineFailed_ = false;
    int width_ = 0;
    int height_ = 0;
    int fps_ = 60;
    std::int64_t frameMicroseconds_ = 0;
    bool locked_ = false;
    bool startClean_ = false;
    bool loadedOnce_ = false;
    std::vector<std::string> texturePaths_;
    projectm_preset_switch_failed_event callback_ = nullptr;
    void* userData_ = nullptr;
};

// Seconds to the clock's microseconds: not-a-number and negative times are 0, huge ones capped.
std::int64_t frameTimeMicroseconds(double seconds);

}  // namespace tess::projectm4
