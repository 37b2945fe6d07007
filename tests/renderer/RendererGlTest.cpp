/*
 * Runs the renderer against a real OpenGL 3.3 core context shared by the whole suite, together
 * with a test catalogue built from the source shader folder. The tests cover compiling the fixed
 * and native shaders; error text that names the broken file and line; and building programs on the
 * worker, where renderers of one share group and folder reuse the same assets and worker. They
 * also cover the bounded set of programs kept for drawn scenes, live frames that never wait for a
 * build against offline frames that do, and the on-disk binary cache. Rendered pictures are
 * checked for determinism, brightness, readback layout and reaction to music, and bad sizes,
 * timestamps and audio are shown to be refused or clamped.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <QTemporaryDir>
#include <QThread>

#include <sys/resource.h>

#include <cmath>
#include <csignal>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <sstream>

#include "FrameLuminance.h"
#include "TestCatalogue.h"
#include "renderer/NativeProgramMaker.h"
#include "renderer/OffscreenGl.h"
#include "renderer/ProgramWorker.h"
#include "renderer/RenderStateInputs.h"
#include "renderer/RendererStrings.h"
#include "renderer/ShaderAssets.h"
#include "renderer/VisualizerRenderer.h"
#include "renderer/gl/RenderTarget.h"
#include "renderer/passes/NativePass.h"
#include "visuals/RenderState.h"

namespace tess {
namespace {

using testing::measureLuminance;
using testing::sourceShaderFolder;
using testing::TestCatalogue;

// One context for the whole program: every renderer here shares its compiled shaders.
class RendererGl : public ::testing::Test {
protected:
    // The context is created once and made current before anything else; every renderer and the
    // catalogue in this suite then share it.
    static void SetUpTestSuite() {
        gl_ = new OffscreenGl();
        ASSERT_TRUE(gl_->valid()) << "no OpenGL 3.3 core context";
        ASSERT_TRUE(gl_->makeCurrent());
        catalogue_ = new TestCatalogue(sourceShaderFolder());
    }
    // Torn down in reverse order of creation: the catalogue goes before the context.
    static void TearDownTestSuite() {
        delete catalogue_;
        delete gl_;
    }
    // Each test makes the shared context current again, whatever the previous test left current.
    void SetUp() override { ASSERT_TRUE(gl_->makeCurrent()); }

    // A renderer attached to the source shaders and prepared for a w×h offscreen target. Failures
    // are recorded as non-fatal so the caller still gets the renderer.
    static std::unique_ptr<VisualizerRenderer> renderer(int w = 64, int h = 64) {
        auto r = std::make_unique<VisualizerRenderer>(*catalogue_);
        EXPECT_EQ(r->attach(sourceShaderFolder()), std::nullopt);
        EXPECT_EQ(r->prepareOffscreen(w, h), std::nullopt);
        return r;
    }

    // Owned by SetUpTestSuite and TearDownTestSuite; null outside the suite.
    static inline OffscreenGl* gl_ = nullptr;
    static inline TestCatalogue* catalogue_ = nullptr;
};

// A fixed look for a scene, so two renders differ only in what a test changes. Chaos doubles as
// the music response: at 0 the music moves nothing.
FrameInputs lookFor(int scene) {
    FrameInputs in;
    in.scene = scene;
    in.look.chaos = 0.6F;
    in.look.palette = 1;
    in.look.fog = 0.4F;
    in.look.zoomSpeed = 1.4F;
    in.look.brightness = 1.15F;
    return in;
}

// Loud, steady audio with every band at 0.7 and a positive beat clock, so every audio-driven term
// in a scene is active.
AudioFeatures beatAudio() {
    AudioFeatures audio;
    audio.bands.fill(0.7F);
    audio.pulse = 0.9F;
    audio.momentum = 0.7F;
    audio.swell = 0.8F;
    audio.beatMotionTime = 12.5;
    audio.envelopes = {0.9F, 0.6F, 0.5F, 0.7F};
    return audio;
}

// Draws one offline frame at `time`, records any error text as a failure, and returns the
// offscreen picture either way.
QImage render(VisualizerRenderer& r, const FrameInputs& look, const AudioFeatures& audio,
              double time) {
    const auto error = r.renderOffscreen(look, audio, time);
    EXPECT_EQ(error, std::nullopt) << (error ? error->text : "");
    return r.offscreenImage();
}

// A job for one written scene of each native file of the application's catalogue (files whose
// scenes are all still to be written have none).
std::vector<NativeProgramJob> oneJobPerNativeFile() {
    // Stems actually defined in each native file's text. A file that cannot be read yields no
    // stems and therefore no job.
    std::vector<NativeProgramJob> jobs;
    for (const auto& file : visualsCatalogue().shaderSources().nativeFiles) {
        const auto text = readShaderFile(sourceShaderFolder() / file.file);
        const auto written = definedNativeStems(text.value_or(std::string()));
        for (int scene = 0; scene < visualsCatalogue().nativeSceneCount(); ++scene) {
            const auto entry = visualsCatalogue().nativeScene(scene);
            // The first scene that both belongs to this file and names a defined stem supplies the
            // job; the break keeps it to one job per file.
            if (entry && entry->shader && entry->file == file.file &&
                written.contains(*entry->shader)) {
                jobs.push_back(nativeProgramJob(*entry));
                break;
            }
        }
    }
    return jobs;
}

// The fixed programs, every spatial function, one scene of each native file and both tunnel stems
// must all build in this context; a zero program carries the build's error text.
TEST_F(RendererGl, EveryShaderFileCompilesAndLinks) {
    auto* gl = currentGl();
    ASSERT_NE(gl, nullptr);
    auto assets = compileShaderAssets(*gl, sourceShaderFolder());
    ASSERT_TRUE(assets.has_value()) << assets.error().text;
    const auto& a = *assets.value();
    EXPECT_EQ(catalogue_->shaderSources().nativeFiles.size(), 27U);
    for (GLuint program :
         {a.strobe, a.projectM, a.zoom, a.blur, a.canvas, a.canvasSmooth, a.canvasFlat, a.point}) {
        EXPECT_NE(program, 0U);
    }
    // Every spatial scene and every native file compiles: one scene of each links.
    NativeProgramMaker maker(sourceShaderFolder(), std::nullopt);
    for (const std::string& function : catalogue_->shaderSources().spatialFunctions) {
        // Spatial functions are built from SpatialVisuals.glsl, one program per function name.
        const auto build = maker.build(*gl, {function, "SpatialVisuals.glsl", false, true});
        EXPECT_NE(build.program, 0U) << function << ": " << build.error;
    }
    const auto jobs = oneJobPerNativeFile();
    EXPECT_GE(jobs.size(), 10U);
    for (const auto& job : jobs) {
        const auto build = maker.build(*gl, job);
        EXPECT_NE(build.program, 0U) << job.file << ": " << build.error;
    }
    for (const char* stem : {"ledCorridor", "ledCorridorCoaster"}) {
        const auto build = maker.build(*gl, {stem, "NativeTunnels.glsl", false});
        EXPECT_NE(build.program, 0U) << stem << ": " << build.error;
    }
    // Frees the programs the maker built, so they do not outlive the test.
    maker.release(*gl);
}

// Reads a text file whole; a missing file gives an empty string.
std::string readText(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A copy of the shader folder with one file's line `line` replaced.
std::filesystem::path brokenFolder(const QTemporaryDir& dir, const std::string& file, int line) {
    // Copies every file of the source folder, then rewrites one file with its 1-based line `line`
    // replaced by text no compiler accepts. A number past the end leaves that file unchanged.
    const std::filesystem::path folder = dir.path().toStdString();
    for (const auto& entry : std::filesystem::directory_iterator(sourceShaderFolder())) {
        std::filesystem::copy_file(entry.path(), folder / entry.path().filename());
    }
    std::istringstream in(readText(sourceShaderFolder() / file));
    std::ostringstream out;
    std::string text;
    for (int n = 1; std::getline(in, text); ++n) {
        out << (n == line ? "this is not glsl;" : text) << '\n';
    }
    std::ofstream(folder / file, std::ios::trunc) << out.str();
    return folder;
}

// A native file with a broken line fails with its own file and line, while files that do not share
// the breakage still build.
TEST_F(RendererGl, BrokenNativeFileNamesFileAndLineAndSparesTheOthers) {
    QTemporaryDir dir;
    const auto folder = brokenFolder(dir, "NativeTunnels.glsl", 3);
    auto* gl = currentGl();
    NativeProgramMaker maker(folder, std::nullopt);
    const auto broken = maker.build(*gl, {"ledCorridor", "NativeTunnels.glsl", false});
    EXPECT_EQ(broken.program, 0U);
    EXPECT_TRUE(broken.fileFailed);
    const std::string& text = broken.error;
    // `rfind` anchored at 0 checks that the error begins with this prefix.
    EXPECT_EQ(text.rfind("Native shader NativeTunnels.glsl failed to compile: ", 0), 0U) << text;
    EXPECT_NE(text.find("NativeTunnels.glsl:3"), std::string::npos) << text;
    // The other files still build: one of them, with the same prelude, stands for all.
    const auto jobs = oneJobPerNativeFile();
    // A first-generation job from another file, so it is compiled with the same preludes as
    // NativeTunnels.glsl; its success shows the failure belongs to that one file.
    const auto other = std::find_if(jobs.begin(), jobs.end(), [](const auto& job) {
        return job.file != "NativeTunnels.glsl" && !job.expansion;
    });
    ASSERT_NE(other, jobs.end());
    const auto spared = maker.build(*gl, *other);
    EXPECT_NE(spared.program, 0U) << other->file << ": " << spared.error;
    maker.release(*gl);

    // The scenes of that file show the recorded text; they never crash.
    VisualizerRenderer r(*catalogue_);
    ASSERT_EQ(r.attach(folder), std::nullopt);
    ASSERT_EQ(r.prepareOffscreen(32, 32), std::nullopt);
    // Both scenes draw from NativeTunnels.glsl, and each must report exactly the recorded build
    // error instead of drawing.
    for (int scene : {101, 391}) {
        const auto error = r.renderOffscreen(lookFor(scene), {}, 1.0);
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->text, text);
    }
}

// The 1-based number of the first line of a source file that holds `text`; 0 when none does.
int lineHolding(const std::string& file, const std::string& text) {
    // Scans the source file line by line, counting from 1, and stops at the first match.
    std::istringstream in(readText(sourceShaderFolder() / file));
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
        if (line.find(text) != std::string::npos) {
            return n;
        }
    }
    return 0;
}

// A fixed shader file stops compileShaderAssets altogether, and the error names the file and the
// broken line.
TEST_F(RendererGl, BrokenFixedFileFailsTheWholeCompileWithItsLine) {
    struct Case {
        const char* file;
        int line;
    };
    for (const Case c : {Case{"Strobe.glsl", 20}, Case{"Canvas.glsl", 12}}) {
        QTemporaryDir dir;
        const auto folder = brokenFolder(dir, c.file, c.line);
        auto assets = compileShaderAssets(*currentGl(), folder);
        ASSERT_FALSE(assets.has_value()) << c.file;
        const std::string where = std::string(c.file) + ":" + std::to_string(c.line);
        EXPECT_NE(assets.error().text.find(where), std::string::npos) << assets.error().text;
    }
}

// The spatial scenes' sources are built by the worker: a broken one fails the spatial scenes
// with its file and line, and nothing else.
TEST_F(RendererGl, BrokenSpatialSourceFailsTheSpatialScenesWithItsLine) {
    struct Case {
        const char* file;
        int line;
    };
    // The prelude kit grows: break a plain line of code in it wherever that now stands.
    const int kitLine = lineHolding("NativeCommon.glsl", "float brightness()");
    ASSERT_GT(kitLine, 0);
    // Breaking NativeCommon.glsl fails spatial scene 10 because the spatial sources are built on
    // that kit. Scene 17 must still render, showing the failure stays with the spatial scenes.
    for (const Case c : {Case{"SpatialVisuals.glsl", 25}, Case{"NativeCommon.glsl", kitLine}}) {
        QTemporaryDir dir;
        const auto folder = brokenFolder(dir, c.file, c.line);
        VisualizerRenderer r(*catalogue_);
        ASSERT_EQ(r.attach(folder), std::nullopt) << c.file;
        ASSERT_EQ(r.prepareOffscreen(16, 16), std::nullopt);
        const auto error = r.renderOffscreen(lookFor(10), {}, 1.0);
        ASSERT_TRUE(error.has_value()) << c.file;
        const std::string where = std::string(c.file) + ":" + std::to_string(c.line);
        EXPECT_NE(error->text.find(where), std::string::npos) << error->text;
        EXPECT_EQ(r.renderOffscreen(lookFor(17), {}, 1.0), std::nullopt) << c.file;
    }
}

// With an empty folder, compiling fails with the white flash shader's missing text. A scene whose
// stem is absent, and a scene index outside the catalogue, each give their own message.
TEST_F(RendererGl, MissingSourcesAndFunctions) {
    QTemporaryDir empty;
    auto assets = compileShaderAssets(*currentGl(), empty.path().toStdString());
    ASSERT_FALSE(assets.has_value());
    EXPECT_EQ(assets.error().text, renderer_strings::kWhiteFlashShaderMissing);

    // Entry 100 of the test catalogue names a function NativeTunnels.glsl does not have.
    auto r = renderer(32, 32);
    // Rendering the scene names the missing stem instead of drawing anything.
    const auto error = r->renderOffscreen(lookFor(100), {}, 0.5);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->text, "Native shader unwrittenScene is missing");
    // An index nobody draws says so.
    const auto unknown = r->renderOffscreen(lookFor(42), {}, 0.5);
    ASSERT_TRUE(unknown.has_value());
    // Index 42 has no catalogue entry, so the message comes from sceneNotInCatalogue.
    EXPECT_EQ(unknown->text, renderer_strings::sceneNotInCatalogue(42));
}

// A copy of the shader sources: assets of its own, with no program built yet.
std::filesystem::path privateFolder(const QTemporaryDir& dir) {
    // A fresh folder path gets its own entry in ShaderAssetCache (looked up by share group and
    // folder), so a test starts with no programs built.
    const std::filesystem::path folder = dir.path().toStdString();
    for (const auto& entry : std::filesystem::directory_iterator(sourceShaderFolder())) {
        std::filesystem::copy_file(entry.path(), folder / entry.path().filename());
    }
    return folder;
}

// Lets the worker finish what it was given.
bool workerDone(VisualizerRenderer& r, int timeoutMs = 300000) {
    QElapsedTimer timer;
    timer.start();
    while (r.programWorker()->pending() > 0) {
        if (timer.elapsed() > timeoutMs) {
            return false;
        }
        QThread::msleep(5);
    }
    r.programWorker()->collect();
    return true;
}

TEST_F(RendererGl, PrewarmBuildsEveryWrittenSceneOnTheWorkerAndASecondRendererBuildsNothing) {
    QTemporaryDir dir;
    const auto folder = privateFolder(dir);
    VisualizerRenderer first(*catalogue_);
    ASSERT_EQ(first.attach(folder), std::nullopt);
    const auto assets =
        ShaderAssetCache::find(QOpenGLContext::currentContext()->shareGroup(), folder);
    ASSERT_NE(assets, nullptr);
    EXPECT_TRUE(assets->nativePrograms.empty());
    // Prewarming with a single scene still builds every written native scene and every spatial
    // one. The unwritten stem is recorded as a failure with its "missing" text instead of a
    // program.
    first.prewarm({391});
    ASSERT_TRUE(workerDone(first));
    EXPECT_TRUE(assets->nativePrograms.contains("ledCorridor"));
    EXPECT_TRUE(assets->nativePrograms.contains("ledCorridorCoaster"));
    EXPECT_FALSE(assets->nativePrograms.contains("unwrittenScene"));  // not written: it says so
    EXPECT_EQ(assets->nativeFailures.at("unwrittenScene"),
              renderer_strings::nativeShaderMissing("unwrittenScene"));
    // The spatial scenes are built as well.
    const auto spatial = catalogue_->shaderSources().spatialFunctions;
    EXPECT_EQ(assets->spatialPrograms.size(), spatial.size());
    // Programs either linked or loaded from the disk cache: the two tunnel scenes plus one per
    // spatial function.
    const int built = first.programWorker()->linkedCount() + first.programWorker()->loadedCount();
    EXPECT_EQ(built, 2 + static_cast<int>(spatial.size()));

    // A program built on the worker's context draws in this one, as a live frame does.
    GlFunctions& gl = *currentGl();
    // A live frame is drawn into this context's own target, using a program built on the worker's
    // context.
    gl::RenderTarget screen;
    ASSERT_TRUE(screen.ensure(gl, 32, 32));
    FrameInputs live = lookFor(101);
    live.paused = true;
    live.playbackTime = 3.0;
    live.audio = beatAudio();
    EXPECT_TRUE(first.sceneReady(101));
    EXPECT_EQ(first.drawLive(live, 1.0, screen.framebuffer(), 32, 32),
              VisualizerRenderer::LiveFrame::drawn);
    EXPECT_EQ(first.lastError(), std::nullopt);
    std::vector<std::uint8_t> pixels(32 * 32 * 4);
    gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, screen.framebuffer());
    gl.glReadPixels(0, 0, 32, 32, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // The largest byte being above 8 shows that something other than black was drawn.
    EXPECT_GT(*std::max_element(pixels.begin(), pixels.end()), 8);

    // A later renderer of the group draws with the prepared programs, building nothing.
    VisualizerRenderer second(*catalogue_);
    ASSERT_EQ(second.attach(folder), std::nullopt);
    // A renderer attached to the same folder in the same share group uses the first one's worker.
    EXPECT_EQ(second.programWorker(), first.programWorker());
    EXPECT_TRUE(second.sceneReady(391));
    ASSERT_EQ(second.prepareOffscreen(16, 16), std::nullopt);
    // Snapshot of the program map; after both renders it must be identical, so nothing was built
    // or replaced.
    const auto programs = assets->nativePrograms;
    EXPECT_EQ(second.renderOffscreen(lookFor(391), {}, 1.0), std::nullopt);
    EXPECT_EQ(second.renderOffscreen(lookFor(101), {}, 1.0), std::nullopt);
    EXPECT_EQ(assets->nativePrograms, programs);
    EXPECT_EQ(second.programWorker()->linkedCount() + second.programWorker()->loadedCount(), built);
}

// The programs the group has drawn with stay bounded: a scene pushed out by newer ones loses its
// program (deleted, not kept), the worker builds it again once the scene is wanted, and the scene
// then draws exactly as before. Using a scene again keeps it in.
TEST_F(RendererGl, ProgramsDrawnWithStayBoundedAndAComebackDrawsAsBefore) {
    QTemporaryDir dir;
    const auto folder = privateFolder(dir);
    VisualizerRenderer r(*catalogue_);
    ASSERT_EQ(r.attach(folder), std::nullopt);
    ASSERT_EQ(r.prepareOffscreen(24, 24), std::nullopt);
    const auto assets =
        ShaderAssetCache::find(QOpenGLContext::currentContext()->shareGroup(), folder);
    ASSERT_NE(assets, nullptr);
    EXPECT_EQ(assets->drawn.limit(), kLiveScenePrograms);
    // The drawn list is cut to two programs so that three scenes are enough to force an eviction.
    assets->drawn = RecentlyUsed<NativeProgramJob>(2);
    GlFunctions& gl = *currentGl();
    // nameOf gives the program currently kept for a scene's stem, or 0 when there is none.
    const auto jobOf = [&](int scene) { return nativeProgramJob(*catalogue_->nativeScene(scene)); };
    const auto nameOf = [&](int scene) {
        const auto found = assets->nativePrograms.find(jobOf(scene).stem);
        return found == assets->nativePrograms.end() ? GLuint{0} : found->second;
    };

    // The reference picture at t = 7.25, to compare with the same scene after it has been evicted
    // and rebuilt.
    const QImage before = render(r, lookFor(101), beatAudio(), 7.25);
    const GLuint corridor = nameOf(101);
    render(r, lookFor(391), beatAudio(), 1.0);
    const GLuint coaster = nameOf(391);
    // Order of use is 101, 391, 101, then 10. With room for two, the list is {10, 101} and 391 is
    // dropped.
    render(r, lookFor(101), beatAudio(), 2.0);  // used again: the coaster is now the oldest
    render(r, lookFor(10), beatAudio(), 1.0);
    ASSERT_NE(corridor, 0U);
    ASSERT_NE(coaster, 0U);
    EXPECT_EQ(assets->drawn.items(), (std::vector{jobOf(10), jobOf(101)}));
    // glIsProgram returning false shows the evicted program was deleted from the context, not
    // merely forgotten.
    EXPECT_EQ(gl.glIsProgram(coaster), GL_FALSE) << "let go, not kept";
    EXPECT_EQ(gl.glIsProgram(corridor), GL_TRUE);

    // An offline frame waits for 391 to be built again, and adding it now pushes out 101, the
    // older of the two.
    render(r, lookFor(391), beatAudio(), 1.0);  // pushes the corridor out
    EXPECT_EQ(gl.glIsProgram(corridor), GL_FALSE);
    EXPECT_EQ(nameOf(101), 0U);
    EXPECT_EQ(assets->drawn.size(), 2U);
    // Once its program is gone the scene is not ready. The worker rebuilds it, and it is ready
    // after workerDone.
    EXPECT_FALSE(r.sceneReady(101)) << "the worker builds it again, now";
    ASSERT_TRUE(workerDone(r));
    EXPECT_TRUE(r.sceneReady(101));

    const QImage after = render(r, lookFor(101), beatAudio(), 7.25);
    ASSERT_FALSE(after.isNull());
    // The rebuilt program must give the same pixels as the first one at the same time and inputs.
    EXPECT_EQ(after, before);
    EXPECT_EQ(r.lastError(), std::nullopt);
}

// A live frame never waits for a program: it keeps the last picture and the worker builds the
// scene next; an offline frame waits for it.
TEST_F(RendererGl, LiveFrameKeepsItsPictureWhileTheProgramBuilds) {
    QTemporaryDir dir;
    const auto folder = privateFolder(dir);
    VisualizerRenderer r(*catalogue_);
    ASSERT_EQ(r.attach(folder), std::nullopt);
    GlFunctions& gl = *currentGl();
    gl::RenderTarget screen;
    ASSERT_TRUE(screen.ensure(gl, 16, 16));
    FrameInputs live = lookFor(101);
    live.paused = true;
    live.playbackTime = 2.0;
    // The first live frame of an unbuilt scene returns pending with no error, and the worker
    // builds it. After that the same frame draws.
    EXPECT_EQ(r.drawLive(live, 1.0, screen.framebuffer(), 16, 16),
              VisualizerRenderer::LiveFrame::pending);
    EXPECT_EQ(r.lastError(), std::nullopt);
    ASSERT_TRUE(workerDone(r));
    EXPECT_EQ(r.drawLive(live, 1.1, screen.framebuffer(), 16, 16),
              VisualizerRenderer::LiveFrame::drawn);
    // A scene that cannot be built says so when drawn.
    FrameInputs missing = lookFor(100);
    missing.paused = true;
    missing.playbackTime = 2.0;
    QElapsedTimer waited;
    waited.start();
    // Live frames keep asking until the worker's failure for the unwritten stem shows up in
    // lastError, giving up after 60 s.
    for (int frame = 0; !r.lastError() && waited.elapsed() < 60'000; ++frame) {
        r.drawLive(missing, 1.2 + frame, screen.framebuffer(), 16, 16);
        QThread::msleep(5);
    }
    EXPECT_EQ(r.lastError(), renderer_strings::nativeShaderMissing("unwrittenScene"));
}

// Program binaries on disk: a later maker loads what an earlier one linked; an entry that was
// damaged, cut short or written by another driver is ignored and the program is linked again.
TEST_F(RendererGl, DiskCacheLoadsProgramsAndRebuildsDamagedEntries) {
    QTemporaryDir cache;
    const std::filesystem::path folder = cache.path().toStdString();
    GlFunctions& gl = *currentGl();
    // Drivers without program binary support have nothing to cache, so the test is skipped.
    if (programBinaryFunctions() == nullptr) {
        GTEST_SKIP() << "the driver keeps no program binaries";
    }
    const NativeProgramJob job{"ledCorridor", "NativeTunnels.glsl", false};
    // A new maker for every build, so only the disk carries anything from one build to the next.
    const auto buildOnce = [&] {
        NativeProgramMaker maker(sourceShaderFolder(), folder);
        auto build = maker.build(gl, job);
        maker.release(gl);
        return build;
    };
    // The folder must hold exactly one entry: the one for this job.
    const auto entryFile = [&] {
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            files.push_back(entry.path());
        }
        EXPECT_EQ(files.size(), 1U);
        return files.empty() ? std::filesystem::path() : files.front();
    };
    // The first build links and stores; the second, with a fresh maker, must load that entry.
    const auto linked = buildOnce();
    ASSERT_NE(linked.program, 0U) << linked.error;
    EXPECT_FALSE(linked.loaded);
    const std::filesystem::path entry = entryFile();
    const auto loaded = buildOnce();
    ASSERT_NE(loaded.program, 0U);
    EXPECT_TRUE(loaded.loaded);

    const auto bytesOf = [](const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string whole = bytesOf(entry);
    const struct {
        const char* name;
        std::function<std::string(std::string)> damage;
    } cases[] = {
        {"a flipped byte in the binary",
         [](std::string b) {
             // Changes a byte near the end of the entry; an entry that fails its checks must not
             // load.
             b[b.size() - 7] = static_cast<char>(b[b.size() - 7] ^ 0x5A);
             return b;
         }},
        {"cut short", [](std::string b) { return b.substr(0, b.size() / 2); }},
        {"empty", [](std::string) { return std::string(); }},
        {"another driver's identity",
         [](std::string b) {
             // Alters the driver's name where the entry contains it, and otherwise flips a bit of
             // byte 12.
             const auto at = b.find("llvmpipe");
             if (at != std::string::npos) {
                 b[at] = 'X';
             } else {
                 b[12] = static_cast<char>(b[12] ^ 1);
             }
             return b;
         }},
    };
    // Each damaged entry makes the next build link again instead of loading. That build stores a
    // whole entry again, which the build after it loads.
    for (const auto& c : cases) {
        std::ofstream(entry, std::ios::binary | std::ios::trunc) << c.damage(whole);
        const auto rebuilt = buildOnce();
        EXPECT_NE(rebuilt.program, 0U) << c.name << ": " << rebuilt.error;
        EXPECT_FALSE(rebuilt.loaded) << c.name;
        // Stored again, whole: the next start loads it.
        EXPECT_TRUE(buildOnce().loaded) << c.name;
    }
}

// A disk that fails the cache's writes midway (a file-size limit stands in for a full disk: the
// writes fail for real, at the system): the programs are still built, and the build at which the
// cache stopped carries why, once, up to the main thread's worker, which the canvas asks.
TEST_F(RendererGl, ACacheThatStopsWritingSaysWhyOnce) {
    if (programBinaryFunctions() == nullptr) {
        GTEST_SKIP() << "the driver keeps no program binaries";
    }
    QTemporaryDir cache;
    const std::filesystem::path folder = cache.path().toStdString();
    const NativeProgramJob first{"ledCorridor", "NativeTunnels.glsl", false};
    const NativeProgramJob second{"ledCorridorCoaster", "NativeTunnels.glsl", false};
    auto assets = std::make_shared<ShaderAssets>();
    assets->folder = sourceShaderFolder();
    // The worker and the maker each get their own cache folder, so each one hits the write failure
    // itself.
    ProgramWorker worker(assets, {sourceShaderFolder(), folder / "worker"});
    worker.setShareContext(QOpenGLContext::currentContext());

    // The old limit is kept for restoring. SIGXFSZ is ignored so that going past the 1024-byte
    // file-size limit makes the write fail instead of ending the process.
    rlimit previous{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &previous), 0);
    const auto ignored = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = previous;
    small.rlim_cur = 1024;  // far below any program binary
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    GlFunctions& gl = *currentGl();
    NativeProgramMaker maker(sourceShaderFolder(), folder / "maker");
    // Both programs are still built in memory while every cache write fails.
    const auto builds = std::vector{maker.build(gl, first), maker.build(gl, second)};
    maker.release(gl);
    // Before it has built anything, the worker has no stopped cache to report.
    EXPECT_FALSE(worker.cacheStopped().has_value());
    worker.waitFor(first);
    worker.waitFor(second);
    ::setrlimit(RLIMIT_FSIZE, &previous);
    // The size limit and the signal handler are restored before any assertion can end the test
    // early.
    std::signal(SIGXFSZ, ignored);

    for (const auto& build : builds) {
        EXPECT_NE(build.program, 0U) << build.error;
    }
    // Only the build at which the cache stopped carries the reason; the next build carries none.
    EXPECT_EQ(builds[0].cacheStopped, "File too large");
    EXPECT_EQ(builds[1].cacheStopped, std::nullopt) << "said once";
    EXPECT_EQ(worker.cacheStopped(), "File too large");
    EXPECT_TRUE(assets->nativePrograms.contains("ledCorridor"));
    EXPECT_TRUE(assets->nativePrograms.contains("ledCorridorCoaster"));
}

// A second renderer in the same group and folder reuses the first one's compiled assets, so the
// compile count does not move.
TEST_F(RendererGl, SecondRendererInTheGroupCompilesNothing) {
    auto first = renderer();
    const int compiles = ShaderAssetCache::compileCount();
    auto second = renderer();
    EXPECT_EQ(ShaderAssetCache::compileCount(), compiles);
}

// Each scene is drawn by two renderers at the same time and inputs. The pictures must match, have
// a mean luminance between 2 and 245, and vary by more than 3.
TEST_F(RendererGl, EveryDrawnSceneRendersADeterministicNonFlatFrame) {
    const int scenes[] = {101, 391, 10, 12, 22, 23, 24, 25, 26, 27,
                          28,  29,  15, 16, 17, 18, 19, 20, 21};
    auto a = renderer();
    auto b = renderer();
    for (int scene : scenes) {
        const QImage first = render(*a, lookFor(scene), beatAudio(), 7.25);
        const QImage second = render(*b, lookFor(scene), beatAudio(), 7.25);
        ASSERT_FALSE(first.isNull()) << scene;
        EXPECT_EQ(first, second) << "scene " << scene << " is not deterministic";
        const auto s = measureLuminance(first);
        EXPECT_GT(s.mean, 2.0) << "scene " << scene << " is black";
        EXPECT_LT(s.mean, 245.0) << "scene " << scene << " is blown out";
        EXPECT_GT(s.deviation, 3.0) << "scene " << scene << " is flat";
    }
}

// With the look's chaos, beat audio and silence must give different pictures. With chaos 0 they
// must give identical ones.
TEST_F(RendererGl, MusicMovesScenesOnlyWithResponse) {
    auto r = renderer();
    const AudioFeatures silence;
    for (int scene : {101, 10, 28}) {
        FrameInputs look = lookFor(scene);
        const QImage beat = render(*r, look, beatAudio(), 5.0);
        const QImage quiet = render(*r, look, silence, 5.0);
        EXPECT_NE(beat, quiet) << "scene " << scene << " ignores the music";
        look.look.chaos = 0.0F;
        AudioFeatures noBeatClock = beatAudio();
        const QImage deafBeat = render(*r, look, noBeatClock, 5.0);
        const QImage deafQuiet = render(*r, look, silence, 5.0);
        EXPECT_EQ(deafBeat, deafQuiet) << "scene " << scene << " reacts at response 0";
    }
}

// 100 frames with the speed changed halfway, then the final frame, which must match a fresh
// renderer's frame at that time: offline frames carry no state over from earlier frames.
TEST_F(RendererGl, OfflineFrameDependsOnlyOnItsTime) {
    auto sequence = renderer(32, 32);
    FrameInputs look = lookFor(101);
    for (int frame = 0; frame < 100; ++frame) {
        look.look.speed = frame < 50 ? 1.0F : 1.6F;
        render(*sequence, look, beatAudio(), frame / 30.0);
    }
    const QImage last = render(*sequence, look, beatAudio(), 100 / 30.0);
    auto alone = renderer(32, 32);
    EXPECT_EQ(render(*alone, look, beatAudio(), 100 / 30.0), last);
}

// A frame read for the encoder is the target's picture upright, in BGRA, in rows of the caller's
// stride with the padding left as it was, also for an odd number of rows; a stride that is no
// whole number of pixels is refused.
TEST_F(RendererGl, OffscreenReadbackIsUprightBgraInTheCallersRows) {
    constexpr int kWidth = 40;
    constexpr int kHeight = 31;
    // 40 × 4 = 160 bytes of pixels plus 16 bytes of padding per row; the 31 rows test an odd row
    // count.
    constexpr int kStride = kWidth * 4 + 16;
    auto r = renderer(kWidth, kHeight);
    ASSERT_EQ(r->renderOffscreen(lookFor(101), beatAudio(), 2.0), std::nullopt);
    QOpenGLExtraFunctions& gl = *QOpenGLContext::currentContext()->extraFunctions();
    std::vector<std::uint8_t> bottomUp(static_cast<std::size_t>(kWidth * kHeight * 4));
    gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, r->targetFramebuffer());
    // Pack alignment 1 keeps the reference rows at exactly 160 bytes, stored bottom row first as
    // GL returns them.
    gl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
    gl.glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    const auto glRow = [&](int row) {
        return std::vector<std::uint8_t>(bottomUp.begin() + row * kWidth * 4,
                                         bottomUp.begin() + (row + 1) * kWidth * 4);
    };
    // If the top and bottom rows were equal, a picture read upside down could not be told from an
    // upright one.
    ASSERT_NE(glRow(0), glRow(kHeight - 1)) << "a picture that shows no turn";

    // Filled with 0xAB so any byte written into the padding shows up.
    std::vector<std::uint8_t> frame(static_cast<std::size_t>(kStride * kHeight), 0xAB);
    ASSERT_EQ(r->readOffscreen(frame, kStride), std::nullopt);
    for (int y = 0; y < kHeight; ++y) {
        // Row y of the frame is GL row 30 − y. Blue and red swap places, green stays, and alpha is
        // not checked.
        const std::vector<std::uint8_t> source = glRow(kHeight - 1 - y);
        for (int x = 0; x < kWidth; ++x) {
            const std::uint8_t* bgra = frame.data() + y * kStride + x * 4;
            const std::uint8_t* rgba = source.data() + x * 4;
            ASSERT_EQ(bgra[0], rgba[2]) << x << "," << y;
            ASSERT_EQ(bgra[1], rgba[1]) << x << "," << y;
            ASSERT_EQ(bgra[2], rgba[0]) << x << "," << y;
        }
        for (int pad = kWidth * 4; pad < kStride; ++pad) {
            ASSERT_EQ(frame[static_cast<std::size_t>(y * kStride + pad)], 0xAB) << y;
        }
    }
    // A stride of 162 bytes is not a whole number of 4-byte pixels, so the read is refused.
    const auto uneven = r->readOffscreen(frame, kWidth * 4 + 2);
    ASSERT_TRUE(uneven.has_value());
    EXPECT_EQ(uneven->text, renderer_strings::kOfflineRendererUnavailable);
}

TEST_F(RendererGl, OffscreenRefusals) {
    VisualizerRenderer r(*catalogue_);
    ASSERT_EQ(r.attach(sourceShaderFolder()), std::nullopt);
    // Width 0, width 8193 and a negative width are each refused with the export-dimensions
    // message.
    for (auto [w, h] : {std::pair{0, 720}, std::pair{8193, 1}, std::pair{-1, 10}}) {
        const auto error = r.prepareOffscreen(w, h);
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->text, renderer_strings::kExportDimensions);
    }
    // Rendering before prepareOffscreen has succeeded is refused.
    const auto early = r.renderOffscreen(lookFor(101), {}, 0.0);
    ASSERT_TRUE(early.has_value());
    EXPECT_EQ(early->text, renderer_strings::kOfflineRendererUnavailable);
    ASSERT_EQ(r.prepareOffscreen(16, 16), std::nullopt);
    // Negative, NaN and infinite timestamps are refused, while −0.0 compares equal to 0 and
    // renders.
    for (double t : {-0.001, std::nan(""), static_cast<double>(INFINITY)}) {
        const auto error = r.renderOffscreen(lookFor(101), {}, t);
        ASSERT_TRUE(error.has_value()) << t;
        EXPECT_EQ(error->text, renderer_strings::kInvalidExportTimestamp);
    }
    EXPECT_EQ(r.renderOffscreen(lookFor(101), {}, -0.0), std::nullopt);
}

// Strength 0.5 with a full treble pulse at 2.99 moves red and blue halfway to 255: a pixel at 100
// should become about 177.5, within 1.5.
TEST_F(RendererGl, WhiteFlashBlendsHalfWayAtHalfStrength) {
    auto r = renderer(16, 16);
    FrameInputs look = lookFor(22);
    look.look.zoomSpeed = 0.0F;
    const QImage plain = render(*r, look, {}, 3.0);
    look.look.strobeEnabled = true;
    look.look.strobeStrength = 0.5F;
    AudioFeatures attack;
    attack.treblePulse = 1.0F;
    attack.trebleAttackTime = 2.99;
    // A fresh renderer has a fresh detector.
    auto flashing = renderer(16, 16);
    const QImage flashed = render(*flashing, look, attack, 3.0);
    for (auto [x, y] : {std::pair{2, 3}, std::pair{8, 8}, std::pair{15, 0}}) {
        const QRgb before = plain.pixel(x, y);
        const QRgb after = flashed.pixel(x, y);
        EXPECT_NEAR(qRed(after), (qRed(before) + 255) / 2.0, 1.5);
        EXPECT_NEAR(qBlue(after), (qBlue(before) + 255) / 2.0, 1.5);
    }
}

// On a scene that does not travel, zoom speed 2 changes the picture. Blur 0.001 is too small to
// run and changes nothing, while blur 1 runs and lowers the picture's deviation.
TEST_F(RendererGl, ForwardZoomAndBlurChangeOnlyWhenTheyRun) {
    auto r = renderer(32, 32);
    FrameInputs look = lookFor(23);  // Mercury Fold does not travel
    look.look.zoomSpeed = 0.0F;
    const QImage flat = render(*r, look, {}, 4.0);
    look.look.zoomSpeed = 2.0F;
    EXPECT_NE(render(*r, look, {}, 4.0), flat);
    look.look.zoomSpeed = 0.0F;
    look.look.motionBlur = 0.001F;
    EXPECT_EQ(render(*r, look, {}, 4.0), flat);
    look.look.motionBlur = 1.0F;
    const QImage blurred = render(*r, look, {}, 4.0);
    EXPECT_NE(blurred, flat);
    EXPECT_LT(measureLuminance(blurred).deviation, measureLuminance(flat).deviation);
}

}  // namespace
}  // namespace tess

namespace tess {
namespace {

// The application's own catalogue: the real geometry builders and the real native entries.
TEST_F(RendererGl, ApplicationCatalogueScenesRender) {
    // Two renderers on the application catalogue must agree at t = 9.5, and each picture must be
    // neither black nor flat.
    VisualizerRenderer a(visualsCatalogue());
    VisualizerRenderer b(visualsCatalogue());
    for (auto* r : {&a, &b}) {
        ASSERT_EQ(r->attach(sourceShaderFolder()), std::nullopt);
        ASSERT_EQ(r->prepareOffscreen(64, 64), std::nullopt);
    }
    EXPECT_EQ(visualsCatalogue().shaderSources().nativeFiles.size(), 27U);
    for (int scene : {101, 391, 15, 16, 17, 18, 19, 20, 21, 10, 23, 28}) {
        const QImage first = render(a, lookFor(scene), beatAudio(), 9.5);
        const QImage second = render(b, lookFor(scene), beatAudio(), 9.5);
        EXPECT_EQ(first, second) << "scene " << scene;
        const auto s = measureLuminance(first);
        EXPECT_GT(s.mean, 2.0) << "scene " << scene;
        EXPECT_GT(s.deviation, 3.0) << "scene " << scene;
    }
}

}  // namespace
}  // namespace tess

namespace tess {
namespace {

// Drawing from a RenderState writes clamped audio back into it: 1.7 → 1, NaN → 0, −0.2 → 0,
// infinity → 1, and a beat time of −5 → 0. Other values, such as 0.7, are kept.
TEST_F(RendererGl, OfflineFrameOfARenderStateClampsAndKeepsItsAudio) {
    auto r = renderer(32, 32);
    RenderState state;
    state.setScene(22);
    state.setChaos(0.8F);
    AudioFeatures audio = beatAudio();
    audio.bands[3] = 1.7F;
    audio.bands[4] = std::nanf("");
    audio.pulse = -0.2F;
    audio.swell = std::numeric_limits<float>::infinity();
    audio.envelopes[1] = std::nanf("");
    audio.beatMotionTime = -5.0;
    ASSERT_EQ(renderOffscreen(*r, state, audio, 2.0), std::nullopt);
    ASSERT_TRUE(state.audio.has_value());
    EXPECT_EQ(state.audio->bands[3], 1.0F);
    EXPECT_EQ(state.audio->bands[4], 0.0F);
    EXPECT_EQ(state.audio->bands[0], 0.7F);
    EXPECT_EQ(state.audio->pulse, 0.0F);
    EXPECT_EQ(state.audio->swell, 1.0F);
    EXPECT_EQ(state.audio->envelopes[1], 0.0F);
    EXPECT_EQ(state.audio->beatMotionTime, 0.0);
    const QImage fromState = r->offscreenImage();

    // The same frame drawn from a plain snapshot of that state is the same picture.
    auto other = renderer(32, 32);
    // The same unclamped audio, drawn through a snapshot of the state, must give the same picture,
    // so the renderer applies the same clamping.
    EXPECT_EQ(render(*other, frameInputs(state), audio, 2.0), fromState);
}

// Live frames are drawn from the same clamped record as offline ones: out-of-range audio draws
// what its clamped values draw, on a geometry scene whose mesh follows the bands.
TEST_F(RendererGl, LiveFramesClampTheirAudioAsOfflineFramesDo) {
    GlFunctions& gl = *currentGl();
    // Each call uses a new renderer and a new target, so nothing carries over between the two
    // pictures compared.
    const auto live = [&](const AudioFeatures& audio) {
        VisualizerRenderer r(*catalogue_);
        EXPECT_EQ(r.attach(sourceShaderFolder()), std::nullopt);
        gl::RenderTarget screen;
        EXPECT_TRUE(screen.ensure(gl, 32, 32));
        FrameInputs in = lookFor(19);
        in.audio = audio;
        in.paused = true;
        in.playbackTime = 2.0;
        r.drawLive(in, 1.0, screen.framebuffer(), 32, 32);
        EXPECT_EQ(r.lastError(), std::nullopt);
        std::vector<std::uint8_t> pixels(32 * 32 * 4);
        gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, screen.framebuffer());
        gl.glReadPixels(0, 0, 32, 32, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        return pixels;
    };
    AudioFeatures wild = beatAudio();
    wild.bands[1] = std::numeric_limits<float>::infinity();
    wild.bands[2] = -3.0F;
    wild.bands[3] = std::nanf("");
    wild.momentum = 4.0F;
    wild.envelopes[0] = std::numeric_limits<float>::infinity();
    wild.beatMotionTime = -5.0;
    // Wild audio and its clamped copy must draw identical pixels on scene 19.
    EXPECT_EQ(live(wild), live(clampedFeatures(wild)));
}

// ensure keeps the texture when the size is unchanged and resizes when it changes. A 0×0 size is
// refused and leaves the target not ready, with no GL error pending.
TEST_F(RendererGl, RenderTargetKeepsItsSizeAndRefusesAnEmptyOne) {
    GlFunctions& gl = *currentGl();
    gl::RenderTarget target;
    ASSERT_TRUE(target.ensure(gl, 8, 4));
    const GLuint texture = target.texture();
    ASSERT_TRUE(target.ensure(gl, 8, 4));
    EXPECT_EQ(target.texture(), texture);
    ASSERT_TRUE(target.ensure(gl, 16, 16));
    EXPECT_EQ(target.width(), 16);
    EXPECT_EQ(target.height(), 16);
    EXPECT_FALSE(target.ensure(gl, 0, 0));
    EXPECT_FALSE(target.ready());
    EXPECT_EQ(gl.glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
}  // namespace tess
