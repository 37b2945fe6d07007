/*
 * Creates the process-wide OpenGL 3.3 core context that projectM draws in, and moves a thread into
 * and out of it. shared builds an offscreen surface and a context that shares objects with the
 * global share context, checks that the driver really gave 3.3 core, and keeps the first success
 * for good. ProjectMContextScope saves the caller's context, surface and framebuffer bindings,
 * then makes the projectM context current. When the two contexts share objects, it first fences
 * the caller's GPU work so projectM does not overwrite a texture still being sampled. Its
 * destructor puts the caller's state back.
 */
#include "renderer/projectm/ProjectMContext.h"

#include <QOpenGLExtraFunctions>
#include <QOpenGLFunctions>
#include <QSurfaceFormat>

#include "renderer/projectm/ProjectMStrings.h"

namespace tess {
namespace {

QSurfaceFormat projectMFormat() {
    QSurfaceFormat format;
    // projectM picks its GLSL 330 shaders only from OpenGL 3.3 on.
    format.setVersion(3, 3);
    format.setProfile(QSurfaceFormat::CoreProfile);
    format.setDepthBufferSize(0);
    format.setStencilBufferSize(0);
    format.setSamples(0);
    return format;
}

// With no current context, draw and read keep the values the caller gave them.
void framebufferBindings(int& draw, int& read) {
    QOpenGLContext* current = QOpenGLContext::currentContext();
    if (current == nullptr) {
        return;
    }
    QOpenGLFunctions* gl = current->functions();
    gl->glGetIntegerv(0x8CA6 /* GL_DRAW_FRAMEBUFFER_BINDING */, &draw);
    gl->glGetIntegerv(0x8CAA /* GL_READ_FRAMEBUFFER_BINDING */, &read);
}

}  // namespace

ProjectMContext::ProjectMContext(std::unique_ptr<QOffscreenSurface> surface,
                                 std::unique_ptr<QOpenGLContext> context)
    : surface_(std::move(surface)), context_(std::move(context)) {}

ProjectMResult<ProjectMContext*> ProjectMContext::shared() {
    // Never destroyed: parked projectM instances keep GL objects in it, and at exit the windowing
    // system it belongs to is gone before static objects would be torn down.
    static ProjectMContext* made = nullptr;
    // A failure is not remembered: made stays null, so the next call tries again from scratch.
    if (made != nullptr) {
        return made;
    }
    const QSurfaceFormat format = projectMFormat();
    auto surface = std::make_unique<QOffscreenSurface>();
    surface->setFormat(format);
    surface->create();
    auto context = std::make_unique<QOpenGLContext>();
    context->setFormat(format);
    // Share with the application's global context, or else with the context of the caller.
    QOpenGLContext* share = QOpenGLContext::globalShareContext();
    if (share == nullptr) {
        share = QOpenGLContext::currentContext();
    }
    context->setShareContext(share);
    // If the surface is invalid, the short-circuit means the context is never created.
    if (!surface->isValid() || !context->create()) {
        return Unexpected(ProjectMError{std::string(projectm_strings::kCannotCreateContext)});
    }
    const QSurfaceFormat actual = context->format();
    // The driver may return a lower version or a compatibility profile. The pair compares in
    // order, so 3.2 fails and 4.0 passes.
    if (actual.version() < qMakePair(3, 3) || actual.profile() != QSurfaceFormat::CoreProfile) {
        return Unexpected(ProjectMError{std::string(projectm_strings::kAccelerationUnavailable)});
    }
    // Released from the unique_ptr on purpose, so nothing ever deletes it.
    made = std::make_unique<ProjectMContext>(std::move(surface), std::move(context)).release();
    return made;
}

bool ProjectMContext::sharesWith(const QOpenGLContext* other) const {
    if (other == nullptr || other == context_.get()) {
        return true;
    }
    // areSharing takes non-const pointers, hence the cast; neither context is changed.
    return QOpenGLContext::areSharing(const_cast<QOpenGLContext*>(other), context_.get());
}

ProjectMContextScope::ProjectMContextScope(ProjectMContext& context)
    : context_(context), previous_(QOpenGLContext::currentContext()) {
    GLsync callerDone = nullptr;
    if (previous_ != nullptr) {
        previousSurface_ = previous_->surface();
        framebufferBindings(previousDraw_, previousRead_);
        // No fence is needed when the caller already uses the projectM context, because its
        // commands run in order anyway.
        if (previous_ != &context_.context() && context_.sharesWith(previous_)) {
            // The caller may still be sampling the texture projectM is about to overwrite.
            callerDone = previous_->extraFunctions()->glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
            // The flush submits the fence before the switch, so the wait in the other context is
            // not left waiting on commands that were never sent.
            previous_->functions()->glFlush();
        }
    }
    current_ = context_.context().makeCurrent(&context_.surface());
    // glWaitSync makes only the GPU wait; the CPU goes on. When makeCurrent failed, the fence is
    // kept for the destructor to delete with the caller's context current.
    if (callerDone != nullptr && current_) {
        QOpenGLExtraFunctions* gl = context_.context().extraFunctions();
        gl->glWaitSync(callerDone, 0, GL_TIMEOUT_IGNORED);
        gl->glDeleteSync(callerDone);
    } else if (callerDone != nullptr) {
        // Deleted once the caller's context is current again.
        unusedFence_ = callerDone;
    }
}

ProjectMContextScope::~ProjectMContextScope() {
    // With no context before, the thread is left with none current, as it was.
    if (previous_ == nullptr) {
        context_.context().doneCurrent();
        return;
    }
    // When the caller was already in the projectM context, nothing is switched back and its
    // framebuffer bindings are left as projectM set them.
    if (previous_ == &context_.context()) {
        return;
    }
    if (previous_->makeCurrent(previousSurface_)) {
        if (unusedFence_ != nullptr) {
            previous_->extraFunctions()->glDeleteSync(static_cast<GLsync>(unusedFence_));
        }
        QOpenGLFunctions* gl = previous_->functions();
        // Restores the draw and read framebuffers read in the constructor, each to its own target.
        gl->glBindFramebuffer(0x8CA9 /* GL_DRAW_FRAMEBUFFER */, static_cast<GLuint>(previousDraw_));
        gl->glBindFramebuffer(0x8CA8 /* GL_READ_FRAMEBUFFER */, static_cast<GLuint>(previousRead_));
    }
}

}  // namespace tess
