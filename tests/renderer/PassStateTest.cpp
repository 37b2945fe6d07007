// Every kind of frame leaves the renderer's shared target as a native frame expects it, so that a
// native scene whose program the worker built and warmed up draws without the driver compiling
// anything in the renderer's context: the driver's shader cache (an empty folder of this run's
// own) gains no entry at that draw.
//
// Its own program: the driver reads where its shader cache lives once, when the first context
// is made, and the application's context sharing must be set before the Qt application starts.

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/PresetDrawing.h"
#include "library/PresetCatalogue.h"
#include "renderer/DriverShaderCache.h"
#include "renderer/VisualizerRenderer.h"
#include "visuals/NativeEffects.h"

namespace tess {
namespace {

namespace fs = std::filesystem;

QTemporaryDir* gDriverCache = nullptr;  // made in main, before any context

// Entries of the driver's shader cache: every stored file but its index and files being written.
int driverCacheEntries() {
    int count = 0;
    std::error_code error;
    for (fs::recursive_directory_iterator it(gDriverCache->path().toStdString(), error), end;
         !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (it->is_regular_file() && name != "index" && !name.ends_with(".tmp")) {
            ++count;
        }
    }
    return count;
}

// Whether the driver's cache writers (Mesa's "disk$" threads, named after the program as
// "rendere:disk$0") all wait for work: a writer that a busy machine holds back is runnable, not
// waiting.
bool driverCacheWritersIdle() {
    std::error_code error;
    for (fs::directory_iterator it("/proc/self/task", error), end; !error && it != end;
         it.increment(error)) {
        std::string name;
        std::getline(std::ifstream(it->path() / "comm"), name);
        if (name.find("disk$") == std::string::npos) {
            continue;
        }
        std::string stat;
        std::getline(std::ifstream(it->path() / "stat"), stat);
        // The state follows the name in parentheses, which may itself hold spaces.
        const auto close = stat.rfind(')');
        if (close == std::string::npos || close + 2 >= stat.size() || stat[close + 2] != 'S') {
            return false;
        }
    }
    return true;
}

// The driver writes its cache on a thread of its own: the count once it has stayed the same for
// a second with its writers waiting for work (a loaded machine can hold the writes back longer).
int settledDriverCacheEntries() {
    QElapsedTimer waited;
    waited.start();
    int last = driverCacheEntries();
    int same = 0;
    while (same < 4 && waited.elapsed() < 120000) {
        QThread::msleep(250);
        const int now = driverCacheEntries();
        same = now == last && driverCacheWritersIdle() ? same + 1 : 0;
        last = now;
    }
    return last;
}

// What a pass could leave behind on the target that changes how the driver compiles a draw.
struct TargetState {
    GLint depthAttachment = 0;
    GLint stencilAttachment = 0;
    GLboolean depthTest = GL_FALSE;
    GLboolean blend = GL_FALSE;
    GLboolean cull = GL_FALSE;
    GLboolean scissor = GL_FALSE;
    GLboolean programPointSize = GL_FALSE;
    GLfloat pointSize = 0.0F;
    bool operator==(const TargetState&) const = default;
};

std::ostream& operator<<(std::ostream& out, const TargetState& s) {
    return out << "{depth attachment " << s.depthAttachment << ", stencil attachment "
               << s.stencilAttachment << ", depth test " << int(s.depthTest) << ", blend "
               << int(s.blend) << ", cull " << int(s.cull) << ", scissor " << int(s.scissor)
               << ", program point size " << int(s.programPointSize) << ", point size "
               << s.pointSize << "}";
}

TargetState targetState(const VisualizerRenderer& renderer) {
    GlFunctions& gl = *currentGl();
    TargetState s;
    gl.glBindFramebuffer(GL_FRAMEBUFFER, renderer.targetFramebuffer());
    gl.glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT,
                                             GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE,
                                             &s.depthAttachment);
    gl.glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT,
                                             GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE,
                                             &s.stencilAttachment);
    s.depthTest = gl.glIsEnabled(GL_DEPTH_TEST);
    s.blend = gl.glIsEnabled(GL_BLEND);
    s.cull = gl.glIsEnabled(GL_CULL_FACE);
    s.scissor = gl.glIsEnabled(GL_SCISSOR_TEST);
    s.programPointSize = gl.glIsEnabled(GL_PROGRAM_POINT_SIZE);
    gl.glGetFloatv(GL_POINT_SIZE, &s.pointSize);
    return s;
}

const PresetCatalogue& presets() {
    static const PresetCatalogue catalogue({std::nullopt, PresetCatalogue::kMissingRoot});
    return catalogue;
}

// The first geometry scene whose mesh is drawn as points, or as triangles.
int geometryScene(bool points) {
    for (const int scene : NativeEffects::geometryScenes()) {
        const SourceMesh mesh = visualsCatalogue().geometry(scene, 1.0F, {}, 0.5F, 0);
        if (!mesh.vertices.empty() && mesh.indices.empty() == points) {
            return scene;
        }
    }
    return -1;
}

