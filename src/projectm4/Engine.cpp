#include "projectm4/Engine.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <libprojectM/PCM.hpp>
#include <libprojectM/projectM.hpp>

#include "projectm4/VirtualClock.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <new>
#include <sstream>

// projectM 3.1's beat detector. Its header is not installed; the library exports these members.
class BeatDetect {
public:
    explicit BeatDetect(PCM* pcm);
    ~BeatDetect();
    void reset();
};

namespace tess::projectm4 {

namespace {

// projectM keeps its beat detector private. An explicit instantiation may name a private member,
// and hands its pointer out through this friend.
using BeatDetectMember = BeatDetect* projectM::*;
BeatDetectMember beatDetectMember();

template <BeatDetectMember Member>
struct BeatDetectAccess {
    friend BeatDetectMember beatDetectMember() { return Member; }
};
template struct BeatDetectAccess<&projectM::beatDetect>;

}  // namespace

// projectM 3.1 reports a preset it cannot show through this virtual hook, synchronously inside
// selectPreset(), and then tries the playlist again; only the first report of a load counts.
class LegacyProjectM : public projectM {
public:
    using projectM::projectM;

    void beginLoad() {
        failure_.reset();
        failed_ = false;
    }
    bool failed() const { return failed_; }
    const std::optional<std::string>& failure() const { return failure_; }

    void presetSwitchFailedEvent(bool, unsigned int, const std::string& message) const override {
        if (failed_) {
            return;
        }
        failed_ = true;
        if (!message.empty()) {
            failure_ = message;
        }
    }

private:
    mutable bool failed_ = false;
    mutable std::optional<std::string> failure_;
};

namespace {

// projectM seeds the C library's generator from the wall clock when it starts, and presets draw
// from it (rand() in their equations). Reseeding before every load makes a preset shown with the
// same audio and frame times give the same frames, as a video export needs.
constexpr unsigned int kPresetSeed = 1;

// Captures what projectM writes to a standard stream while it loads, so the reason of a failed
// load can be handed to the caller, and keeps projectM's chatter off the application's console.
class StreamCapture {
public:
    explicit StreamCapture(std::ostream& stream) : stream_(stream), saved_(stream.rdbuf()) {
        stream_.rdbuf(buffer_.rdbuf());
    }
    ~StreamCapture() { stream_.rdbuf(saved_); }
    StreamCapture(const StreamCapture&) = delete;
    StreamCapture& operator=(const StreamCapture&) = delete;
    std::string text() const { return buffer_.str(); }

private:
    std::ostream& stream_;
    std::streambuf* saved_;
    std::ostringstream buffer_;
};

// projectM 3.1 prints "problem allocating target preset: <reason>" before it reports a failure;
// the reason is more useful to a user than the placeholder text of the event.
std::optional<std::string> reasonFromLog(const std::string& log) {
    static const std::string kMarker = "problem allocating target preset:";
    const auto at = log.rfind(kMarker);
    if (at == std::string::npos) {
        return std::nullopt;
    }
    std::string reason = log.substr(at + kMarker.size());
    const auto end = reason.find('\n');
    if (end != std::string::npos) {
        reason.resize(end);
    }
    const auto first = reason.find_first_not_of(" \t\r");
    if (first == std::string::npos) {
        return std::nullopt;
    }
    const auto last = reason.find_last_not_of(" \t\r");
    return reason.substr(first, last - first + 1);
}

struct FramebufferBindings {
    GLint draw = 0;
    GLint read = 0;
    GLint viewport[4] = {0, 0, 0, 0};

    static FramebufferBindings save() {
        FramebufferBindings saved;
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &saved.draw);
        glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &saved.read);
        glGetIntegerv(GL_VIEWPORT, saved.viewport);
        return saved;
    }
    void restore() const {
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(draw));
        glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(read));
        glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    }
};

}  // namespace

Engine::Engine() = default;

