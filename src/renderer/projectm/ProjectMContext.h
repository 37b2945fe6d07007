#pragma once

#include <QOffscreenSurface>
#include <QOpenGLContext>

#include <memory>

#include "renderer/projectm/ProjectMError.h"

namespace tess {

// The OpenGL 3.3 core context projectM draws in, kept apart from the renderer's contexts because
// projectM changes GL state freely. One serves every engine of the process, for as long as the
// process runs: projectM instances outlive their engines (the adapter keeps them for reuse), and
// their GL objects belong to the context they were made in. It shares objects with the
// application's global share context, so the texture projectM draws is visible to every renderer.
class ProjectMContext {
public:
    // The process's projectM context, made on first success (main thread only).
    static ProjectMResult<ProjectMContext*> shared();

    QOpenGLContext& context() { return *context_; }
    QOffscreenSurface& surface() { return *surface_; }
    // Whether textures made here can be sampled in `other` (true without another context).
    bool sharesWith(const QOpenGLContext* other) const;

    ProjectMContext(std::unique_ptr<QOffscreenSurface> surface,
                    std::unique_ptr<QOpenGLContext> context);

private:
    std::unique_ptr<QOffscreenSurface> surface_;
    std::unique_ptr<QOpenGLContext> context_;
};

// Makes the projectM context current for its lifetime and then gives the thread back the context,
// surface and framebuffer bindings it had before, on every way out.
class ProjectMContextScope {
public:
    explicit ProjectMContextScope(ProjectMContext& context);
    ~ProjectMContextScope();
    ProjectMContextScope(const ProjectMContextScope&) = delete;
    ProjectMContextScope& operator=(const ProjectMContextScope&) = delete;

    bool current() const { return current_; }
    QOpenGLContext* previous() const { return previous_; }

private:
    ProjectMContext& context_;
    QOpenGLContext* previous_ = nullptr;
    QSurface* previousSurface_ = nullptr;
    int previousDraw_ = 0;
    int previousRead_ = 0;
    bool current_ = false;
    void* unusedFence_ = nullptr;
};

}  // namespace tess
