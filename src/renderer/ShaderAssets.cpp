#include "renderer/ShaderAssets.h"

#include <QObject>

#include <fstream>
#include <regex>
#include <sstream>

#include "platform/Resources.h"
#include "renderer/RendererStrings.h"

namespace tess {

namespace {

constexpr const char* kVersion = "#version 330 core\n";
constexpr std::uintmax_t kMaxShaderFileBytes = 4 * 1024 * 1024;

RenderResult<std::string> readShaderFile(const std::filesystem::path& path) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (error || size > kMaxShaderFileBytes) {
        return RenderError("Cannot read shader source " + path.filename().string());
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (!in && !in.eof()) {
        return RenderError("Cannot read shader source " + path.filename().string());
    }
    return text.str();
}

std::string stageDefines(GLenum stage, const std::string& entry, const std::string& extra = {}) {
    std::string defines = kVersion;
    defines += extra;
    defines +=
        stage == GL_VERTEX_SHADER ? "#define VERTEX_STAGE 1\n" : "#define FRAGMENT_STAGE 1\n";
    if (!entry.empty()) {
        defines += "#define ENTRY_" + entry + " 1\n";
    }
    return defines;
}

// Compiles one entry point of a fixed shader file.
RenderResult<GLuint> compileEntry(GlFunctions& gl, GLenum stage, const std::string& entry,
                                  const std::vector<ShaderSourcePart>& files,
                                  const std::string& extraDefines = {}) {
    std::vector<ShaderSourcePart> parts{{stageDefines(stage, entry, extraDefines), {}}};
    parts.insert(parts.end(), files.begin(), files.end());
    return compileShader(gl, stage, parts);
}

void bindProgramSlots(GlFunctions& gl, GLuint program) {
    const GLuint block = gl.glGetUniformBlockIndex(program, "NativeBlock");
    if (block != GL_INVALID_INDEX) {
        gl.glUniformBlockBinding(program, block, kNativeBlockBinding);
    }
    gl.glUseProgram(program);
    const GLint source = gl.glGetUniformLocation(program, "uSource");
    if (source >= 0) {
        gl.glUniform1i(source, 0);
    }
    gl.glUseProgram(0);
}

// A program of one vertex entry and one fragment entry of fixed files.
RenderResult<GLuint> fixedProgram(GlFunctions& gl, GLuint vertex, const std::string& fragmentEntry,
                                  const std::vector<ShaderSourcePart>& files,
                                  const std::string& extraDefines = {}) {
    auto fragment = compileEntry(gl, GL_FRAGMENT_SHADER, fragmentEntry, files, extraDefines);
    if (!fragment) {
        return fragment.error();
    }
    auto program = linkProgram(gl, {vertex, fragment.value()});
    gl.glDeleteShader(fragment.value());
    if (!program) {
        return RenderError(fragmentEntry + ": " + program.error().text);
    }
    bindProgramSlots(gl, program.value());
    return program;
}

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
    void keep() {
        shaders.clear();
        programs.clear();
    }
};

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

bool validIdentifier(const std::string& name) {
    if (name.empty() || std::isdigit(static_cast<unsigned char>(name.front()))) {
        return false;
    }
    return std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
    });
}

}  // namespace

std::optional<std::filesystem::path> shaderFolder() {
    const auto strobe = Resources::findPreferringNativeAssets("shaders/Strobe.glsl");
    if (!strobe) {
        return std::nullopt;
    }
    return strobe->parent_path();
}

