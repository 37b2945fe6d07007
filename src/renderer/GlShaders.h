#pragma once

#include <QOpenGLFunctions_3_3_Core>

class QOpenGLExtraFunctions;

#include <string>
#include <vector>

#include "renderer/RenderError.h"

namespace tess {

using GlFunctions = QOpenGLFunctions_3_3_Core;

// The OpenGL 3.3 core functions of the current context; null when there is no current context
// or it offers less than 3.3 core.
GlFunctions* currentGl();

// The functions that read and load program binaries, when the current context offers them
// (GL_ARB_get_program_binary); null otherwise.
QOpenGLExtraFunctions* programBinaryFunctions();

// One piece of a shader's source and the file name its compiler messages should carry.
struct ShaderSourcePart {
    std::string text;
    std::string fileName;  // empty for generated text
};

// The one source text the compiler is given for a list of parts, and the file name of each of
// its source strings: each named part starts at line 1 of a source string of its own.
struct ComposedShaderSource {
    std::string text;
    std::vector<std::string> fileNames;  // by source-string number; empty for generated text
};
ComposedShaderSource composeShaderSource(const std::vector<ShaderSourcePart>& parts);

// Compiles one shader object from its parts. The compiler's "<string>:<line>" markers are
// rewritten to "<file>:<line>" so that a message points into the file the author edits.
RenderResult<GLuint> compileShader(GlFunctions& gl, GLenum stage,
                                   const std::vector<ShaderSourcePart>& parts);
RenderResult<GLuint> compileShaderSource(GlFunctions& gl, GLenum stage,
                                         const ComposedShaderSource& source);

// Links shader objects into a program; the driver's log on failure. The shaders are detached
// again, so that deleting them frees them. `retrievable`: the binary is asked for afterwards.
RenderResult<GLuint> linkProgram(GlFunctions& gl, const std::vector<GLuint>& shaders,
                                 bool retrievable = false);

// Rewrites the source-string numbers of a compiler log into file names.
std::string rewriteShaderLog(const std::string& log, const std::vector<std::string>& fileNames);

}  // namespace tess
