#include "renderer/projectm/ProjectMEngine.h"

#include <QOpenGLExtraFunctions>

#include <algorithm>
#include <cmath>
#include <utility>

#include "renderer/projectm/MilkdropCompatibility.h"
#include "renderer/projectm/PresetFile.h"
#include "renderer/projectm/ProjectMStrings.h"

namespace tess {
namespace {

// A backwards step of the animation clock smaller than this is jitter, not a seek.
constexpr double kBackwardsTolerance = 0.001;
constexpr unsigned int kSilenceSamples = 1024;

ProjectMError error(std::string_view text) {
    return ProjectMError{std::string(text)};
}

}  // namespace

ProjectMResult<std::unique_ptr<ProjectMEngine>> ProjectMEngine::create() {
    auto api = ProjectMApi::open();
    if (!api) {
        return Unexpected(api.error());
    }
    return create(std::move(api).value());
}

ProjectMResult<std::unique_ptr<ProjectMEngine>> ProjectMEngine::create(
    std::shared_ptr<const ProjectMApi> api) {
    auto context = ProjectMContext::shared();
    if (!context) {
        return Unexpected(context.error());
    }
    return std::make_unique<ProjectMEngine>(Key{}, std::move(api), *context.value());
}

ProjectMEngine::ProjectMEngine(Key, std::shared_ptr<const ProjectMApi> api,
                               ProjectMContext& context)
    : api_(std::move(api)), context_(context) {}

ProjectMEngine::~ProjectMEngine() {
    ProjectMContextScope scope(context_);
    if (instance_ != nullptr) {
        api_->destroy(instance_);
        instance_ = nullptr;
    }
    if (scope.current()) {
        deleteSurface();
    }
}

std::vector<float> ProjectMEngine::scaledPcm(std::span<const float> pcm, float chaos) {
    std::vector<float> scaled;
    scaled.reserve(pcm.size());
    for (const float sample : pcm) {
        const float value = sample * chaos;
        scaled.push_back(std::isnan(value) ? -1.0F : std::clamp(value, -1.0F, 1.0F));
    }
    return scaled;
}

void ProjectMEngine::presetFailed(const char*, const char* message, void* user) {
    if (user == nullptr) {
        return;
    }
    auto* engine = static_cast<ProjectMEngine*>(user);
    engine->loadError_ = message != nullptr ? std::string(message)
                                            : std::string(projectm_strings::kPresetCouldNotLoad);
}

ProjectMResult<bool> ProjectMEngine::ensureInstance(const ProjectMFrameRequest& request) {
    const std::string path = request.preset.string();
    const bool keep = instance_ != nullptr && activePath_ == path &&
                      (!previousTime_ || request.time >= *previousTime_ - kBackwardsTolerance) &&
                      !(request.chaos == 0 && previousChaos_ && *previousChaos_ > 0);
    if (keep) {
        return false;
    }
    if (instance_ != nullptr) {
        api_->destroy(instance_);
        instance_ = nullptr;
    }
    projectm_handle made = api_->create();
    if (made == nullptr) {
        return Unexpected(error(projectm_strings::kCannotStart));
    }
    instance_ = made;
    activePath_.reset();
    api_->failure(instance_, &ProjectMEngine::presetFailed, this);
    api_->frameTime(instance_, 0);
    api_->fps(instance_, request.fps);
    api_->lock(instance_, true);
    api_->clean(instance_, true);
    return true;
}

std::optional<ProjectMError> ProjectMEngine::loadPreset(const ProjectMFrameRequest& request) {
    // A file that is missing, unreadable or no preset at all is refused before projectM, which
    // would show such a file as an empty, almost black preset.
    const auto read = PresetFile::read(request.preset);
    if (!read) {
        return ProjectMError{read.error()};
    }
    const std::string& bytes = read.value();
    const std::string path = request.preset.string();
    timeOrigin_ = request.time;
    activePath_ = path;
    loadError_.reset();
    previousTime_.reset();
    previousSourceTime_.reset();
    settledFrames_ = 0;
    settledSeconds_ = 0.0;
    movedSinceLoad_ = false;
    // The C strings live until the load calls are done.
    std::vector<std::string> folders;
    for (const auto& folder : request.texturePaths) {
        folders.push_back(folder.string());
    }
    std::vector<const char*> pointers;
    for (const std::string& folder : folders) {
        pointers.push_back(folder.c_str());
    }
    api_->texturePaths(instance_, pointers.empty() ? nullptr : pointers.data(), pointers.size());
    api_->size(instance_, static_cast<std::size_t>(request.width),
               static_cast<std::size_t>(request.height));
    api_->frameTime(instance_, 0);
    api_->load(instance_, path.c_str(), false);
    if (!loadError_) {
        return std::nullopt;
    }
    if (const auto rewrite = MilkdropCompatibility::normalizedText(bytes)) {
        loadError_.reset();
        api_->loadData(instance_, rewrite->c_str(), false);
    }
    return std::nullopt;
}

void ProjectMEngine::deleteSurface() {
    QOpenGLExtraFunctions* gl = context_.context().extraFunctions();
    if (framebuffer_ != 0) {
        gl->glDeleteFramebuffers(1, &framebuffer_);
        framebuffer_ = 0;
    }
    if (texture_ != 0) {
        gl->glDeleteTextures(1, &texture_);
        texture_ = 0;
    }
    textureWidth_ = 0;
    textureHeight_ = 0;
}

std::optional<ProjectMError> ProjectMEngine::rebuildSurface(int width, int height) {
    deleteSurface();
    QOpenGLExtraFunctions* gl = context_.context().extraFunctions();
    while (gl->glGetError() != GL_NO_ERROR) {
    }
    GLuint texture = 0;
    gl->glGenTextures(1, &texture);
    gl->glBindTexture(GL_TEXTURE_2D, texture);
    gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     nullptr);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl->glBindTexture(GL_TEXTURE_2D, 0);
    if (texture == 0 || gl->glGetError() != GL_NO_ERROR) {
        gl->glDeleteTextures(1, &texture);
        return error(projectm_strings::kCannotAllocateSurface);
    }
    // The surface is only useful if projectM's context shares objects with the caller's. A
    // surface that fails here or below is dropped, so the next call builds it again instead of
    // drawing into something broken.
    GLuint framebuffer = 0;
    gl->glGenFramebuffers(1, &framebuffer);
    gl->glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    gl->glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    const GLenum status = gl->glCheckFramebufferStatus(GL_FRAMEBUFFER);
    gl->glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        gl->glDeleteFramebuffers(1, &framebuffer);
        gl->glDeleteTextures(1, &texture);
        return error(projectm_strings::kFramebufferIncomplete);
    }
    texture_ = texture;
    framebuffer_ = framebuffer;
    textureWidth_ = width;
    textureHeight_ = height;
    return std::nullopt;
}

