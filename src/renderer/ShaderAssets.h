#pragma once

#include <QOpenGLContext>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "renderer/GlShaders.h"
#include "renderer/RenderError.h"
#include "renderer/SceneCatalogue.h"

namespace tess {

// One compiled native shader file: the fragment shader object made of its prelude and its own
// text, which every scene of the file links against.
struct NativeLibrary {
    GLuint shader = 0;
    std::string source;  // the file's own text, to find the functions it defines
};

// The compiled shaders of one OpenGL share group, shared by every renderer drawing in it (each
// canvas and the export). Programs of native scenes are added as they are prepared.
struct ShaderAssets {
    std::filesystem::path folder;
    GLuint strobe = 0;        // white flash (alpha-blended)
    GLuint projectM = 0;      // compositor of projectM frames
    GLuint zoom = 0;          // forward zoom
    GLuint blur = 0;          // content blur, one direction per pass
    GLuint canvas = 0;        // lit triangles of geometry scenes
    GLuint canvasSmooth = 0;  // the same for smooth meshes whose normals never cancel out
    GLuint canvasFlat = 0;    // the same for flat meshes
    GLuint point = 0;         // point sprites of geometry scenes
    std::map<std::string, GLuint> spatialPrograms;  // legacy spatial scenes, by scene function
    GLuint nativeVertex = 0;  // the covering triangle (Strobe's whiteFlashVertex)
    std::map<std::string, NativeLibrary> libraries;  // by file name
    std::map<std::string, std::string> errors;       // by file name: the user-facing text
    std::map<std::string, GLuint> nativePrograms;    // by function stem
};

// Where the shader sources are: the folder of the first "shaders/Strobe.glsl" found through the
// resources (the native-assets folder first); none when no such file exists.
std::optional<std::filesystem::path> shaderFolder();

// Compiles every shader source of `folder` in the current context. The fixed files and the
// spatial scenes must all compile; a native file that fails records its error and only its
// scenes fail later.
RenderResult<std::shared_ptr<ShaderAssets>> compileShaderAssets(GlFunctions& gl,
                                                                const std::filesystem::path& folder,
                                                                const SceneShaderSources& sources);

// The preludes compiled in front of a native file's own text, in order. Every file builds on
// NativeCommon (block and helper kit); expansion files first get NativeExpansionCommon, which
// gives the audio lanes their expansion meanings.
std::vector<std::string> nativePreludeFiles(const NativeShaderSource& file);

// Whether a native file's library defines `<stem>Fragment`.
bool libraryDefines(const NativeLibrary& library, const std::string& stem);

// Links the program of a native scene: the native vertex stage, the file's library and a small
// entry point calling `<stem>Fragment`. The caller checked that the library defines it.
RenderResult<GLuint> linkNativeProgram(GlFunctions& gl, const ShaderAssets& assets,
                                       const NativeLibrary& library, const std::string& stem);

// The binding point of the native uniform block in every program that reads it.
inline constexpr GLuint kNativeBlockBinding = 0;

// Compiled assets per share group and source folder, made once and kept while the group lives.
// Main thread only.
class ShaderAssetCache {
public:
    static std::shared_ptr<ShaderAssets> find(QOpenGLContextGroup* group,
                                              const std::filesystem::path& folder);
    static void store(QOpenGLContextGroup* group, std::shared_ptr<ShaderAssets> assets);
    // How many times sources were compiled in this process (to prove sharing works).
    static int compileCount();
    static void countCompile();
};

}  // namespace tess
