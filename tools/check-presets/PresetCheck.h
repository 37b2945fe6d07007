#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "renderer/OffscreenGl.h"
#include "renderer/projectm/ProjectMEngine.h"

namespace tess {

// Draws one preset for a moment with a test tone and says what is wrong with it, if anything.
class PresetCheck {
public:
    struct Settings {
        std::filesystem::path presets;   // the catalogue's "Presets" folder
        std::filesystem::path textures;  // the catalogue's "Textures" folder
        int size = 96;
        int frames = 90;
        int threshold = 10;  // a last frame whose brightest channel is at most this is black
    };
    struct Entry {
        std::string id;
        std::string path;  // relative to the presets folder
    };

    explicit PresetCheck(Settings settings);
    ~PresetCheck();

    // Makes the GL context and the projectM engine; the failure text when it cannot.
    std::optional<std::string> prepare();
    // None when the preset loads and draws something; else why not.
    std::optional<std::string> run(const Entry& entry);
    // The brightest channel of the last frame drawn.
    int lastBrightness() const { return lastBrightness_; }

private:
    Settings settings_;
    OffscreenGl gl_;
    std::unique_ptr<ProjectMEngine> engine_;
    int lastBrightness_ = 0;
};

}  // namespace tess