ProjectMResult<ProjectMTexture> ProjectMEngine::keepPictureAt(int width, int height) {
    // The old surface stays until its picture is copied into the new one.
    const GLuint oldTexture = std::exchange(texture_, 0);
    const GLuint oldFramebuffer = std::exchange(framebuffer_, 0);
    const int oldWidth = textureWidth_;
    const int oldHeight = textureHeight_;
    const auto failure = rebuildSurface(width, height);
    QOpenGLExtraFunctions* gl = context_.context().extraFunctions();
    if (!failure) {
        gl->glBindFramebuffer(GL_READ_FRAMEBUFFER, oldFramebuffer);
        gl->glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer_);
        gl->glBlitFramebuffer(0, 0, oldWidth, oldHeight, 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                              GL_LINEAR);
        gl->glBindFramebuffer(GL_FRAMEBUFFER, 0);
        // As after a render: the caller's context reads the texture next.
        gl->glFinish();
    }
    gl->glDeleteFramebuffers(1, &oldFramebuffer);
    gl->glDeleteTextures(1, &oldTexture);
    if (failure) {
        return Unexpected(*failure);
    }
    return ProjectMTexture{texture_, textureWidth_, textureHeight_};
}

void ProjectMEngine::addAudio(const ProjectMFrameRequest& request, bool again) {
    const bool newWindow = !previousSourceTime_ || *previousSourceTime_ != request.sourceTime;
    const bool newChaos = !previousChaos_ || *previousChaos_ != request.chaos;
    if (!newWindow && !newChaos && !again) {
        return;
    }
    if (request.pcm.empty()) {
        const std::vector<float> silence(kSilenceSamples, 0.0F);
        api_->pcm(instance_, silence.data(), kSilenceSamples, 1);
        return;
    }
    const std::vector<float> samples = scaledPcm(request.pcm, request.chaos);
    api_->pcm(instance_, samples.data(), static_cast<unsigned int>(samples.size() / 2), 2);
}