RenderResult<std::shared_ptr<ShaderAssets>> compileShaderAssets(
    GlFunctions& gl, const std::filesystem::path& folder,
    const std::vector<std::string>& nativeFiles) {
    if (!std::filesystem::is_regular_file(folder / "Strobe.glsl")) {
        return RenderError(renderer_strings::kWhiteFlashShaderMissing);
    }
    ShaderAssetCache::countCompile();
    auto assets = std::make_shared<ShaderAssets>();
    assets->folder = folder;
    ShaderObjects owned{gl, {}, {}};

    auto read = [&](const char* name) { return readShaderFile(folder / name); };
    auto strobeText = read("Strobe.glsl");
    if (!strobeText) {
        return strobeText.error();
    }
    const std::vector<ShaderSourcePart> strobe{{strobeText.value(), "Strobe.glsl"}};
    auto flashVertex = compileEntry(gl, GL_VERTEX_SHADER, "whiteFlashVertex", strobe);
    if (!flashVertex) {
        return flashVertex.error();
    }
    owned.shaders.push_back(flashVertex.value());
    const struct {
        GLuint ShaderAssets::*slot;
        const char* entry;
    } passes[] = {{&ShaderAssets::strobe, "whiteFlashFragment"},
                  {&ShaderAssets::projectM, "projectMFragment"},
                  {&ShaderAssets::zoom, "forwardZoomFragment"},
                  {&ShaderAssets::blur, "contentBlurFragment"}};
    for (const auto& pass : passes) {
        auto program = fixedProgram(gl, flashVertex.value(), pass.entry, strobe);
        if (!program) {
            return program.error();
        }
        owned.programs.push_back(program.value());
        (*assets).*pass.slot = program.value();
    }

    auto canvasText = read("Canvas.glsl");
    if (!canvasText) {
        return canvasText.error();
    }
    const std::vector<ShaderSourcePart> canvas{{canvasText.value(), "Canvas.glsl"}};
    const struct {
        GLuint ShaderAssets::*slot;
        const char* vertex;
        const char* fragment;
    } canvasPasses[] = {{&ShaderAssets::canvas, "canvasVertex", "canvasFragment"},
                        {&ShaderAssets::point, "canvasPointVertex", "canvasPointFragment"}};
    for (const auto& pass : canvasPasses) {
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
        (*assets).*pass.slot = program.value();
    }

    // The native prelude is read before anything uses it: without it no native or spatial scene
    // can compile at all.
    auto commonText = read("NativeCommon.glsl");
    if (!commonText) {
        return commonText.error();
    }
    const ShaderSourcePart common{commonText.value(), "NativeCommon.glsl"};
    auto spatialText = read("SpatialVisuals.glsl");
    if (!spatialText) {
        return spatialText.error();
    }
    const std::vector<ShaderSourcePart> spatial{common,
                                                {spatialText.value(), "SpatialVisuals.glsl"}};
    // Spatial and native scenes cover the target with the full-target passes' triangle.
    const GLuint coveringVertex = flashVertex.value();
    auto spatialProgram = fixedProgram(gl, coveringVertex, "spatialFragment", spatial);
    if (!spatialProgram) {
        return spatialProgram.error();
    }
    owned.programs.push_back(spatialProgram.value());
    assets->spatial = spatialProgram.value();
    for (const int scene : kSpatialSceneIndices) {
        auto program = fixedProgram(gl, coveringVertex, "spatialFragment", spatial,
                                    "#define SPATIAL_SCENE " + std::to_string(scene) + "\n");
        if (!program) {
            return program.error();
        }
        owned.programs.push_back(program.value());
        assets->spatialScenes[scene] = program.value();
    }

    assets->nativeVertex = coveringVertex;

    for (const auto& file : nativeFiles) {
        std::vector<ShaderSourcePart> parts{{stageDefines(GL_FRAGMENT_SHADER, {}), {}}};
        std::optional<RenderError> failure;
        for (const auto& prelude : nativePreludeFiles(file)) {
            auto preludeText = prelude == "NativeCommon.glsl" ? commonText : read(prelude.c_str());
            if (!preludeText) {
                failure = preludeText.error();
                break;
            }
            parts.push_back({std::move(preludeText).value(), prelude});
        }
        auto text = readShaderFile(folder / file);
        if (!failure && !text) {
            failure = text.error();
        }
        if (failure) {
            assets->errors[file] =
                renderer_strings::nativeShaderFailedToCompile(file, failure->text);
            continue;
        }
        parts.push_back({text.value(), file});
        auto library = compileShader(gl, GL_FRAGMENT_SHADER, parts);
        if (!library) {
            assets->errors[file] =
                renderer_strings::nativeShaderFailedToCompile(file, library.error().text);
            continue;
        }
        owned.shaders.push_back(library.value());
        assets->libraries[file] = NativeLibrary{library.value(), std::move(text).value()};
    }
    owned.keep();
    return assets;
}

std::vector<std::string> nativePreludeFiles(const std::string& nativeFile) {
    if (nativeFile.rfind("NativeExpansion", 0) == 0) {
        return {"NativeExpansionCommon.glsl", "NativeCommon.glsl"};
    }
    return {"NativeCommon.glsl"};
}

bool libraryDefines(const NativeLibrary& library, const std::string& stem) {
    if (!validIdentifier(stem)) {
        return false;
    }
    const std::regex definition("\\bvec4\\s+" + stem + "Fragment\\s*\\(");
    return std::regex_search(library.source, definition);
}

RenderResult<GLuint> linkNativeProgram(GlFunctions& gl, const ShaderAssets& assets,
                                       const NativeLibrary& library, const std::string& stem) {
    const std::string entry = std::string(kVersion) +
                              "out vec4 fragColor;\n"
                              "vec4 " +
                              stem +
                              "Fragment(vec2 fragCoord);\n"
                              "void main() { fragColor = " +
                              stem + "Fragment(gl_FragCoord.xy); }\n";
    auto stub = compileShader(gl, GL_FRAGMENT_SHADER, {{entry, {}}});
    if (!stub) {
        return stub.error();
    }
    auto program = linkProgram(gl, {assets.nativeVertex, library.shader, stub.value()});
    gl.glDeleteShader(stub.value());
    if (program) {
        bindProgramSlots(gl, program.value());
    }
    return program;
}

std::shared_ptr<ShaderAssets> ShaderAssetCache::find(QOpenGLContextGroup* group,
                                                     const std::filesystem::path& folder) {
    const auto it = registry().find({group, folder});
    return it == registry().end() ? nullptr : it->second;
}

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

int ShaderAssetCache::compileCount() {
    return compiles();
}
void ShaderAssetCache::countCompile() {
    ++compiles();
}

}  // namespace tess