Engine::~Engine() {
    projectM_.reset();
    if (scratchFramebuffer_ != 0) {
        glDeleteFramebuffers(1, &scratchFramebuffer_);
    }
    if (scratchTexture_ != 0) {
        glDeleteTextures(1, &scratchTexture_);
    }
}

bool Engine::start(const Settings& settings) {
    if (projectM_ != nullptr) {
        return true;
    }
    if (!folder_.valid()) {
        return false;
    }
    renderWidth_ = std::max(settings.width, kMinimumSide);
    renderHeight_ = std::max(settings.height, kMinimumSide);
    projectM::Settings v3;
    v3.windowWidth = renderWidth_;
    v3.windowHeight = renderHeight_;
    v3.fps = std::max(settings.fps, 1);
    v3.meshX = 32;
    v3.meshY = 24;
    v3.textureSize = 512;
    v3.presetURL = folder_.imagesPath().string();
    v3.datadir = folder_.dataPath().string();
    v3.smoothPresetDuration = 0;
    // Presets change only when the caller loads one.
    v3.presetDuration = 1'000'000;
    v3.hardcutEnabled = false;
    v3.shuffleEnabled = false;
    v3.softCutRatingsEnabled = false;
    StreamCapture quietOut(std::cout);
    StreamCapture quietErr(std::cerr);
    try {
        // A copy: the class constant has no definition in the library to bind a reference to.
        const int flags = projectM::FLAG_DISABLE_PLAYLIST_LOAD;
        projectM_ = std::make_unique<LegacyProjectM>(v3, flags);
    } catch (...) {
        projectM_.reset();
        return false;
    }
    return true;
}

void Engine::prepareTextures(const std::vector<std::string>& searchPaths,
                             const std::string& presetText, bool startClean) {
    const bool changed = folder_.update(searchPaths, presetText);
    if (projectM_ != nullptr && (changed || startClean)) {
        StreamCapture quietOut(std::cout);
        StreamCapture quietErr(std::cerr);
        // A reset of the renderer at its own size builds a new texture manager that scans the
        // folder again, as projectM_resetTextures() does; that one also loads projectM's two
        // built-in 256 × 256 images a second time over the new manager's own, whose first
        // copies then stay for the life of the process, once per preset shown.
        projectM_->projectM_resetGL(renderWidth_, renderHeight_);
    }
}

void Engine::resize(int width, int height) {
    const int w = std::max(width, kMinimumSide);
    const int h = std::max(height, kMinimumSide);
    if (projectM_ == nullptr || (w == renderWidth_ && h == renderHeight_)) {
        return;
    }
    StreamCapture quietOut(std::cout);
    projectM_->projectM_resetGL(w, h);
    renderWidth_ = w;
    renderHeight_ = h;
}

void Engine::setLocked(bool locked) {
    if (projectM_ != nullptr) {
        projectM_->setPresetLock(locked);
    }
}

std::optional<std::string> Engine::load(const std::string& path) {
    if (projectM_ == nullptr) {
        return std::string("Preset could not load");
    }
    std::string log;
    {
        StreamCapture quietOut(std::cout);
        StreamCapture capturedErr(std::cerr);
        projectM_->beginLoad();
        std::srand(kPresetSeed);
        projectM_->clearPlaylist();
        // projectM reads one rating per rating kind; an empty list makes it read past the end.
        const RatingList ratings(TOTAL_RATING_TYPES, 3);
        const unsigned int index = projectM_->addPresetURL(path, path, ratings);
        projectM_->selectPreset(index, true);
        log = capturedErr.text() + quietOut.text();
    }
    if (!projectM_->failed()) {
        return std::nullopt;
    }
    if (auto reason = reasonFromLog(log)) {
        return reason;
    }
    return projectM_->failure().value_or(std::string());
}

void Engine::addPcm(const float* samples, unsigned int countPerChannel, int channels) {
    if (projectM_ == nullptr || samples == nullptr || countPerChannel == 0) {
        return;
    }
    PCM* pcm = projectM_->pcm();
    if (channels == 2) {
        pcm->addPCMfloat_2ch(samples, static_cast<int>(countPerChannel * 2));
    } else if (channels == 1) {
        pcm->addPCMfloat(samples, static_cast<int>(countPerChannel));
    }
}

