#pragma once

#include <QOpenGLContext>

#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "renderer/GlShaders.h"
#include "renderer/NativeProgramMaker.h"
#include "renderer/RecentlyUsed.h"
#include "renderer/RenderError.h"
#include "renderer/SceneCatalogue.h"

namespace tess {

class ProgramWorker;

// How many scene programs stay as the renderers drew them. A program the driver has drawn with
// holds the machine code it made for the draw, a few megabytes each on a software driver, for as
// long as the program lives; one kept for every scene ever shown grows without end. A program
// pushed out is deleted, and the worker builds it again (from its stored binary, cheaply) when
// the scene is wanted: on the way to it (a strip neighbour, a Studio section) or when chosen.
// Enough for a user's own round of favourites and a timeline's sections.
inline constexpr std::size_t kLiveScenePrograms = 16;

// The compiled shaders of one OpenGL share group, shared by every renderer drawing in it (each
// canvas and the export). The programs of native scenes are built by the group's program worker
// and added here, on the main thread, as they arrive.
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
    std::map<std::string, GLuint> spatialPrograms;       // legacy spatial scenes, by scene function
    std::map<std::string, std::string> spatialFailures;  // functions that cannot be built: text
    GLuint nativeVertex = 0;                    // the covering triangle (Strobe's whiteFlashVertex)
    std::map<std::string, std::string> errors;  // native files that failed: the user's text
    std::map<std::string, GLuint> nativePrograms;       // by function stem
    std::map<std::string, std::string> nativeFailures;  // stems that cannot be built: the text
    // The scene programs some renderer of the group has drawn with, the latest first.
    RecentlyUsed<NativeProgramJob> drawn{kLiveScenePrograms};
    // The worker building native programs while some renderer of the group needs it.
    std::weak_ptr<ProgramWorker> worker;
};

// Where the shader sources are: the folder of the first "shaders/Strobe.glsl" found through the
// resources (the native-assets folder first); none when no such file exists.
std::optional<std::filesystem::path> shaderFolder();

// Compiles the fixed shader files of `folder` (white flash, post passes, canvas geometry) in the
// current context; all of them must compile. The programs of native and spatial scenes are left
// to the program worker.
RenderResult<std::shared_ptr<ShaderAssets>> compileShaderAssets(
    GlFunctions& gl, const std::filesystem::path& folder);

// The preludes compiled in front of a native file's own text, in order. Every file builds on
// NativeCommon (block and helper kit); expansion files first get NativeExpansionCommon, which
// gives the audio lanes their expansion meanings; files whose scenes draw rounded performers
// last get NativeFigures, the kit that poses and shapes them.
std::vector<std::string> nativePreludeFiles(const NativeShaderSource& file);

// The stems of the `<stem>Fragment` functions a native file's text defines.
std::set<std::string> definedNativeStems(const std::string& text);

// The fragment entry point of a native scene: it calls `<stem>Fragment`.
std::string nativeEntrySource(const std::string& stem);

// Reads a shader source file (UTF-8, at most a few MiB).
RenderResult<std::string> readShaderFile(const std::filesystem::path& path);

// The lines in front of a shader's parts: the GLSL version, the stage, the entry point.
std::string stageDefines(GLenum stage, const std::string& entry, const std::string& extra = {});

// Points a freshly linked or loaded program's uniform block and sampler at their slots.
void bindProgramSlots(GlFunctions& gl, GLuint program);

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
