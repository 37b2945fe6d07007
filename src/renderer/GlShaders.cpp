/*
 * Finds the OpenGL function tables of the current context and builds shaders and programs from
 * sources assembled out of parts. composeShaderSource gives each named part its own source-string
 * number with a #line directive. rewriteShaderLog then turns those numbers in compile errors back
 * into file names. Both currentGl and programBinaryFunctions return null when no suitable context
 * is current, so a context must be made current first. Failures come back as a RenderError
 * carrying the driver's log.
 */
#include "renderer/GlShaders.h"

#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <QOpenGLVersionFunctionsFactory>
#include <QRegularExpression>

#include <algorithm>
#include <cstring>

namespace tess {

GlFunctions* currentGl() {
    QOpenGLContext* context = QOpenGLContext::currentContext();
    if (context == nullptr) {
        return nullptr;
    }
    const QSurfaceFormat format = context->format();
    // Needs desktop GL 3.3 or later; an ES context, or 3.2, gives null.
    if (format.version() < qMakePair(3, 3) || context->isOpenGLES()) {
        return nullptr;
    }
    auto* gl = QOpenGLVersionFunctionsFactory::get<GlFunctions>(context);
    if (gl == nullptr || !gl->initializeOpenGLFunctions()) {
        return nullptr;
    }
    return gl;
}

QOpenGLExtraFunctions* programBinaryFunctions() {
    QOpenGLContext* context = QOpenGLContext::currentContext();
    if (context == nullptr) {
        return nullptr;
    }
    const bool supported = context->format().version() >= qMakePair(4, 1) ||
                           context->hasExtension(QByteArrayLiteral("GL_ARB_get_program_binary"));
    if (!supported) {
        return nullptr;
    }
    // Mesa offers the functions but no format while its shader cache is off.
    GLint formats = 0;
    context->functions()->glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    return formats > 0 ? context->extraFunctions() : nullptr;
}

std::string rewriteShaderLog(const std::string& log, const std::vector<std::string>& fileNames) {
    // Mesa writes "<string>:<line>(<column>): …", other drivers "<string>(<line>) : …".
    static const QRegularExpression marker(
        QStringLiteral("(^|\\n)((?:ERROR|WARNING): )?(\\d+)(?::(\\d+)|\\((\\d+)\\))"));
    const QString text = QString::fromStdString(log);
    QString out;
    qsizetype last = 0;
    auto it = marker.globalMatch(text);
    while (it.hasNext()) {
        const auto match = it.next();
        // Group 3 is the source-string number. Index 0, the unnamed preamble, has an empty name,
        // so its markers stay as they are, and so do numbers outside the list.
        const int index = match.captured(3).toInt();
        if (index < 0 || index >= static_cast<int>(fileNames.size()) ||
            fileNames[static_cast<std::size_t>(index)].empty()) {
            continue;
        }
        // Mesa's form fills group 4 and the other form fills group 5. "1:12(5): …" becomes
        // "name:12(5): …", and "1(12) : …" becomes "name:12 : …".
        const QString line = match.captured(4).isEmpty() ? match.captured(5) : match.captured(4);
        out += text.mid(last, match.capturedStart(0) - last);
        // Keeps the leading newline and any ERROR:/WARNING: prefix that the match consumed.
        out += match.captured(1) + match.captured(2);
        out += QString::fromStdString(fileNames[static_cast<std::size_t>(index)]) +
               QLatin1Char(':') + line;
        last = match.capturedEnd(0);
    }
    out += text.mid(last);
    return out.trimmed().toStdString();
}

ComposedShaderSource composeShaderSource(const std::vector<ShaderSourcePart>& parts) {
    // String 0 is everything before the first named part; every named part gets its own
    // source-string number through a #line directive.
    ComposedShaderSource composed{{}, {std::string()}};
    std::string& source = composed.text;
    for (const auto& part : parts) {
        if (!part.fileName.empty()) {
            source += "\n#line 1 " + std::to_string(composed.fileNames.size()) + "\n";
            composed.fileNames.push_back(part.fileName);
        }
        source += part.text;
        // Every part ends in a newline, so the next part or #line directive starts on a line of
        // its own.
        if (source.empty() || source.back() != '\n') {
            source += '\n';
        }
    }
    return composed;
}

RenderResult<GLuint> compileShader(GlFunctions& gl, GLenum stage,
                                   const std::vector<ShaderSourcePart>& parts) {
    return compileShaderSource(gl, stage, composeShaderSource(parts));
}

RenderResult<GLuint> compileShaderSource(GlFunctions& gl, GLenum stage,
                                         const ComposedShaderSource& source) {
    const GLuint shader = gl.glCreateShader(stage);
    if (shader == 0) {
        return Unexpected(RenderError("Could not create an OpenGL shader object"));
    }
    const char* text = source.text.c_str();
    gl.glShaderSource(shader, 1, &text, nullptr);
    gl.glCompileShader(shader);
    GLint ok = GL_FALSE;
    gl.glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) {
        return shader;
    }
    GLint length = 0;
    gl.glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // At least one byte, so data() points into a buffer even when the driver reports a length of
    // 0.
    std::string log(static_cast<std::size_t>(std::max(length, 1)), '\0');
    gl.glGetShaderInfoLog(shader, length, nullptr, log.data());
    // Deleted on failure; on success the caller owns the shader.
    gl.glDeleteShader(shader);
    // Cuts at the first NUL, since the reported length counts the terminator.
    log.resize(std::strlen(log.c_str()));
    return Unexpected(RenderError(rewriteShaderLog(log, source.fileNames)));
}

RenderResult<GLuint> linkProgram(GlFunctions& gl, const std::vector<GLuint>& shaders,
                                 bool retrievable) {
    const GLuint program = gl.glCreateProgram();
    if (program == 0) {
        return Unexpected(RenderError("Could not create an OpenGL program"));
    }
    // The hint is set before linking, and only where binaries can be read back.
    if (QOpenGLExtraFunctions* binaries = programBinaryFunctions(); retrievable && binaries) {
        binaries->glProgramParameteri(program, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
    }
    for (const GLuint shader : shaders) {
        gl.glAttachShader(program, shader);
    }
    gl.glLinkProgram(program);
    // Detached right after linking, so deleting the shaders later frees them instead of leaving
    // them held by the program.
    for (const GLuint shader : shaders) {
        gl.glDetachShader(program, shader);
    }
    GLint ok = GL_FALSE;
    gl.glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok == GL_TRUE) {
        return program;
    }
    GLint length = 0;
    gl.glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::string log(static_cast<std::size_t>(std::max(length, 1)), '\0');
    gl.glGetProgramInfoLog(program, length, nullptr, log.data());
    gl.glDeleteProgram(program);
    // Trimming drops the trailing newline that drivers end the log with.
    log.resize(std::strlen(log.c_str()));
    return Unexpected(RenderError(QString::fromStdString(log).trimmed().toStdString()));
}

}  // namespace tess
