// The engine's rules (when to make an instance, load, feed audio and render) against a recording
// stand-in for libprojectM-4, in a real OpenGL context.

#include "renderer/projectm/ProjectMEngine.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include <map>
#include <string>
#include <vector>

#include "projectm4/GlTarget.h"
#include "projectm4/PresetFiles.h"
#include "renderer/projectm/ProjectMTestContext.h"

namespace tess {
namespace {

// What the stand-in library saw; one per test.
struct Recorder {
    // One audio feed as the engine passed it: a copy of count × channels floats, plus both
    // arguments. For example, count 1024 with 2 channels copies 2048 floats.
    struct Pcm {
        std::vector<float> samples;
        unsigned int count;
        int channels;
    };
    // Instance counts. Tests compare them to tell whether the engine kept its instance or replaced
    // it.
    int created = 0;
    int destroyed = 0;
    // When set, fakeCreate returns nullptr before counting, so a failed start leaves created
    // unchanged.
    bool failCreate = false;
    // Every path given to load and every text given to loadData, in call order.
    std::vector<std::string> loadedFiles;
    std::vector<std::string> loadedTexts;
    // Every frame time set, including ones that no render follows.
    std::vector<double> frameTimes;
    std::vector<Pcm> pcm;
    std::vector<double> renderedAt;  // frame time of each render
    // One entry per texturePaths call, each holding the full list passed.
    std::vector<std::vector<std::string>> texturePaths;
    // projectM's answer to a load: the message to report (nullptr message = report without one).
    std::map<std::string, std::optional<const char*>> rejectFiles;
    // If the outer optional is empty, loadData accepts the text. If it is set, every text is
    // rejected with the inner message, and an empty inner optional reports with no message.
    std::optional<std::optional<const char*>> rejectTexts;
};
// The free functions reach the test's record through this pointer, because the function pointers
// carry no context. SetUp sets it before the engine exists, and TearDown clears it only after the
// engine is gone.
Recorder* recorder = nullptr;

// Per-handle state: the failure callback and user pointer registered through failure, and the last
// frame time, which fakeRender turns into a colour.
struct FakeInstance {
    projectm_preset_switch_failed_event callback = nullptr;
    void* user = nullptr;
    double frameTime = 0;
};

// Allocates a FakeInstance and hands its address back cast to the handle type; fakeDestroy casts
// it back and deletes it.
projectm_handle fakeCreate() {
    if (recorder->failCreate) {
        return nullptr;
    }
    ++recorder->created;
    return reinterpret_cast<projectm_handle>(new FakeInstance());
}
FakeInstance* fake(projectm_handle h) {
    return reinterpret_cast<FakeInstance*>(h);
}
void fakeDestroy(projectm_handle h) {
    ++recorder->destroyed;
    delete fake(h);
}
// Reports a rejected load through the instance's registered callback, passing nullptr when the
// optional message is empty. With no callback registered, the rejection goes unreported.
void reject(projectm_handle h, const char* file, std::optional<const char*> message) {
    if (fake(h)->callback != nullptr) {
        fake(h)->callback(file, message.value_or(nullptr), fake(h)->user);
    }
}
// Records the path, then rejects it only if it is a key of rejectFiles. The bool argument is
// ignored.
void fakeLoad(projectm_handle h, const char* file, bool) {
    recorder->loadedFiles.emplace_back(file);
    const auto found = recorder->rejectFiles.find(file);
    if (found != recorder->rejectFiles.end()) {
        reject(h, file, found->second);
    }
}
// A rejected text is reported with a nullptr file name, since there is no file.
void fakeLoadData(projectm_handle h, const char* text, bool) {
    recorder->loadedTexts.emplace_back(text);
    if (recorder->rejectTexts) {
        reject(h, nullptr, *recorder->rejectTexts);
    }
}
// Size, fps, lock and clean do nothing, and no test looks at them.
void fakeSize(projectm_handle, size_t, size_t) {}
// Kept on the instance so the next render paints this time, and logged in order.
void fakeFrameTime(projectm_handle h, double t) {
    fake(h)->frameTime = t;
    recorder->frameTimes.push_back(t);
}
void fakeFps(projectm_handle, int32_t) {}
void fakeLock(projectm_handle, bool) {}
void fakeClean(projectm_handle, bool) {}
// count is per channel. Five floats fed as count 2 with 2 channels copy only the first four.
void fakePcm(projectm_handle, const float* samples, unsigned int count, int channels) {
    recorder->pcm.push_back(
        {std::vector<float>(samples, samples + count * static_cast<unsigned>(channels)), count,
         channels});
}
// Paints the framebuffer a grey that encodes the frame time, so tests see what reached it.
void fakeRender(projectm_handle h, uint32_t framebuffer) {
    recorder->renderedAt.push_back(fake(h)->frameTime);
    // Draws with whatever GL context is current when render is called.
    QOpenGLFunctions* gl = QOpenGLContext::currentContext()->functions();
    gl->glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    // fmod keeps red in [0, 1): frame time 0.5 gives 0.5, read back as about 128 of 255. Green is
    // fixed at 1, so reading 255 in the second channel shows the render reached that texture.
    const float level = static_cast<float>(std::fmod(fake(h)->frameTime, 1.0));
    gl->glClearColor(level, 1.0F, 0.0F, 1.0F);
    gl->glClear(GL_COLOR_BUFFER_BIT);
}
void fakeTexturePaths(projectm_handle, const char** paths, size_t count) {
    recorder->texturePaths.emplace_back(paths, paths + count);
}
// The callback lives on the instance, so a replacement instance must register it again for its
// rejections to be heard.
void fakeFailure(projectm_handle h, projectm_preset_switch_failed_event callback, void* user) {
    fake(h)->callback = callback;
    fake(h)->user = user;
}

// Points every entry of the table at the fakes above. Each engine gets a new table.
std::shared_ptr<const ProjectMApi> fakeApi() {
    auto api = std::make_shared<ProjectMApi>();
    api->create = &fakeCreate;
    api->destroy = &fakeDestroy;
    api->load = &fakeLoad;
    api->loadData = &fakeLoadData;
    api->size = &fakeSize;
    api->frameTime = &fakeFrameTime;
    api->fps = &fakeFps;
    api->lock = &fakeLock;
    api->clean = &fakeClean;
    api->pcm = &fakePcm;
    api->render = &fakeRender;
    api->texturePaths = &fakeTexturePaths;
    api->failure = &fakeFailure;
    return api;
}

class ProjectMEngineRules : public ::testing::Test {
protected:
    // The shared GL context is checked and made current first. The recorder is set before create
    // so that any call made during creation is recorded.
    void SetUp() override {
        ASSERT_TRUE(testing::projectMTestContext().ok());
        // The engine reads a preset before projectM gets it: the two presets exist.
        for (const char* name : {"A.milk", "B.milk"}) {
            testing::writeText(presets_.path() / name, "[preset00]\nzoom=1.01\n");
        }
        recorder = &record_;
        auto made = ProjectMEngine::create(fakeApi());
        ASSERT_TRUE(made.has_value()) << made.error().message;
        engine_ = std::move(made).value();
    }
    // The engine is reset before the recorder is cleared, so destroy calls made while it is torn
    // down are still counted.
    void TearDown() override {
        engine_.reset();
        recorder = nullptr;
    }

