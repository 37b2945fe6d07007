#pragma once

#include <QOpenGLFunctions_3_3_Core>

#include <string>
#include <vector>

#include "renderer/RenderError.h"

namespace tess {

using GlFunctions = QOpenGLFunctions_3_3_Core;

// The OpenGL 3.3 core functions of the current context; null when there is no current context
// or it offers less than 3.3 core.
GlFunctions* currentGl();

// One piece of a shader's source and the file name its compiler messages should carry.
struct ShaderSourcePart {
    std::string text;
    std::string fileName;  // empty for generated text
};

// Compiles one shader object from its parts. Each named part starts at line 1 of its own source
// string, and the compiler's "<string>:<line>" markers are rewritten to "<file>:<line>" so that
// a message points into the file the author edits.
RenderResult<GLuint> compileShader(GlFunctions& gl, GLenum stage,
                                   const std::vector<ShaderSourcePart>& parts);

// Links shader objects into a program; the driver's log on failure.
RenderResult<GLuint> linkProgram(GlFunctions& gl, const std::vector<GLuint>& shaders);

// Rewrites the source-string numbers of a compiler log into file names.
std::string rewriteShaderLog(const std::string& log, const std::vector<std::string>& fileNames);

}  // namespace tess