std::optional<ProjectMError> ProjectMEngine::ready(const ProjectMFrameRequest& request,
                                                   const ProjectMContextScope& scope) {
    if (!scope.current()) {
        return error(projectm_strings::kCannotCreateContext);
    }
    if (!context_.sharesWith(scope.previous())) {
        return error(projectm_strings::kCannotShareSurface);
    }
    const auto made = ensureInstance(request);
    if (!made) {
        return made.error();
    }
    if (!activePath_ || *activePath_ != request.preset.string()) {
        if (auto failure = loadPreset(request)) {
            return failure;
        }
    }
    if (loadError_) {
        return ProjectMError{
            projectm_strings::presetFailed(request.preset.filename().string(), *loadError_)};
    }
    return std::nullopt;
}

std::optional<ProjectMError> ProjectMEngine::load(const ProjectMFrameRequest& request) {
    ProjectMContextScope scope(context_);
    return ready(request, scope);
}

bool ProjectMEngine::settling() const {
    return instance_ != nullptr && activePath_ && !loadError_ && !movedSinceLoad_ &&
           settledFrames_ < kSettleFrames;
}

ProjectMResult<ProjectMTexture> ProjectMEngine::frame(const ProjectMFrameRequest& request) {
    ProjectMContextScope scope(context_);
    if (auto failure = ready(request, scope)) {
        return Unexpected(*failure);
    }
    const bool reused =
        texture_ != 0 && textureWidth_ == request.width && textureHeight_ == request.height;
    const bool held = previousTime_ && *previousTime_ == request.time && previousChaos_ &&
                      *previousChaos_ == request.chaos;
    // A step longer than playback's frames make (a seek, a presentation that played on while
    // this picture was out of sight) leaves projectM's picture short of what those frames build.
    const bool jumped = previousTime_ && std::abs(request.time - *previousTime_) > kJumpSeconds;
    if (previousTime_ && *previousTime_ != request.time) {
        movedSinceLoad_ = true;
    }
    if (!reused) {
        // A held picture (the soundtrack paused) shows on at the new size. Drawn afresh, it
        // would lose what projectM built up over its frames (its feedback goes with the old
        // size) and show only this frame's shapes on black until time moves again.
        if (held && !settling() && texture_ != 0) {
            return keepPictureAt(request.width, request.height);
        }
        if (auto failure = rebuildSurface(request.width, request.height)) {
            return Unexpected(*failure);
        }
    }
    // projectM starts its picture afresh at a new size, and a jump leaves it short. Should time
    // stand from here on (the soundtrack paused as a full-screen presentation ends), the frames
    // run on as after a load, so the canvas shows a built-up picture rather than one frame's
    // shapes on black.
    if (!reused || jumped) {
        settledFrames_ = 0;
        movedSinceLoad_ = false;
    }
    const ProjectMTexture result{texture_, textureWidth_, textureHeight_};
    // A preset chosen while the soundtrack is paused runs on for a moment on the window at the
    // playhead, so it shows the picture it has at that time, not its black first frame.
    const bool settleFrame = reused && held && settling();
    if (reused && held && !settleFrame) {
        return result;
    }
    if (instance_ == nullptr) {
        return Unexpected(error(projectm_strings::kDidNotInitialize));
    }
    if (settleFrame) {
        ++settledFrames_;
        settledSeconds_ += 1.0 / std::max(request.fps, 1);
    }
    // The settled frames stay counted, so projectM's clock never runs backwards afterwards.
    const double elapsed = request.time - timeOrigin_ + settledSeconds_;
    api_->size(instance_, static_cast<std::size_t>(request.width),
               static_cast<std::size_t>(request.height));
    api_->fps(instance_, request.fps);
    api_->frameTime(instance_, std::isnan(elapsed) ? 0.0 : std::max(elapsed, 0.0));
    addAudio(request, settleFrame);
    api_->render(instance_, framebuffer_);
    context_.context().functions()->glFinish();
    previousTime_ = request.time;
    previousSourceTime_ = request.sourceTime;
    previousChaos_ = request.chaos;
    return result;
}

}  // namespace tess
