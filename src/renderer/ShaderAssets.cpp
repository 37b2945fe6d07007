/*
 * Reads GLSL sources from the shader folder and compiles the fixed programs a context group
 * shares: four full-target passes of Strobe.glsl over one covering-triangle vertex shader, and
 * four canvas passes of Canvas.glsl. Each shader is compiled from a generated define header
 * followed by its file, so one file holds many entry points chosen by ENTRY_ macros. Objects made
 * during a compile are tracked and deleted unless every pass succeeds. A registry keyed by context
 * group and folder keeps compiled assets and drops a group's entries when the group is destroyed.
 * Helpers also give a native file's preludes, its defined stems and a main() wrapper for a stem.
 */
#include "renderer/ShaderAssets.h"

#include <QObject>

#include <algorithm>
#include <array>
#include <fstream>
#include <regex>
#include <sstream>
#include <string_view>

#include "platform/Resources.h"
#include "renderer/RendererStrings.h"

namespace tess {

namespace {

// Starts every define header and every native entry source.
constexpr const char* kVersion = "#version 330 core\n";
// 4 MiB, that is 4,194,304 bytes; larger files are refused before any byte is read.
constexpr std::uintmax_t kMaxShaderFileBytes = 4 * 1024 * 1024;

}  // namespace

// A failed size query, an oversize file and a stream error all give the same error, naming only
// the file, not the folder.
RenderResult<std::string> readShaderFile(const std::filesystem::path& path) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (error || size > kMaxShaderFileBytes) {
        return Unexpected(RenderError("Cannot read shader source " + path.filename().string()));
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // Catches a stream left failed, as when the file could not be opened, while a stream that only
    // reached end of file passes.
    if (!in && !in.eof()) {
        return Unexpected(RenderError("Cannot read shader source " + path.filename().string()));
    }
    return text.str();
}

// Example: vertex stage, entry canvasVertex, no extra defines gives the version line, then #define
// VERTEX_STAGE 1, then #define ENTRY_canvasVertex 1. Extra defines come after the version line and
// before the stage macro.
std::string stageDefines(GLenum stage, const std::string& entry, const std::string& extra) {
    std::string defines = kVersion;
    defines += extra;
    defines +=
        stage == GL_VERTEX_SHADER ? "#define VERTEX_STAGE 1\n" : "#define FRAGMENT_STAGE 1\n";
    if (!entry.empty()) {
        defines += "#define ENTRY_" + entry + " 1\n";
    }
    return defines;
}

namespace {

// Compiles one entry point of a fixed shader file.
RenderResult<GLuint> compileEntry(GlFunctions& gl, GLenum stage, const std::string& entry,
                                  const std::vector<ShaderSourcePart>& files,
                                  const std::string& extraDefines = {}) {
    // The header comes first with an empty name, then the files in the order given.
    std::vector<ShaderSourcePart> parts{{stageDefines(stage, entry, extraDefines), {}}};
    parts.insert(parts.end(), files.begin(), files.end());
    return compileShader(gl, stage, parts);
}

}  // namespace

// A program without a NativeBlock uniform block or a uSource uniform simply skips that step;
// sampling uSource reads texture unit 0.
void bindProgramSlots(GlFunctions& gl, GLuint program) {
    const GLuint block = gl.glGetUniformBlockIndex(program, "NativeBlock");
    if (block != GL_INVALID_INDEX) {
        gl.glUniformBlockBinding(program, block, kNativeBlockBinding);
    }
    // glUniform1i acts on the program in use, hence the bind here and the unbind to 0 afterwards.
    gl.glUseProgram(program);
    const GLint source = gl.glGetUniformLocation(program, "uSource");
    if (source >= 0) {
        gl.glUniform1i(source, 0);
    }
    gl.glUseProgram(0);
}

namespace {

// A program of one vertex entry and one fragment entry of fixed files.
RenderResult<GLuint> fixedProgram(GlFunctions& gl, GLuint vertex, const std::string& fragmentEntry,
                                  const std::vector<ShaderSourcePart>& files,
                                  const std::string& extraDefines = {}) {
    auto fragment = compileEntry(gl, GL_FRAGMENT_SHADER, fragmentEntry, files, extraDefines);
    if (!fragment) {
        return Unexpected(fragment.error());
    }
    auto program = linkProgram(gl, {vertex, fragment.value()});
    // Deleted whether or not the link succeeded; the vertex shader is left to the caller because
    // several passes share it.
    gl.glDeleteShader(fragment.value());
    if (!program) {
        // The fragment entry name is put in front so a link failure names the pass.
        return Unexpected(RenderError(fragmentEntry + ": " + program.error().text));
    }
    bindProgramSlots(gl, program.value());
    return program;
}

// Function-local static, made on first use. One group may hold assets for several folders.
std::map<std::pair<QOpenGLContextGroup*, std::filesystem::path>, std::shared_ptr<ShaderAssets>>&
registry() {
    static std::map<std::pair<QOpenGLContextGroup*, std::filesystem::path>,
                    std::shared_ptr<ShaderAssets>>
        assets;
    return assets;
}

int& compiles() {
    static int count = 0;
    return count;
}

}  // namespace

// Nothing when Strobe.glsl cannot be found.
std::optional<std::filesystem::path> shaderFolder() {
    const auto strobe = Resources::findPreferringNativeAssets("shaders/Strobe.glsl");
    if (!strobe) {
        return std::nullopt;
    }
    return strobe->parent_path();
}

namespace {

// What a compile has made so far; deleted again unless the whole compile succeeds.
struct ShaderObjects {
    GlFunctions& gl;
    std::vector<GLuint> shaders;
    std::vector<GLuint> programs;
    ~ShaderObjects() {
        for (GLuint s : shaders) {
            gl.glDeleteShader(s);
        }
        for (GLuint p : programs) {
            gl.glDeleteProgram(p);
        }
    }
    // Called once the whole compile succeeded; the destructor then deletes nothing and the names
    // belong to the assets.
    void keep() {
        shaders.clear();
        programs.clear();
    }
};

RenderResult<ShaderSourcePart> readSource(const std::filesystem::path& folder,
                                          const std::string& name) {
    auto text = readShaderFile(folder / name);
    if (!text) {
        return Unexpected(text.error());
    }
    return ShaderSourcePart{std::move(text).value(), name};
}

// The covering triangle and the full-target passes of Strobe.glsl: white flash, projectM
// compositor, forward zoom and content blur.
RenderStatus compilePostPasses(GlFunctions& gl, const std::filesystem::path& folder,
                               ShaderAssets& assets, ShaderObjects& owned) {
    auto strobeSource = readSource(folder, "Strobe.glsl");
    if (!strobeSource) {
        return strobeSource.error();
    }
    // One file serves every entry; the ENTRY_ macro selects which part compiles.
    const std::vector<ShaderSourcePart> strobe{strobeSource.value()};
    auto flashVertex = compileEntry(gl, GL_VERTEX_SHADER, "whiteFlashVertex", strobe);
    if (!flashVertex) {
        return flashVertex.error();
    }
    // Recorded before the passes are built so a later failure still deletes it; the four programs
    // below all link against it.
    owned.shaders.push_back(flashVertex.value());
    assets.nativeVertex = flashVertex.value();
    // Member pointers let one loop fill a different ShaderAssets field for each pass.
    const struct {
        GLuint ShaderAssets::*slot;
        const char* entry;
    } passes[] = {{&ShaderAssets::strobe, "whiteFlashFragment"},
                  {&ShaderAssets::projectM, "projectMFragment"},
                  {&ShaderAssets::zoom, "forwardZoomFragment"},
                  {&ShaderAssets::blur, "contentBlurFragment"}};
    // Stops at the first failing pass; programs already made sit in owned and are deleted with it.
    for (const auto& pass : passes) {
        auto program = fixedProgram(gl, flashVertex.value(), pass.entry, strobe);
        if (!program) {
            return program.error();
        }
        owned.programs.push_back(program.value());
        assets.*pass.slot = program.value();
    }
    return std::nullopt;
}

// The lit triangles and point sprites of the geometry scenes (Canvas.glsl).
RenderStatus compileCanvasPasses(GlFunctions& gl, const std::filesystem::path& folder,
                                 ShaderAssets& assets, ShaderObjects& owned) {
    auto canvasSource = readSource(folder, "Canvas.glsl");
    if (!canvasSource) {
        return canvasSource.error();
    }
    const std::vector<ShaderSourcePart> canvas{canvasSource.value()};
    // Three passes name the same vertex entry, yet each iteration compiles its own copy of it.
    const struct {
        GLuint ShaderAssets::*slot;
        const char* vertex;
        const char* fragment;
    } passes[] = {{&ShaderAssets::canvas, "canvasVertex", "canvasFragment"},
                  {&ShaderAssets::canvasSmooth, "canvasVertex", "canvasSmoothFragment"},
                  {&ShaderAssets::canvasFlat, "canvasVertex", "canvasFlatFragment"},
                  {&ShaderAssets::point, "canvasPointVertex", "canvasPointFragment"}};
    for (const auto& pass : passes) {
        auto vertex = compileEntry(gl, GL_VERTEX_SHADER, pass.vertex, canvas);
        if (!vertex) {
            return vertex.error();
        }
        owned.shaders.push_back(vertex.value());
        auto program = fixedProgram(gl, vertex.value(), pass.fragment, canvas);
        if (!program) {
            return program.error();
        }
        owned.programs.push_back(program.value());
        assets.*pass.slot = program.value();
    }
    return std::nullopt;
}

}  // namespace

RenderResult<std::shared_ptr<ShaderAssets>> compileShaderAssets(
    GlFunctions& gl, const std::filesystem::path& folder) {
    // Checked before the compile is counted, so a missing file gives the white-flash message
    // rather than a read error.
    if (!std::filesystem::is_regular_file(folder / "Strobe.glsl")) {
        return Unexpected(RenderError(renderer_strings::kWhiteFlashShaderMissing));
    }
    // Counted per attempt, failed attempts included.
    ShaderAssetCache::countCompile();
    auto assets = std::make_shared<ShaderAssets>();
    assets->folder = folder;
    ShaderObjects owned{gl, {}, {}};
    if (auto error = compilePostPasses(gl, folder, *assets, owned)) {
        return Unexpected(*error);
    }
    if (auto error = compileCanvasPasses(gl, folder, *assets, owned)) {
        return Unexpected(*error);
    }
    // Reached only when both groups of passes succeeded.
    owned.keep();
    return assets;
}

namespace {

// The files whose scenes draw rounded performers: they share one kit to pose and shape them.
constexpr std::array kFigureFiles{std::string_view("NativeDance.glsl"),
                                  std::string_view("NativeExpansionDance.glsl")};

}  // namespace

// Order: the expansion prelude for expansion files, then NativeCommon.glsl for every file, then
// NativeFigures.glsl for the two dance files, matched by exact name. Example:
// NativeExpansionDance.glsl with expansion set gives NativeExpansionCommon.glsl,
// NativeCommon.glsl, NativeFigures.glsl.
std::vector<std::string> nativePreludeFiles(const NativeShaderSource& file) {
    std::vector<std::string> preludes;
    if (file.expansion) {
        preludes.emplace_back("NativeExpansionCommon.glsl");
    }
    preludes.emplace_back("NativeCommon.glsl");
    if (std::find(kFigureFiles.begin(), kFigureFiles.end(), file.file) != kFigureFiles.end()) {
        preludes.emplace_back("NativeFigures.glsl");
    }
    return preludes;
}

// Stems are returned sorted and without duplicates. Example: vec4 tunnelFragment(vec2 p) yields
// tunnel.
std::set<std::string> definedNativeStems(const std::string& text) {
    // static, so the pattern is compiled once.
    static const std::regex definition("\\bvec4\\s+([A-Za-z_][A-Za-z0-9_]*)Fragment\\s*\\(");
    std::set<std::string> stems;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), definition);
         it != std::sregex_iterator(); ++it) {
        stems.insert((*it)[1].str());
    }
    return stems;
}