    std::filesystem::path presetA() const { return presets_.path() / "A.milk"; }
    std::filesystem::path presetB() const { return presets_.path() / "B.milk"; }

    // Preset A at 64×36 with three texture paths and the fixture's pcm_ copied in. sourceTime and
    // chaos default to 0 and 0.5.
    ProjectMFrameRequest request(double time, double sourceTime = 0, float chaos = 0.5F) const {
        ProjectMFrameRequest r;
        r.preset = presetA();
        r.texturePaths = {"/presets", "/imported", "/bundled/Textures"};
        r.width = 64;
        r.height = 36;
        r.time = time;
        r.sourceTime = sourceTime;
        r.chaos = chaos;
        r.pcm = pcm_;
        return r;
    }

    // Compares the frame time of each render, in order, within 1e-9. The size is asserted first,
    // so the loop only runs on equal lengths.
    void expectTimes(const std::vector<double>& expected) const {
        ASSERT_EQ(record_.renderedAt.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_NEAR(record_.renderedAt[i], expected[i], 1e-9) << "frame " << i;
        }
    }

    Recorder record_;
    testing::TempFolder presets_;
    std::unique_ptr<ProjectMEngine> engine_;
    // 2048 floats of 0.25. Tests reassign it before building a request to feed other audio.
    std::vector<float> pcm_ = std::vector<float>(2048, 0.25F);
};

TEST_F(ProjectMEngineRules, UnchangedTimeAndChaosReturnTheTextureWithoutRendering) {
    const auto first = engine_->frame(request(1.0));
    ASSERT_TRUE(first.has_value()) << first.error().message;
    ASSERT_TRUE(engine_->frame(request(1.1)).has_value());
    const auto second = engine_->frame(request(1.1));
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(first.value(), second.value());
    EXPECT_EQ(record_.renderedAt.size(), 2u) << "time moved once, then stood";
    EXPECT_EQ(record_.created, 1);
    EXPECT_EQ(record_.loadedFiles, std::vector<std::string>{presetA().string()});
    EXPECT_EQ(record_.texturePaths.back(),
              (std::vector<std::string>{"/presets", "/imported", "/bundled/Textures"}));
}

TEST_F(ProjectMEngineRules, APresetLoadedWhileTimeStandsStillSettlesThenHolds) {
    // The soundtrack paused at 5 s: every request asks for the same time.
    const int settle = ProjectMEngine::kSettleFrames;
    // Every call asks for time 5.0. Even so, the first kSettleFrames + 1 calls each render and
    // feed audio, one sixtieth of a second apart from frame time 0. settling() is true only after
    // the first kSettleFrames of them.
    for (int i = 0; i < settle + 10; ++i) {
        ASSERT_TRUE(engine_->frame(request(5.0, 5.0)).has_value());
        EXPECT_EQ(engine_->settling(), i < settle) << "after frame " << i;
    }
    ASSERT_EQ(record_.renderedAt.size(), std::size_t(settle) + 1)
        << "the first frame, then settled";
    for (int i = 0; i <= settle; ++i) {
        EXPECT_NEAR(record_.renderedAt[std::size_t(i)], i / 60.0, 1e-9) << "frame " << i;
    }
    EXPECT_EQ(record_.pcm.size(), std::size_t(settle) + 1)
        << "each settling frame hears the window";
    EXPECT_EQ(record_.created, 1);

    // Playing on, projectM's clock goes on from where settling left it, never back.
    ASSERT_TRUE(engine_->frame(request(5.1, 5.1)).has_value());
    // Playing 0.1 s on continues from the last settling time, kSettleFrames / 60, rather than from
    // 0.1.
    EXPECT_NEAR(record_.renderedAt.back(), 0.1 + settle / 60.0, 1e-9);
    EXPECT_EQ(record_.created, 1);

    // Paused again after time moved: the picture holds at once.
    const std::size_t drawn = record_.renderedAt.size();
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(engine_->frame(request(5.1, 5.1)).has_value());
    }
    EXPECT_EQ(record_.renderedAt.size(), drawn);
}

// A picture projectM drew afresh at a new size as time moved (a presentation ending as the
// soundtrack paused), or after a jump of time, runs on while time then stands, as after a load,
// and then holds; projectM's clock never runs back.
TEST_F(ProjectMEngineRules, APictureDrawnAfreshOrAfterAJumpSettlesWhileTimeStands) {
    // Two moving frames half a second apart at 64×36 leave no settling.
    auto r = request(1.0, 1.0);
    ASSERT_TRUE(engine_->frame(r).has_value());
    r.time = r.sourceTime = 1.5;
    ASSERT_TRUE(engine_->frame(r).has_value());
    ASSERT_FALSE(engine_->settling());

    // A jump to 9.0 and a new size in one call: that frame is drawn and settling starts. The
    // repeats at the same time then draw exactly kSettleFrames more before holding.
    r.time = r.sourceTime = 9.0;
    r.width = 96;
    r.height = 54;
    ASSERT_TRUE(engine_->frame(r).has_value());
    const std::size_t drawn = record_.renderedAt.size();
    EXPECT_TRUE(engine_->settling());
    const int settle = ProjectMEngine::kSettleFrames;
    for (int i = 0; i < settle + 10; ++i) {
        ASSERT_TRUE(engine_->frame(r).has_value());
    }
    EXPECT_FALSE(engine_->settling());
    ASSERT_EQ(record_.renderedAt.size(), drawn + std::size_t(settle));

    // The same after a jump at the same size (a seek forward while paused); a step of
    // playback's length holds at once.
    const struct {
        double step;
        bool settles;
    } steps[] = {{20.0, true}, {0.1, false}};
    for (const auto& step : steps) {
        r.time = r.sourceTime = r.time + step.step;
        ASSERT_TRUE(engine_->frame(r).has_value());
        EXPECT_EQ(engine_->settling(), step.settles) << "after a step of " << step.step;
        const std::size_t before = record_.renderedAt.size();
        for (int i = 0; i < settle + 10; ++i) {
            ASSERT_TRUE(engine_->frame(r).has_value());
        }
        EXPECT_EQ(record_.renderedAt.size(), before + (step.settles ? std::size_t(settle) : 0u))
            << "after a step of " << step.step;
    }
    // Frame times stay non-decreasing through every settle and jump.
    EXPECT_TRUE(std::is_sorted(record_.renderedAt.begin(), record_.renderedAt.end()));
    EXPECT_EQ(record_.created, 1);
}

TEST_F(ProjectMEngineRules, FrameTimeCountsFromTheLoadAndSeeksBackRestartIt) {
    ASSERT_TRUE(engine_->frame(request(10.0)).has_value());
    ASSERT_TRUE(engine_->frame(request(10.5)).has_value());
    // Jitter of half a millisecond keeps the instance.
    ASSERT_TRUE(engine_->frame(request(10.4996)).has_value());
    EXPECT_EQ(record_.created, 1);
    expectTimes({0.0, 0.5, 0.4996});
    // Half a second back is a seek: a new instance, a fresh load, frame time from 0 again.
    ASSERT_TRUE(engine_->frame(request(10.0)).has_value());
    ASSERT_TRUE(engine_->frame(request(10.25)).has_value());
    EXPECT_EQ(record_.created, 2);
    EXPECT_EQ(record_.destroyed, 1);
    EXPECT_EQ(record_.loadedFiles.size(), 2u);
    expectTimes({0.0, 0.5, 0.4996, 0.0, 0.25});
}

TEST_F(ProjectMEngineRules, ChaosDroppingToZeroStartsOver) {
    // Chaos falling from 0.4 to 0 makes a second instance. Staying at 0 afterwards keeps it.
    ASSERT_TRUE(engine_->frame(request(1.0, 1.0, 0.4F)).has_value());
    ASSERT_TRUE(engine_->frame(request(1.1, 1.1, 0.0F)).has_value());
    EXPECT_EQ(record_.created, 2);
    ASSERT_TRUE(engine_->frame(request(1.2, 1.2, 0.0F)).has_value());
    EXPECT_EQ(record_.created, 2);
    // With chaos 0 the audio fed is silent.
    for (const float sample : record_.pcm.back().samples) {
        EXPECT_EQ(sample, 0.0F);
    }
}

// Starting at 0 is not a drop, so the first instance stays. The window moves from 1.0 to 1.1, so
// audio is fed on both frames.
TEST_F(ProjectMEngineRules, ChaosZeroFromTheStartKeepsTheInstance) {
    ASSERT_TRUE(engine_->frame(request(1.0, 1.0, 0.0F)).has_value());
    ASSERT_TRUE(engine_->frame(request(1.1, 1.1, 0.0F)).has_value());
    EXPECT_EQ(record_.created, 1);
    EXPECT_EQ(record_.pcm.size(), 2u);
}

TEST_F(ProjectMEngineRules, SwitchingPresetReplacesTheInstance) {
    ASSERT_TRUE(engine_->frame(request(1.0)).has_value());
    auto b = request(1.1);
    b.preset = presetB();
    ASSERT_TRUE(engine_->frame(b).has_value());
    EXPECT_EQ(record_.created, 2);
    EXPECT_EQ(record_.destroyed, 1);
    EXPECT_EQ(record_.loadedFiles,
              (std::vector<std::string>{presetA().string(), presetB().string()}));
}

TEST_F(ProjectMEngineRules, AudioIsFedOncePerWindow) {
    struct Step {
        double time;
        double source;
        float chaos;
        std::vector<float> pcm;
        bool fed;
        unsigned int count;
        int channels;
    };
    // fed says whether a new pcm entry appears, and count and channels give what it carries. The
    // empty window is fed as 1024 frames of one channel. Five floats become 2 frames of 2
    // channels.
    const std::vector<Step> steps = {
        {1.0, 1.0, 0.5F, std::vector<float>(2048, 3.0F), true, 1024, 2},
        {1.1, 1.0, 0.5F, std::vector<float>(2048, 3.0F), false, 0, 0},    // same window
        {1.2, 1.0, 0.6F, std::vector<float>(2048, 3.0F), true, 1024, 2},  // chaos changed
        {1.3, 1.3, 0.6F, {}, true, 1024, 1},                              // empty: silence
        {1.4, 1.4, 0.6F, std::vector<float>(5, 0.1F), true, 2, 2},        // odd count rounds down
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.time);
        pcm_ = step.pcm;
        const std::size_t before = record_.pcm.size();
        ASSERT_TRUE(engine_->frame(request(step.time, step.source, step.chaos)).has_value());
        ASSERT_EQ(record_.pcm.size(), before + (step.fed ? 1 : 0));
        if (step.fed) {
            EXPECT_EQ(record_.pcm.back().count, step.count);
            EXPECT_EQ(record_.pcm.back().channels, step.channels);
        }
    }
    // 3.0 × chaos 0.5 is clamped to 1.
    EXPECT_EQ(record_.pcm.front().samples.front(), 1.0F);
    // pcm[2] is the feed of the empty window, the fourth step, because the second step fed
    // nothing.
    for (const float sample : record_.pcm[2].samples) {
        EXPECT_EQ(sample, 0.0F);
    }
}

