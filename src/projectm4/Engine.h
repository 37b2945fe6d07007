#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "projectm4/TextureFolder.h"

namespace tess::projectm4 {

class LegacyProjectM;

// One projectM 3.1 instance with the private folder it reads textures from. It belongs to the GL
// context that was current when it was made, and it survives the handle that used it: see
// EnginePool for why it is never deleted.
class Engine {
public:
    struct Settings {
        int width = 32;
        int height = 32;
        int fps = 60;
    };

    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Smallest side projectM 3.1 renders correctly; smaller requests are scaled down from this.
    static constexpr int kMinimumSide = 32;
    // Frames of sound projectM's beat detection averages over.
    static constexpr int kBeatHistoryFrames = 80;

    bool started() const { return projectM_ != nullptr; }
    // Builds the projectM instance on first use (GL context current). False when it cannot.
    bool start(const Settings& settings);
    // Links the textures presetText names from the search paths and reloads textures when they
    // changed or when a clean start is asked for.
    void prepareTextures(const std::vector<std::string>& searchPaths, const std::string& presetText,
                         bool startClean);
    void resize(int width, int height);
    void setLocked(bool locked);
    // Shows the preset now; returns projectM's failure text when it could not.
    std::optional<std::string> load(const std::string& path);
    void addPcm(const float* samples, unsigned int countPerChannel, int channels);
    void render(std::uint32_t framebuffer, int width, int height);
    // Makes a started engine begin its next preset as a fresh one does, whatever it drew before:
    // silence in place of its last caller's audio, beat detection without a past, and projectM's
    // clock at the clock's time now (projectM dates a preset's start from its engine's last
    // frame, which an engine taken up again drew at its previous caller's time). Call with the
    // clock set, before the textures are reset for the load; the engine is then width × height.
    void restart(int width, int height);

    const TextureFolder& folder() const { return folder_; }
    // While parked the engine's folder is removed; taking it up again makes it anew. False when
    // that fails (the engine is then of no use).
    void park() { folder_.close(); }
    bool unpark() { return folder_.reopen(); }

private:
    void ensureScratch(int width, int height);
    void renderFrame();
    // Sets the beat detector and the sound ring as a fresh engine has them.
    void forgetSound();

    TextureFolder folder_;
    std::unique_ptr<LegacyProjectM> projectM_;
    int renderWidth_ = 0;
    int renderHeight_ = 0;
    std::uint32_t scratchFramebuffer_ = 0;
    std::uint32_t scratchTexture_ = 0;
    int scratchWidth_ = 0;
    int scratchHeight_ = 0;
    // The clock's time at the last frame drawn; none before the first.
    std::optional<std::int64_t> lastFrameTime_;
};

}  // namespace tess::projectm4