void Engine::ensureScratch(int width, int height) {
    if (scratchFramebuffer_ != 0 && scratchWidth_ == width && scratchHeight_ == height) {
        return;
    }
    if (scratchTexture_ == 0) {
        glGenTextures(1, &scratchTexture_);
    }
    glBindTexture(GL_TEXTURE_2D, scratchTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glBindTexture(GL_TEXTURE_2D, 0);
    if (scratchFramebuffer_ == 0) {
        glGenFramebuffers(1, &scratchFramebuffer_);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, scratchFramebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, scratchTexture_, 0);
    scratchWidth_ = width;
    scratchHeight_ = height;
}

void Engine::render(std::uint32_t framebuffer, int width, int height) {
    if (projectM_ == nullptr || width <= 0 || height <= 0) {
        return;
    }
    resize(width, height);
    const FramebufferBindings saved = FramebufferBindings::save();
    const bool scaled = width < kMinimumSide || height < kMinimumSide;
    if (scaled) {
        ensureScratch(renderWidth_, renderHeight_);
        glBindFramebuffer(GL_FRAMEBUFFER, scratchFramebuffer_);
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    }
    glViewport(0, 0, renderWidth_, renderHeight_);
    renderFrame();
    if (scaled) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, scratchFramebuffer_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
        glBlitFramebuffer(0, 0, renderWidth_, renderHeight_, 0, 0, width, height,
                          GL_COLOR_BUFFER_BIT, GL_LINEAR);
    }
    saved.restore();
}

void Engine::renderFrame() {
    projectM_->renderFrame();
    lastFrameTime_ = VirtualClock::now();
}

void Engine::restart(int width, int height) {
    if (projectM_ == nullptr) {
        return;
    }
    // A fresh engine's sound buffer holds silence until the first samples arrive.
    const std::vector<float> silence(static_cast<std::size_t>(PCM::maxsamples), 0.0F);
    projectM_->pcm()->addPCMfloat(silence.data(), PCM::maxsamples);
    if (!lastFrameTime_) {
        return;
    }
    // Beat detection divides each frame's loudness by its average over the last frames, which a
    // fresh engine starts from nothing (the first beats of a preset shine brightest); silent
    // frames at the smallest size empty it, and bring projectM's clock to now.
    const FramebufferBindings saved = FramebufferBindings::save();
    StreamCapture quietOut(std::cout);
    StreamCapture quietErr(std::cerr);
    projectM_->projectM_resetGL(kMinimumSide, kMinimumSide);
    ensureScratch(kMinimumSide, kMinimumSide);
    glBindFramebuffer(GL_FRAMEBUFFER, scratchFramebuffer_);
    glViewport(0, 0, kMinimumSide, kMinimumSide);
    for (int frame = 0; frame < kBeatHistoryFrames; ++frame) {
        renderFrame();
    }
    renderWidth_ = kMinimumSide;
    renderHeight_ = kMinimumSide;
    resize(width, height);
    saved.restore();
    forgetSound();
}

void Engine::forgetSound() {
    // The silent frames leave the detector's running sums at what rounding left of its past,
    // a trace that makes every later frame differ a little from a fresh engine's. It is made
    // again in place, as projectM makes a fresh one (its destructor frees nothing).
    BeatDetect* detector = projectM_.get()->*beatDetectMember();
    PCM* sound = projectM_->pcm();
    if (detector != nullptr && sound != nullptr) {
        detector->~BeatDetect();
        ::new (static_cast<void*>(detector)) BeatDetect(sound);
        detector->reset();
    }
    // The ring of samples holds silence wherever it starts; a fresh one starts at its front.
    if (sound != nullptr) {
        sound->start = 0;
    }
}

}  // namespace tess::projectm4