TEST_F(ProjectMEngineRules, RejectedPresetIsRetriedWithItsRewrite) {
    testing::TempFolder folder;
    const auto preset = folder.path() / "split.milk";
    testing::writeText(preset, "per_frame_1=a=1\nper_frame_2=b=2\n");
    // Keyed by the path string exactly as the engine passes it to load.
    record_.rejectFiles[preset.string()] = "syntax error";
    auto r = request(1.0);
    r.preset = preset;
    const auto drawn = engine_->frame(r);
    ASSERT_TRUE(drawn.has_value()) << drawn.error().message;
    // The file ends with a line feed, which leaves one empty line before the merged section.
    EXPECT_EQ(record_.loadedTexts, std::vector<std::string>{"\nper_frame_1=a=1;b=2;"});
    // The accepted rewrite clears the error, and the frame renders once.
    EXPECT_FALSE(engine_->loadError());
    EXPECT_EQ(record_.renderedAt.size(), 1u);
}

TEST_F(ProjectMEngineRules, PresetFailuresNameTheFileAndRepeatWithoutReloading) {
    testing::TempFolder folder;
    const auto plain = folder.path() / "plain.milk";
    testing::writeText(plain, "zoom=1\n");
    const auto split = folder.path() / "split.milk";
    testing::writeText(split, "per_frame_1=a=1\n");
    struct Case {
        const char* name;
        std::filesystem::path preset;
        std::optional<const char*> fileMessage;
        std::optional<std::optional<const char*>> textMessage;
        std::string expected;
    };
    // The message is the file name plus projectM's message, or "Preset could not load" when there
    // is none. In the third case the text's rejection gives the message, yet the file name still
    // leads, though loadData's callback names no file.
    const std::vector<Case> cases = {
        {"nothing to rewrite", plain, "bad wave", std::nullopt, "plain.milk: bad wave"},
        {"no message", plain, std::nullopt, std::nullopt, "plain.milk: Preset could not load"},
        {"rewrite rejected too", split, "bad wave", std::optional<const char*>("still bad"),
         "split.milk: still bad"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Assigning a new record keeps the global pointer valid, since it points at record_
        // itself.
        record_ = Recorder();
        record_.rejectFiles[c.preset.string()] = c.fileMessage;
        record_.rejectTexts = c.textMessage;
        auto r = request(1.0);
        r.preset = c.preset;
        // Three moving times each fail with the same text, while loadedFiles stays at 1, so the
        // failure is repeated rather than reloaded.
        for (double t : {1.0, 1.1, 1.2}) {
            r.time = t;
            const auto drawn = engine_->frame(r);
            ASSERT_FALSE(drawn.has_value());
            EXPECT_EQ(drawn.error().message, c.expected);
        }
        EXPECT_EQ(record_.loadedFiles.size(), 1u);
        EXPECT_TRUE(record_.renderedAt.empty());
        // A new engine per case, so one case's failure does not carry into the next.
        engine_ = std::move(ProjectMEngine::create(fakeApi())).value();
    }
}

TEST_F(ProjectMEngineRules, UnreadablePresetPassesTheReadErrorOnThenKeepsFailing) {
    testing::TempFolder folder;
    const auto missing = folder.path() / "gone.milk";
    // The file is never written. The expected text is the read error, not this rejection message,
    // and it repeats on the second frame.
    record_.rejectFiles[missing.string()] = "Problem reading file";
    auto r = request(1.0);
    r.preset = missing;
    const auto first = engine_->frame(r);
    ASSERT_FALSE(first.has_value());
    EXPECT_EQ(first.error().message, "gone.milk: No such file or directory");
    r.time = 1.1;
    const auto second = engine_->frame(r);
    ASSERT_FALSE(second.has_value());
    EXPECT_EQ(second.error().message, "gone.milk: No such file or directory");
}

TEST_F(ProjectMEngineRules, NullInstanceFailsAndIsRetried) {
    // fakeCreate returns before counting, so the retry makes the only counted instance.
    record_.failCreate = true;
    const auto failed = engine_->frame(request(1.0));
    ASSERT_FALSE(failed.has_value());
    EXPECT_EQ(failed.error().message, "Cannot start ProjectM");
    record_.failCreate = false;
    EXPECT_TRUE(engine_->frame(request(1.1)).has_value());
    EXPECT_EQ(record_.created, 1);
}

TEST_F(ProjectMEngineRules, TextureFollowsTheSizeAndHoldsTheRender) {
    auto r = request(1.0);
    const auto small = engine_->frame(r);
    ASSERT_TRUE(small.has_value());
    r.width = 96;
    r.height = 54;
    r.time = 1.25;
    const auto large = engine_->frame(r);
    ASSERT_TRUE(large.has_value());
    EXPECT_EQ(large.value().width, 96);
    EXPECT_EQ(large.value().height, 54);
    r.time = 1.5;
    // Time moved, so this renders, into a texture equal to the 96×54 one. Its frame time is 0.5
    // since the load at 1.0, which gives the pixel checked below.
    EXPECT_EQ(engine_->frame(r).value(), large.value());
    // What projectM drew is in the texture, seen from the caller's context.
    const auto pixels = testing::readTexture(large.value().texture, 96, 54);
    EXPECT_NEAR(pixels[0], 128, 1);  // frame time 0.5 since the load
    EXPECT_EQ(pixels[1], 255);
    r.width = 64;
    r.height = 36;
    r.time = 1.75;
    const auto back = engine_->frame(r);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back.value().width, 64);
    // Renders at 1.0, 1.25, 1.5 and 1.75; the return to 64×36 draws too.
    EXPECT_EQ(record_.renderedAt.size(), 4u);
}

