/*
 * Wraps GL object names in a move-only owner, with one traits struct per object kind supplying the
 * generate and delete calls. A handle remembers the function table it was made with, so deletion
 * goes through that same table. Moving transfers both the table pointer and the name and leaves
 * the source empty, so only one handle ever deletes a given object.
 */
#pragma once

#include <QOpenGLContext>

#include <utility>

#include "renderer/GlShaders.h"

namespace tess::gl {

// One GL object name and how to delete it. The object is deleted with its owner, but only while
// a context is current: without one it can no longer be reached and dies with its share group.
template <typename Traits>
class Object {
public:
    Object() = default;
    // The name is generated at construction, so a context must be current here.
    explicit Object(GlFunctions& gl) : gl_(&gl) { Traits::create(gl, name_); }
    ~Object() { reset(); }
    Object(Object&& other) noexcept
        : gl_(std::exchange(other.gl_, nullptr)), name_(std::exchange(other.name_, 0)) {}
    Object& operator=(Object&& other) noexcept {
        if (this != &other) {
            // The old object is released before the other's is taken, so assigning over a live
            // handle does not leak it.
            reset();
            gl_ = std::exchange(other.gl_, nullptr);
            name_ = std::exchange(other.name_, 0);
        }
        return *this;
    }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    GLuint name() const { return name_; }
    explicit operator bool() const { return name_ != 0; }

    void reset() {
        // With no current context the name is only forgotten. The handle is empty afterwards
        // either way, so a second reset or the destructor does nothing.
        if (gl_ != nullptr && name_ != 0 && QOpenGLContext::currentContext() != nullptr) {
            Traits::destroy(*gl_, name_);
        }
        name_ = 0;
        gl_ = nullptr;
    }

private:
    GlFunctions* gl_ = nullptr;
    GLuint name_ = 0;
};

struct BufferTraits {
    static void create(GlFunctions& gl, GLuint& name) { gl.glGenBuffers(1, &name); }
    static void destroy(GlFunctions& gl, GLuint name) { gl.glDeleteBuffers(1, &name); }
};
struct VertexArrayTraits {
    static void create(GlFunctions& gl, GLuint& name) { gl.glGenVertexArrays(1, &name); }
    static void destroy(GlFunctions& gl, GLuint name) { gl.glDeleteVertexArrays(1, &name); }
};
struct TextureTraits {
    static void create(GlFunctions& gl, GLuint& name) { gl.glGenTextures(1, &name); }
    static void destroy(GlFunctions& gl, GLuint name) { gl.glDeleteTextures(1, &name); }
};
struct FramebufferTraits {
    static void create(GlFunctions& gl, GLuint& name) { gl.glGenFramebuffers(1, &name); }
    static void destroy(GlFunctions& gl, GLuint name) { gl.glDeleteFramebuffers(1, &name); }
};
struct RenderbufferTraits {
    static void create(GlFunctions& gl, GLuint& name) { gl.glGenRenderbuffers(1, &name); }
    static void destroy(GlFunctions& gl, GLuint name) { gl.glDeleteRenderbuffers(1, &name); }
};

using Buffer = Object<BufferTraits>;
using VertexArray = Object<VertexArrayTraits>;
using Texture = Object<TextureTraits>;
using Framebuffer = Object<FramebufferTraits>;
using Renderbuffer = Object<RenderbufferTraits>;

}  // namespace tess::gl
