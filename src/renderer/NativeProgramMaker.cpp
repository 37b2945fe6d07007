/*
 * Builds each scene program in a chain. library() gathers and composes a native file's or spatial
 * scene's fragment source once, and vertexSource() does the same for the shared vertex text.
 * build() then either loads a stored binary keyed by every stage's text or has link() compile,
 * link and store it. Each program is then bound to its slots and drawn once by warm(), and a
 * freshly linked one is swapped for its reloaded binary. Libraries, the common prelude and the
 * vertex shader persist in members across jobs, so each stem of a file reuses the file's compiled
 * shader or its error.
 */
#include "renderer/NativeProgramMaker.h"

#include <QOpenGLExtraFunctions>

#include <vector>

#include "renderer/NativeUniforms.h"
#include "renderer/RendererStrings.h"
#include "renderer/ShaderAssets.h"

namespace tess {

namespace strings = renderer_strings;

namespace {

// The warm-up target: as small as a draw gets, in the format of every real frame.
constexpr int kWarmSide = 4;

// A null answer from glGetString becomes an empty string, so the identity can still be formed.
std::string glText(GlFunctions& gl, GLenum name) {
    const auto* text = reinterpret_cast<const char*>(gl.glGetString(name));
    return text == nullptr ? std::string() : std::string(text);
}

}  // namespace

NativeProgramMaker::NativeProgramMaker(std::filesystem::path folder,
                                       std::optional<std::filesystem::path> cacheFolder)
    : folder_(std::move(folder)), cacheFolder_(std::move(cacheFolder)) {}

NativeProgramMaker::~NativeProgramMaker() = default;

// The three strings, joined by newlines, are handed to the binary cache when build() opens it.
std::string NativeProgramMaker::driverIdentity(GlFunctions& gl) {
    return glText(gl, GL_VENDOR) + "\n" + glText(gl, GL_RENDERER) + "\n" + glText(gl, GL_VERSION);
}

void NativeProgramMaker::release(GlFunctions& gl) {
    for (auto& [file, library] : libraries_) {
        if (library.shader != 0) {
            gl.glDeleteShader(library.shader);
        }
    }
    libraries_.clear();
    if (vertex_ != 0) {
        gl.glDeleteShader(vertex_);
        vertex_ = 0;
    }
    vertexSource_.reset();
    common_.reset();
    releaseWarmUp();
}

void NativeProgramMaker::releaseWarmUp() {
    warmTarget_.reset();
    warmArray_ = {};
    warmBlock_ = {};
}

// Reads NativeCommon.glsl on the first call and keeps it. On a read failure nothing is kept, error
// receives the reader's text, and the next call tries again.
const ShaderSourcePart* NativeProgramMaker::common(std::string& error) {
    if (!common_) {
        auto text = readShaderFile(folder_ / "NativeCommon.glsl");
        if (!text) {
            error = text.error().text;
            return nullptr;
        }
        common_ = ShaderSourcePart{std::move(text).value(), "NativeCommon.glsl"};
    }
    return &*common_;
}

// The entry is created on the first job of a file and also holds the file's error, so a failing
// file is read only once and every later job of it gets the same entry.
NativeProgramMaker::Library& NativeProgramMaker::library(const NativeProgramJob& job) {
    if (job.spatial) {
        return spatialLibrary(job);
    }
    if (const auto known = libraries_.find(job.file); known != libraries_.end()) {
        return known->second;
    }
    Library& library = libraries_[job.file];
    const auto fail = [&](const std::string& text) -> Library& {
        library.error = strings::nativeShaderFailedToCompile(job.file, text);
        return library;
    };
    std::string error;
    const ShaderSourcePart* kit = common(error);
    if (kit == nullptr) {
        return fail(error);
    }
    // The parts are the generated fragment-stage defines, then the file's preludes in order, then
    // the file itself; the common part already read is reused instead of being read again.
    std::vector<ShaderSourcePart> parts{{stageDefines(GL_FRAGMENT_SHADER, {}), {}}};
    for (const auto& prelude : nativePreludeFiles({job.file, job.expansion})) {
        if (prelude == kit->fileName) {
            parts.push_back(*kit);
            continue;
        }
        auto text = readShaderFile(folder_ / prelude);
        if (!text) {
            return fail(text.error().text);
        }
        parts.push_back({std::move(text).value(), prelude});
    }
    auto own = readShaderFile(folder_ / job.file);
    if (!own) {
        return fail(own.error().text);
    }
    // Scene functions are looked up in the file's own text only, not in its preludes.
    library.stems = definedNativeStems(own.value());
    parts.push_back({std::move(own).value(), job.file});
    library.source = composeShaderSource(parts);
    return library;
}

// A spatial scene's fragment stage is compiled on its own, with its function chosen by a define:
// software rasterisers run every branch of a switch, so each scene calls only its own function.
NativeProgramMaker::Library& NativeProgramMaker::spatialLibrary(const NativeProgramJob& job) {
    // Spatial entries are keyed by the job id, which is prefixed "spatial:", so they sit beside
    // native file names without clashing.
    const std::string key = job.id();
    if (const auto known = libraries_.find(key); known != libraries_.end()) {
        return known->second;
    }
    Library& library = libraries_[key];
    // The stem is run through the same parser on a one-line stub; a stem not recognised as a
    // defined function gets the unavailable text instead of a compile.
    if (!definedNativeStems("vec4 " + job.stem + "Fragment(").contains(job.stem)) {
        library.error = std::string(strings::kSpatialShaderUnavailable);
        return library;
    }
    std::string error;
    const ShaderSourcePart* kit = common(error);
    if (kit == nullptr) {
        library.error = error;
        return library;
    }
    if (!spatial_) {
        auto text = readShaderFile(folder_ / "SpatialVisuals.glsl");
        if (!text) {
            library.error = text.error().text;
            return library;
        }
        spatial_ = ShaderSourcePart{std::move(text).value(), "SpatialVisuals.glsl"};
    }
    library.stems = {job.stem};
    library.source = composeShaderSource({{stageDefines(GL_FRAGMENT_SHADER, "spatialFragment",
                                                        "#define SPATIAL_SCENE " + job.stem + "\n"),
                                           {}},
                                          *kit,
                                          *spatial_});
    return library;
}

// Composes the vertex text from Strobe.glsl once. After a read failure, or a compile failure in
// vertex(), vertexError_ is set and no new read happens, so later builds report that error.
const ComposedShaderSource* NativeProgramMaker::vertexSource() {
    if (!vertexSource_ && !vertexError_) {
        auto strobe = readShaderFile(folder_ / "Strobe.glsl");
        if (!strobe) {
            vertexError_ = strobe.error().text;
            return nullptr;
        }
        vertexSource_ =
            composeShaderSource({{stageDefines(GL_VERTEX_SHADER, "whiteFlashVertex"), {}},
                                 {std::move(strobe).value(), "Strobe.glsl"}});
    }
    return vertexSource_ ? &*vertexSource_ : nullptr;
}

// The vertex shader is compiled at the first link and reused for every program. A compile failure
// drops the source, so from then on vertexSource() answers with the stored error.
RenderResult<GLuint> NativeProgramMaker::vertex(GlFunctions& gl) {
    if (vertex_ != 0) {
        return vertex_;
    }
    const ComposedShaderSource* source = vertexSource();
    if (source == nullptr) {
        return Unexpected(RenderError(vertexError_.value_or(std::string())));
    }
    auto compiled = compileShaderSource(gl, GL_VERTEX_SHADER, *source);
    if (!compiled) {
        vertexError_ = compiled.error().text;
        vertexSource_.reset();
        return compiled;
    }
    vertex_ = compiled.value();
    return vertex_;
}

NativeProgramBuild NativeProgramMaker::build(GlFunctions& gl, const NativeProgramJob& job) {
    // The result starts with no program, no error and both flags false; each early return below
    // sets the error.
    NativeProgramBuild result{job, 0, {}, false, false, {}};
    Library& source = library(job);
    if (source.error) {
        result.error = *source.error;
        result.fileFailed = true;
        return result;
    }
    // A file that compiles but lacks this stem is not a file failure, so fileFailed stays false
    // and only this scene shows the missing text.
    if (!source.stems.contains(job.stem)) {
        result.error = strings::nativeShaderMissing(job.stem);
        return result;
    }
    const ComposedShaderSource* vertexText = vertexSource();
    if (vertexText == nullptr) {
        result.error = vertexError_.value_or(std::string());
        return result;
    }
    // The cache opens at the first build, when a context is current to give the driver identity,
    // and only with a cache folder and binary support; otherwise cache_ stays empty for the run.
    if (!cacheOpened_) {
        cacheOpened_ = true;
        if (cacheFolder_ && programBinaryFunctions() != nullptr) {
            cache_.emplace(*cacheFolder_, driverIdentity(gl));
        }
    }
    // The key covers every stage's full text, so any change to a source builds anew.
    const std::string key =
        !cache_ ? std::string()
        : job.spatial
            ? cache_->key({vertexText->text, source.source.text})
            : cache_->key({vertexText->text, source.source.text, nativeEntrySource(job.stem)});
    // An empty key, as happens without a cache, makes load() answer nothing, so the program is
    // linked.
    if (const auto loaded = load(gl, key)) {
        result.program = *loaded;
        result.loaded = true;
    } else {
        auto linked = link(gl, source, job, key);
        if (!linked) {
            result.error = linked.error().text;
            // A link failure counts as the file's only when compiling its fragment library failed
            // and left the error on it; vertex and link errors leave fileFailed false.
            result.fileFailed = source.error.has_value();
            return result;
        }
        result.program = linked.value();
    }
    // Slots are bound and the program is warmed whether it came from the cache or from the linker;
    // relinkedLean() then replaces a freshly linked one.
    bindProgramSlots(gl, result.program);
    warm(gl, result.program);
    if (!result.loaded) {
        result.program = relinkedLean(gl, result.program, key);
    }
    // The cache's write failure is reported once per maker, on the build that first sees it.
    if (cache_ && cache_->writeFailure() && !cacheStopSaid_) {
        cacheStopSaid_ = true;
        result.cacheStopped = cache_->writeFailure()->reason;
    }
    return result;
}

GLuint NativeProgramMaker::relinkedLean(GlFunctions& gl, GLuint program, const std::string& key) {
    // The driver keeps the code its compiler just made for the warm-up draw in a roomy form, about
    // a megabyte per program on a software driver; the same program loaded back from its stored
    // binary finds that code in the driver's own cache and holds a small fraction of it. Without
    // a stored binary the first program stays.
    const auto lean = load(gl, key);
    if (!lean) {
        return program;
    }
    gl.glDeleteProgram(program);
    bindProgramSlots(gl, *lean);
    warm(gl, *lean);
    return *lean;
}

RenderResult<GLuint> NativeProgramMaker::link(GlFunctions& gl, Library& library,
                                              const NativeProgramJob& job, const std::string& key) {
    auto vertexShader = vertex(gl);
    if (!vertexShader) {
        return vertexShader;
    }
    // The fragment library is compiled only once. A failure is stored on the library, so later
    // jobs of the file stop in build() without compiling again.
    if (library.shader == 0) {
        auto compiled = compileShaderSource(gl, GL_FRAGMENT_SHADER, library.source);
        if (!compiled) {
            library.error =
                job.spatial ? compiled.error().text
                            : strings::nativeShaderFailedToCompile(job.file, compiled.error().text);
            return Unexpected(RenderError(*library.error));
        }
        library.shader = compiled.value();
    }
    std::vector<GLuint> shaders{vertexShader.value(), library.shader};
    GLuint entry = 0;
    if (!job.spatial) {
        // A native program adds a small entry stage for its stem, linked against the shared
        // library shader. The entry is deleted right after linking, and since linkProgram detaches
        // it, the deletion frees it.
        auto stub = compileShader(gl, GL_FRAGMENT_SHADER, {{nativeEntrySource(job.stem), {}}});
        if (!stub) {
            return stub;
        }
        entry = stub.value();
        shaders.push_back(entry);
    }
    auto program = linkProgram(gl, shaders, programBinaryFunctions() != nullptr);
    if (entry != 0) {
        gl.glDeleteShader(entry);
    }
    if (!program) {
        if (job.spatial) {
            return Unexpected(RenderError("spatialFragment: " + program.error().text));
        }
        return program;
    }
    // Without binary support, or without a binary from the driver, the program is returned as
    // linked and nothing is stored.
    const auto binary = binaryOf(gl, program.value());
    if (!binary) {
        return program;
    }
    if (cache_ && !key.empty()) {
        cache_->store(key, *binary);
    }
    // A program just linked still holds what the linker worked with; the same program made from
    // its binary holds only the result, less than half the memory here.
    if (const auto lean = programFrom(gl, *binary)) {
        gl.glDeleteProgram(program.value());
        return *lean;
    }
    return program;
}

// Turns the binary stored under key into a program. It answers nothing when there is no cache, the
// key is empty or no binary is stored; a binary the driver rejects is removed.
std::optional<GLuint> NativeProgramMaker::load(GlFunctions& gl, const std::string& key) {
    if (!cache_ || key.empty()) {
        return std::nullopt;
    }
    const auto binary = cache_->load(key);
    if (!binary) {
        return std::nullopt;
    }
    const auto program = programFrom(gl, *binary);
    if (!program) {
        // The driver changed in a way its identity does not show: build it afresh.
        cache_->remove(key);
    }
    return program;
}

// Asks for the binary's length first, then reads into a buffer of that size and trims it to the
// bytes written; a length or write count of zero or less gives nothing.
std::optional<ProgramBinaryCache::Binary> NativeProgramMaker::binaryOf(GlFunctions& gl,
                                                                       GLuint program) {
    QOpenGLExtraFunctions* binaries = programBinaryFunctions();
    if (binaries == nullptr) {
        return std::nullopt;
    }
    GLint length = 0;
    gl.glGetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &length);
    if (length <= 0) {
        return std::nullopt;
    }
    ProgramBinaryCache::Binary binary;
    binary.bytes.resize(static_cast<std::size_t>(length));
    GLenum format = 0;
    GLsizei written = 0;
    binaries->glGetProgramBinary(program, length, &written, &format, binary.bytes.data());
    if (written <= 0) {
        return std::nullopt;
    }
    binary.bytes.resize(static_cast<std::size_t>(written));
    binary.format = format;
    return binary;
}

