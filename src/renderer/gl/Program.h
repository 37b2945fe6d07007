#pragma once

#include <array>
#include <string_view>
#include <utility>
#include <vector>

#include "renderer/GlShaders.h"

namespace tess::gl {

// A linked program and the locations of the uniforms set on it, looked up once each. The program
// itself belongs to the share group's compiled shader assets, which every renderer of the group
// uses; this is one renderer's handle on it.
class Program {
public:
    Program() = default;
    Program(GlFunctions& gl, GLuint name) : gl_(&gl), name_(name) {}

    GLuint name() const { return name_; }
    explicit operator bool() const { return name_ != 0; }

    void use() const { gl_->glUseProgram(name_); }

    // The uniform's location, −1 when the program has no such active uniform. `uniform` must be a
    // string literal: the cache keeps its address.
    GLint location(const char* uniform) const;

    // Setters of the current program; a uniform the program lacks is ignored.
    void set(const char* uniform, float x) const;
    void set(const char* uniform, float x, float y) const;
    void set(const char* uniform, float x, float y, float z, float w) const;
    void setInt(const char* uniform, GLint x) const;
    void setMatrix(const char* uniform, const std::array<float, 16>& columns) const;

private:
    GlFunctions* gl_ = nullptr;
    GLuint name_ = 0;
    mutable std::vector<std::pair<const char*, GLint>> locations_;
};

}  // namespace tess::gl
