#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "renderer/GlShaders.h"
#include "renderer/ProgramBinaryCache.h"
#include "renderer/gl/GlObjects.h"
#include "renderer/gl/RenderTarget.h"

namespace tess {

// One scene program to build: a native scene's stem and the file that defines it, or a spatial
// scene's function (of SpatialVisuals.glsl).
struct NativeProgramJob {
    std::string stem;
    std::string file;
    bool expansion = false;  // the file builds on the expansion prelude
    bool spatial = false;

    // Unique among the jobs of a share group.
    std::string id() const { return spatial ? "spatial:" + stem : stem; }
    bool operator==(const NativeProgramJob&) const = default;
};

// What became of a job: a linked program, or the text its scenes show instead.
struct NativeProgramBuild {
    NativeProgramJob job;
    GLuint program = 0;
    std::string error;        // when there is no program
    bool fileFailed = false;  // the error is the file's: every scene of the file shows it
    bool loaded = false;      // the program came from the disk cache
    // Set on the build whose program the disk cache could not keep, the first time: why (the
    // system's words, "No space left on device"). The cache keeps nothing more this run.
    std::optional<std::string> cacheStopped;
};

// Builds native scene programs in the current context: compiles each native file the first time
// one of its programs must be linked, links the program, and draws it once into a tiny target
// so that the driver's own compilation of the draw is done before the first real frame. With a
// cache folder, a program is loaded from the binary the last run stored, and a program linked
// here is stored for the next one.
//
// Holds shader objects of its context's share group; release() deletes them, with the same
// context current, once no more programs are to be built.
class NativeProgramMaker {
public:
    NativeProgramMaker(std::filesystem::path folder,
                       std::optional<std::filesystem::path> cacheFolder);
    ~NativeProgramMaker();
    NativeProgramMaker(const NativeProgramMaker&) = delete;
    NativeProgramMaker& operator=(const NativeProgramMaker&) = delete;

    NativeProgramBuild build(GlFunctions& gl, const NativeProgramJob& job);
    // Deletes the shader objects and the warm-up target; the context must be current.
    void release(GlFunctions& gl);
    // Deletes only what belongs to the current context alone (the warm-up target), before that
    // context goes; the shader objects stay for the group's next context.
    void releaseWarmUp();

    // The driver's identity in the current context: vendor, renderer and version.
    static std::string driverIdentity(GlFunctions& gl);

private:
    struct Library {
        ComposedShaderSource source;  // the text handed to the compiler: also the cache key's
        std::set<std::string> stems;  // the scene functions it defines
        std::optional<std::string> error;
        GLuint shader = 0;  // compiled at the first program that must be linked
    };

    Library& library(const NativeProgramJob& job);
    Library& spatialLibrary(const NativeProgramJob& job);
    const ShaderSourcePart* common(std::string& error);
    const ComposedShaderSource* vertexSource();
    RenderResult<GLuint> vertex(GlFunctions& gl);
    RenderResult<GLuint> link(GlFunctions& gl, Library& library, const NativeProgramJob& job,
                              const std::string& key);
    std::optional<GLuint> load(GlFunctions& gl, const std::string& key);
    GLuint relinkedLean(GlFunctions& gl, GLuint program, const std::string& key);
    static std::optional<ProgramBinaryCache::Binary> binaryOf(GlFunctions& gl, GLuint program);
    static std::optional<GLuint> programFrom(GlFunctions& gl,
                                             const ProgramBinaryCache::Binary& binary);
    void warm(GlFunctions& gl, GLuint program);

    std::filesystem::path folder_;
    std::optional<std::filesystem::path> cacheFolder_;
    std::optional<ProgramBinaryCache> cache_;
    bool cacheOpened_ = false;
    bool cacheStopSaid_ = false;

    std::optional<ComposedShaderSource> vertexSource_;
    std::optional<std::string> vertexError_;
    GLuint vertex_ = 0;
    std::optional<ShaderSourcePart> common_;   // NativeCommon.glsl, read once
    std::optional<ShaderSourcePart> spatial_;  // SpatialVisuals.glsl, read once
    std::map<std::string, Library> libraries_;

    gl::RenderTarget warmTarget_;
    gl::VertexArray warmArray_;
    gl::Buffer warmBlock_;
};

}  // namespace tess