std::optional<GLuint> NativeProgramMaker::programFrom(GlFunctions& gl,
                                                      const ProgramBinaryCache::Binary& binary) {
    QOpenGLExtraFunctions* binaries = programBinaryFunctions();
    if (binaries == nullptr) {
        return std::nullopt;
    }
    // When the driver rejects a binary, the program's link status is false; the program is then
    // deleted and pending GL errors are drained so they do not surface in later error checks.
    const GLuint program = gl.glCreateProgram();
    binaries->glProgramBinary(program, binary.format, binary.bytes.data(),
                              static_cast<GLsizei>(binary.bytes.size()));
    GLint ok = GL_FALSE;
    gl.glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        gl.glDeleteProgram(program);
        while (gl.glGetError() != GL_NO_ERROR) {
        }
        return std::nullopt;
    }
    return program;
}

void NativeProgramMaker::warm(GlFunctions& gl, GLuint program) {
    // The driver's code for a draw belongs to the context that drew; another context finds it
    // only through the driver's shader cache, which is what keeps program binaries too. Without
    // it a warm-up here would only cost time and memory.
    if (programBinaryFunctions() == nullptr || !warmTarget_.ensure(gl, kWarmSide, kWarmSide)) {
        return;
    }
    // The vertex array and the zeroed uniform block are made once and reused for every warm-up
    // draw until releaseWarmUp() clears them.
    if (!warmArray_) {
        warmArray_ = gl::VertexArray(gl);
        warmBlock_ = gl::Buffer(gl);
        const NativeBlockBytes zeros{};
        gl.glBindBuffer(GL_UNIFORM_BUFFER, warmBlock_.name());
        gl.glBufferData(GL_UNIFORM_BUFFER, static_cast<GLsizeiptr>(zeros.size()), zeros.data(),
                        GL_STATIC_DRAW);
        gl.glBindBuffer(GL_UNIFORM_BUFFER, 0);
    }
    // Binds the zeroed block at the native binding and the 4x4 target, draws one triangle, then
    // unbinds program, array and framebuffer so later drawing starts from defaults.
    gl.glBindBufferBase(GL_UNIFORM_BUFFER, kNativeBlockBinding, warmBlock_.name());
    gl.glBindFramebuffer(GL_FRAMEBUFFER, warmTarget_.framebuffer());
    gl.glViewport(0, 0, kWarmSide, kWarmSide);
    gl.glUseProgram(program);
    gl.glBindVertexArray(warmArray_.name());
    gl.glDrawArrays(GL_TRIANGLES, 0, 3);
    gl.glUseProgram(0);
    gl.glBindVertexArray(0);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // The program is handed to another context next: everything about it must be done.
    gl.glFinish();
}

}  // namespace tess
