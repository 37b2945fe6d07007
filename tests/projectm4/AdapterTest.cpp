// The projectM 4 entry points of libprojectM-4, exercised in a real OpenGL 3.3 core context.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "projectm4/AdapterInstance.h"
#include "projectm4/GlTarget.h"
#include "projectm4/PresetFiles.h"
#include "projectm4/projectM4.h"

namespace tess::testing {
namespace {

// gtest owns the environments it is given.
[[maybe_unused]] ::testing::Environment* const kTemporaryFolder =
    ::testing::AddGlobalTestEnvironment(new PrivateTemporaryFolder);

// Every test here draws in the one program-wide context from programGl, because the engines and
// their GL objects outlive the instances and belong to the context they were made in.
class ProjectM4Adapter : public ::testing::Test {
protected:
    // An ASSERT in SetUp fails the test and keeps its body from running when no OpenGL 3.3 core
    // context could be made current.
    void SetUp() override { ASSERT_TRUE(gl_.ok()) << "no OpenGL 3.3 core context"; }
    GlContext& gl_ = programGl();
};

// Each preset gets its own target and instance and is rendered for 30 frames, half a second of
// frame time at 60 per second. A brightest channel above 16 out of 255 counts as a visible
// picture, and any recorded switch failure fails that preset.
TEST_F(ProjectM4Adapter, CataloguePresetsRenderVisibleFrames) {
    for (const std::string& preset : brightPresets()) {
        SCOPED_TRACE(preset);
        GlTarget target(gl_.gl(), 128, 128);
        Instance pm(128, 128);
        pm.load(preset);
        pm.render(target, 0, 30);
        EXPECT_TRUE(pm.failures().empty());
        EXPECT_GT(brightestChannel(target.pixels()), 16);
    }
}

// renderRun makes a new target and instance on every call, so two runs share only the engine code.
// Starting at frame 300 moves the frame time to 5 seconds and the tone offset to 300*735 = 220500
// samples, which is also 5 s at 44100 Hz, so the later run is expected to differ.
TEST_F(ProjectM4Adapter, SameAudioAndFrameTimesGiveTheSamePixels) {
    auto renderRun = [&](int firstFrame) {
        GlTarget target(gl_.gl(), 96, 64);
        Instance pm(96, 64);
        pm.load(brightPresets()[0]);
        pm.render(target, firstFrame, 40);
        return target.pixels();
    };
    const std::vector<std::uint8_t> first = renderRun(0);
    const std::vector<std::uint8_t> second = renderRun(0);
    EXPECT_EQ(first, second);
    // The frame time, not the wall clock, moves the picture.
    const std::vector<std::uint8_t> later = renderRun(300);
    EXPECT_NE(first, later);
}

// Both runs start new instances, so equal pixels require the rand() draws to repeat from one
// instance to the next. The brightness check keeps two blank frames from passing as equal.
TEST_F(ProjectM4Adapter, PresetsDrawingRandomNumbersRepeatToo) {
    // Waveform colours and rotation drawn from rand() every frame.
    const std::string preset =
        "[preset00]\nfDecay=0.9\nfWaveAlpha=1\nfWaveScale=2\nnWaveMode=6\n"
        "bMaximizeWaveColor=1\nzoom=1\nwarp=0\n"
        "per_frame_1=wave_r = rand(100)*0.01;\n"
        "per_frame_2=wave_g = rand(100)*0.01;\n"
        "per_frame_3=wave_b = rand(100)*0.01;\n"
        "per_frame_4=rot = rand(100)*0.002;\n";
    auto renderRun = [&] {
        GlTarget target(gl_.gl(), 64, 64);
        Instance pm(64, 64);
        // The text goes straight to projectm_load_preset_data, so no file or file name is
        // involved.
        projectm_load_preset_data(pm.handle(), preset.c_str(), false);
        pm.render(target, 0, 30);
        EXPECT_TRUE(pm.failures().empty());
        return target.pixels();
    };
    const auto first = renderRun();
    const auto second = renderRun();
    EXPECT_GT(brightestChannel(first), 16);
    EXPECT_EQ(first, second);
}

// The three paths fail in different ways: a missing file, a valid preset under a .txt name, and a
// folder named .milk. No frame is rendered before the checks, so the callback must already have
// run inside the load call.
TEST_F(ProjectM4Adapter, RejectedPresetsReportTheirFailureDuringTheLoadCall) {
    TempFolder folder;
    const auto wrongKind = folder.path() / "preset.txt";
    writeText(wrongKind, readText(brightPresets()[0]));
    const auto directory = folder.path() / "folder.milk";
    std::filesystem::create_directory(directory);
    struct Case {
        std::string path;
        std::string messagePart;
    };
    const std::vector<Case> cases = {
        {(folder.path() / "missing.milk").string(), "Problem reading file"},
        {wrongKind.string(), "No preset factory"},
        {directory.string(), "Problem reading file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        Instance pm(64, 64);
        pm.load(c.path);
        // ASSERT rather than EXPECT, because the checks below index the first failure.
        ASSERT_EQ(pm.failures().size(), 1u);
        EXPECT_EQ(pm.failures()[0].file, c.path);
        EXPECT_NE(pm.failures()[0].message.find(c.messagePart), std::string::npos)
            << pm.failures()[0].message;
    }
}

// Each instance renders 20 frames into its own target inside its own scope, so the first instance
// is gone before the second one loads the same preset as text.
TEST_F(ProjectM4Adapter, PresetTextLoadsLikeItsFile) {
    GlTarget fromFile(gl_.gl(), 64, 64);
    GlTarget fromText(gl_.gl(), 64, 64);
    {
        Instance pm(64, 64);
        pm.load(brightPresets()[0]);
        pm.render(fromFile, 0, 20);
    }
    {
        Instance pm(64, 64);
        const std::string text = readText(brightPresets()[0]);
        projectm_load_preset_data(pm.handle(), text.c_str(), false);
        pm.render(fromText, 0, 20);
        EXPECT_TRUE(pm.failures().empty());
    }
    EXPECT_GT(brightestChannel(fromText.pixels()), 16);
    EXPECT_EQ(fromFile.pixels(), fromText.pixels());
}

// The sizes include one narrow side with the other long, 31x200 and 200x31, and 32x32 as the
// reference size.
TEST_F(ProjectM4Adapter, SidesBelowThirtyTwoPixelsStillDraw) {
    struct Size {
        int width;
        int height;
    };
    for (const Size size : {Size{1, 1}, Size{8, 8}, Size{31, 200}, Size{200, 31}, Size{32, 32}}) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        GlTarget target(gl_.gl(), size.width, size.height);
        Instance pm(size.width, size.height);
        pm.load(brightPresets()[0]);
        pm.render(target, 0, 20);
        // A one-pixel frame is the average of a 32-pixel one, so expect colour, not brightness.
        EXPECT_GT(brightestChannel(target.pixels()), 4);
    }
}

// a is destroyed while b still holds a loaded preset. c is then made after a's engine is parked.
TEST_F(ProjectM4Adapter, DestroyingOneInstanceLeavesAnotherRendering) {
    GlTarget targetA(gl_.gl(), 64, 64);
    GlTarget targetB(gl_.gl(), 64, 64);
    Instance a(64, 64);
    Instance b(64, 64);
    a.load(brightPresets()[0]);
    b.load(brightPresets()[1]);
    a.render(targetA, 0, 5);
    b.render(targetB, 0, 5);
    a.destroy();
    // projectM 3.1 would free the parser tables b's preset still uses; the sanitizer build
    // turns any such use into a failure here.
    b.render(targetB, 5, 20);
    EXPECT_GT(brightestChannel(targetB.pixels()), 16);
    // A third instance takes the parked engine and starts from its own preset.
    GlTarget targetC(gl_.gl(), 64, 64);
    Instance c(64, 64);
    c.load(brightPresets()[0]);
    c.render(targetC, 0, 20);
    // b renders again after c has drawn, so two live instances alternate in the one shared
    // context.
    b.render(targetB, 25, 5);
    EXPECT_TRUE(c.failures().empty());
    EXPECT_GT(brightestChannel(targetC.pixels()), 16);
}

// An instance's folder goes when the instance ends, also when its engine is kept for the next
// instance, and comes back only while an instance uses that engine.
TEST_F(ProjectM4Adapter, NoFolderIsLeftOnceItsInstanceEnds) {
    // projectMFolders lists the tessaluvine-projectm- entries of the private TMPDIR, so the counts
    // below are exactly the folders these instances hold.
    GlTarget target(gl_.gl(), 32, 32);
    {
        Instance a(32, 32);
        Instance b(32, 32);
        a.load(brightPresets()[0]);
        b.load(brightPresets()[1]);
        a.render(target, 0, 2);
        b.render(target, 0, 2);
        EXPECT_EQ(projectMFolders().size(), 2u);
        a.destroy();
        EXPECT_EQ(projectMFolders().size(), 1u);
        b.render(target, 2, 2);
    }
    // Once b leaves scope, neither folder is left. Comparing whole vectors prints any leftover
    // names.
    EXPECT_EQ(projectMFolders(), std::vector<std::string>{});
    {
        Instance c(32, 32);
        c.load(brightPresets()[0]);
        c.render(target, 0, 2);
        // c takes up an engine again, so exactly one folder exists while it lives.
        EXPECT_EQ(projectMFolders().size(), 1u);
        EXPECT_TRUE(c.failures().empty());
    }
    EXPECT_EQ(projectMFolders(), std::vector<std::string>{});
}

// The target was cleared to black when it was made, so a brightest channel of 0 means the 0x0
// instance drew nothing visible into it.
TEST_F(ProjectM4Adapter, RenderingWithoutAPresetOrSizeIsHarmless) {
    GlTarget target(gl_.gl(), 32, 32);
    Instance noSize(0, 0);
    projectm_opengl_render_frame_fbo(noSize.handle(), target.framebuffer());
    EXPECT_EQ(brightestChannel(target.pixels()), 0);
    Instance noPreset(32, 32);
    noPreset.render(target, 0, 3);
    EXPECT_TRUE(noPreset.failures().empty());
    // Null handles and texts are ignored rather than crashing.
    projectm_load_preset_file(nullptr, "x.milk", false);
    projectm_load_preset_data(noPreset.handle(), nullptr, false);
    // The call with a null handle has no instance to report to, so the single recorded failure is
    // the one for the null text on noPreset.
    EXPECT_EQ(noPreset.failures().size(), 1u);
}

}  // namespace
}  // namespace tess::testing