FrameInputs lookOf(int scene) {
    FrameInputs inputs;
    inputs.scene = scene;
    inputs.look.zoomSpeed = 0.0F;  // no forward zoom unless a row asks for it
    return inputs;
}

struct PassKind {
    const char* name;
    std::function<int()> scene;  // what the frame before draws
    std::function<void(FrameInputs&, AudioFeatures&)> look = [](FrameInputs&, AudioFeatures&) {};
};

TEST(PassState, EveryPassLeavesTheTargetSoAPrewarmedNativeSceneCompilesNothing) {
    const int spatial = NativeEffects::spatialScenes().front();
    const std::vector<PassKind> kinds = {
        {"nothing before", [] { return -1; }},
        {"native", [] { return 23; }},
        {"spatial", [=] { return spatial; }},
        {"geometry triangles", [] { return geometryScene(false); }},
        {"geometry points", [] { return geometryScene(true); }},
        {"projectM", [] { return presets().scene("milk:aderrasi-agitator").value_or(-1); }},
        {"strobe", [] { return 23; },
         [](FrameInputs& in, AudioFeatures& audio) {
             in.look.strobeEnabled = true;
             in.look.strobeStrength = 1.0F;
             audio.treblePulse = 1.0F;
             audio.trebleAttackTime = 0.49;
         }},
        {"forward zoom", [] { return 23; },
         [](FrameInputs& in, AudioFeatures&) { in.look.zoomSpeed = 2.0F; }},
        {"content blur", [] { return 23; },
         [](FrameInputs& in, AudioFeatures&) { in.look.motionBlur = 1.0F; }},
    };
    // One native scene per row, each drawn for the first time after its row's pass: a state
    // that one row's draw compiled for could otherwise hide another's.
    std::vector<int> natives;
    for (int scene = 0;
         scene < visualsCatalogue().nativeSceneCount() && natives.size() < kinds.size() + 1;
         ++scene) {
        const auto entry = visualsCatalogue().nativeScene(scene);
        if (entry && entry->kind == SceneKind::shader && entry->shader && !entry->travels &&
            scene != 23) {
            natives.push_back(scene);
        }
    }
    ASSERT_GT(natives.size(), kinds.size());

    // The baseline: the state a native frame leaves; and every scene's program built and warmed
    // up on the worker.
    VisualizerRenderer first(visualsCatalogue(), presetDrawing(presets()));
    ASSERT_FALSE(first.prepareOffscreen(64, 48)) << first.lastError().value_or("");
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        ASSERT_FALSE(first.prepareScene(natives[i])) << natives[i];
    }
    ASSERT_FALSE(first.prepareScene(23));
    ASSERT_FALSE(first.renderOffscreen(lookOf(natives.back()), {}, 0.5));
    const TargetState baseline = targetState(first);
    EXPECT_EQ(baseline.depthAttachment, GL_NONE);
    EXPECT_FALSE(baseline.blend);

    for (std::size_t i = 0; i < kinds.size(); ++i) {
        const PassKind& kind = kinds[i];
        SCOPED_TRACE(kind.name);
        // A renderer of its own: its own context, where the driver has compiled nothing yet.
        VisualizerRenderer renderer(visualsCatalogue(), presetDrawing(presets()));
        ASSERT_FALSE(renderer.prepareOffscreen(64, 48)) << renderer.lastError().value_or("");
        if (const int before = kind.scene(); before >= 0) {
            FrameInputs inputs = lookOf(before);
            AudioFeatures audio;
            kind.look(inputs, audio);
            for (const double time : {0.5, 0.55}) {
                const auto status = renderer.renderOffscreen(inputs, audio, time);
                ASSERT_FALSE(status) << status->text;
            }
            EXPECT_EQ(targetState(renderer), baseline);
        }
        currentGl()->glFinish();
        const int entries = settledDriverCacheEntries();
        ASSERT_FALSE(renderer.renderOffscreen(lookOf(natives[i]), {}, 0.6));
        EXPECT_EQ(settledDriverCacheEntries(), entries)
            << "the native scene " << natives[i] << " compiled after " << kind.name;
    }
    // The check can fail: the driver keeps a cache here at all.
    EXPECT_GT(driverCacheEntries(), 0);
}

}  // namespace
}  // namespace tess

int main(int argc, char** argv) {
    // An empty shader cache of the driver's, for this run alone, made ready as the application
    // makes its own (the index's blocks allocated before the driver maps it).
    QTemporaryDir driverCache;
    tess::gDriverCache = &driverCache;
    const std::filesystem::path folder = driverCache.path().toStdString();
    if (const auto reason = tess::DriverShaderCache::prepare(folder)) {
        std::fprintf(stderr, "The driver's cache cannot be made ready: %s\n", reason->c_str());
        return 1;
    }
    tess::DriverShaderCache::useFolder(folder);
    qunsetenv("MESA_SHADER_CACHE_DISABLE");
    qunsetenv("MESA_GLSL_CACHE_DISABLE");
    QApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