// Declares stemFragment and calls it with the pixel's window coordinates, writing the result to
// fragColor; the definition has to come from another fragment shader object linked with this one.
std::string nativeEntrySource(const std::string& stem) {
    return std::string(kVersion) + "out vec4 fragColor;\nvec4 " + stem +
           "Fragment(vec2 fragCoord);\nvoid main() { fragColor = " + stem +
           "Fragment(gl_FragCoord.xy); }\n";
}

// A null pointer when nothing was stored for that group and folder.
std::shared_ptr<ShaderAssets> ShaderAssetCache::find(QOpenGLContextGroup* group,
                                                     const std::filesystem::path& folder) {
    const auto it = registry().find({group, folder});
    return it == registry().end() ? nullptr : it->second;
}

// Assets already stored under the same group and folder are replaced. The destroyed handler is
// connected only for a group's first entry, so one handler erases all of that group's folders and
// none is connected twice.
void ShaderAssetCache::store(QOpenGLContextGroup* group, std::shared_ptr<ShaderAssets> assets) {
    const auto key = std::make_pair(group, assets->folder);
    const bool known =
        std::any_of(registry().begin(), registry().end(),
                    [group](const auto& entry) { return entry.first.first == group; });
    registry()[key] = std::move(assets);
    if (!known) {
        // The group's objects die with its last context; forget them with it.
        QObject::connect(group, &QObject::destroyed, [group] {
            std::erase_if(registry(),
                          [group](const auto& entry) { return entry.first.first == group; });
        });
    }
}

// Compile attempts so far, across all groups and folders.
int ShaderAssetCache::compileCount() {
    return compiles();
}
void ShaderAssetCache::countCompile() {
    ++compiles();
}

}  // namespace tess