// A paused preset shown at another size keeps its picture, scaled, instead of drawing a fresh
// frame, which would start from an empty picture; once time moves it draws at the new size. A
// preset still settling after a load at a standing time draws at the new size at once.
TEST_F(ProjectMEngineRules, AHeldPictureKeepsShowingAtANewSize) {
    auto r = request(1.0);
    ASSERT_TRUE(engine_->frame(r).has_value());
    r.time = 1.5;
    ASSERT_TRUE(engine_->frame(r).has_value());
    const std::size_t drawn = record_.renderedAt.size();

    // Same time 1.5 at a new size: the texture is 96×54 with the old picture scaled. The wider
    // tolerance of 2 allows for the scaling.
    r.width = 96;
    r.height = 54;
    const auto resized = engine_->frame(r);
    ASSERT_TRUE(resized.has_value()) << resized.error().message;
    EXPECT_EQ(resized.value().width, 96);
    EXPECT_EQ(resized.value().height, 54);
    EXPECT_EQ(record_.renderedAt.size(), drawn) << "nothing drawn while time stands";
    const auto pixels = testing::readTexture(resized.value().texture, 96, 54);
    EXPECT_NEAR(pixels[0], 128, 2) << "the picture of frame time 0.5, scaled";
    EXPECT_EQ(pixels[1], 255);
    EXPECT_EQ(engine_->frame(r).value(), resized.value()) << "and it holds";
    EXPECT_EQ(record_.renderedAt.size(), drawn);

    // Time moves, so one frame is drawn at 96×54.
    r.time = 1.75;
    ASSERT_TRUE(engine_->frame(r).has_value());
    EXPECT_EQ(record_.renderedAt.size(), drawn + 1);

    // Loaded while paused and still settling: the new size is drawn.
    auto made = ProjectMEngine::create(fakeApi());
    ASSERT_TRUE(made.has_value()) << made.error().message;
    engine_ = std::move(made).value();
    // sourceTime defaults to 0, and this first frame at 5.0 starts settling. The repeat at a new
    // size then draws one more.
    auto paused = request(5.0);
    ASSERT_TRUE(engine_->frame(paused).has_value());
    const std::size_t settling = record_.renderedAt.size();
    paused.width = 96;
    paused.height = 54;
    ASSERT_TRUE(engine_->frame(paused).has_value());
    EXPECT_EQ(record_.renderedAt.size(), settling + 1);
}

}  // namespace
}  // namespace tess
