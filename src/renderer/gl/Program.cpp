/*
 * Sets uniforms on a program through a per-handle cache of locations, so each uniform name is
 * queried from GL once.
 */
#include "renderer/gl/Program.h"

namespace tess::gl {

GLint Program::location(const char* uniform) const {
    // This is a linear search that compares pointers, not text. Two literals with the same text at
    // different addresses get separate entries, and each costs one query.
    for (const auto& [name, location] : locations_) {
        if (name == uniform) {
            return location;
        }
    }
    const GLint location = gl_->glGetUniformLocation(name_, uniform);
    // A missing uniform is cached as −1 too, so later sets of it skip GL and do nothing.
    locations_.emplace_back(uniform, location);
    return location;
}

void Program::set(const char* uniform, float x) const {
    if (const GLint at = location(uniform); at >= 0) {
        gl_->glUniform1f(at, x);
    }
}

void Program::set(const char* uniform, float x, float y) const {
    if (const GLint at = location(uniform); at >= 0) {
        gl_->glUniform2f(at, x, y);
    }
}

void Program::set(const char* uniform, float x, float y, float z, float w) const {
    if (const GLint at = location(uniform); at >= 0) {
        gl_->glUniform4f(at, x, y, z, w);
    }
}

void Program::setInt(const char* uniform, GLint x) const {
    if (const GLint at = location(uniform); at >= 0) {
        gl_->glUniform1i(at, x);
    }
}

void Program::setMatrix(const char* uniform, const std::array<float, 16>& columns) const {
    if (const GLint at = location(uniform); at >= 0) {
        gl_->glUniformMatrix4fv(at, 1, GL_FALSE, columns.data());
    }
}

}  // namespace tess::gl
