/*
 * Checks the projectM loading layer. ProjectMApi::resolve asks a lookup callback for each entry
 * point in a fixed order and stops at the first one missing. ProjectMApi::open takes the first
 * candidate library file that exists. libraryCandidates gives absolute paths, starting from the
 * executable's private folder. Two pure helpers are also checked: ProjectMPreviewSize capping a
 * preview size, and ProjectMEngine::scaledPcm scaling samples.
 */
#include "renderer/projectm/ProjectMApi.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "projectm4/PresetFiles.h"
#include "renderer/projectm/ProjectMEngine.h"
#include "renderer/projectm/ProjectMPreviewSize.h"

namespace tess {
namespace {

// The exact order in which resolve is expected to ask for names; a full success asks for each one
// once, in this order.
const char* const kEntryPoints[] = {
    "projectm_create",
    "projectm_destroy",
    "projectm_load_preset_file",
    "projectm_load_preset_data",
    "projectm_set_window_size",
    "projectm_set_frame_time",
    "projectm_set_fps",
    "projectm_set_preset_locked",
    "projectm_set_preset_start_clean",
    "projectm_pcm_add_float",
    "projectm_opengl_render_frame_fbo",
    "projectm_set_texture_search_paths",
    "projectm_set_preset_switch_failed_event_callback",
};

TEST(ProjectMApi, FirstMissingEntryPointIsReported) {
    // Its address stands in as both the library handle and the non-null address of every found
    // entry point.
    int dummy = 0;
    struct Case {
        std::set<std::string> absent;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {{}, ""},
        {{"projectm_create"}, "ProjectM API is missing projectm_create"},
        {{"projectm_set_fps", "projectm_pcm_add_float"},
         "ProjectM API is missing projectm_set_fps"},
        {{"projectm_set_preset_switch_failed_event_callback"},
         "ProjectM API is missing projectm_set_preset_switch_failed_event_callback"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        std::vector<std::string> asked;
        // Records each asked name and returns null only for the names this case marks absent.
        const auto result = ProjectMApi::resolve(&dummy, [&](const char* name) -> void* {
            asked.emplace_back(name);
            return c.absent.count(name) ? nullptr : &dummy;
        });
        if (c.expected.empty()) {
            ASSERT_TRUE(result.has_value());
            EXPECT_EQ(result.value().library, &dummy);
            EXPECT_EQ(asked,
                      std::vector<std::string>(std::begin(kEntryPoints), std::end(kEntryPoints)));
        } else {
            ASSERT_FALSE(result.has_value());
            EXPECT_EQ(result.error().message, c.expected);
            // Lookups stop at the first missing entry point, in the fixed order.
            EXPECT_EQ(asked.back(),
                      c.expected.substr(std::string("ProjectM API is missing ").size()));
        }
    }
}

TEST(ProjectMApi, OpensOnlyTheFirstLibraryThatExists) {
    testing::TempFolder folder;
    const auto notALibrary = folder.path() / "libprojectM-4.so.4";
    testing::writeText(notALibrary, "not a shared library");
    const std::filesystem::path adapter = TESS_TEST_PROJECTM4_LIBRARY;
    const std::filesystem::path absent = folder.path() / "absent" / "libprojectM-4.so.4";
    const std::string missing = "ProjectM engine is missing. Build with scripts/build.";

    // No candidates and only absent ones give the same message as a file that exists but fails to
    // open.
    EXPECT_EQ(ProjectMApi::open({}).error().message, missing);
    EXPECT_EQ(ProjectMApi::open({absent}).error().message, missing);
    // An existing file that does not open stops the search.
    EXPECT_EQ(ProjectMApi::open({absent, notALibrary, adapter}).error().message, missing);
    // The adapter is the first existing file here, so the non-library after it is never tried.
    const auto opened = ProjectMApi::open({absent, adapter, notALibrary});
    ASSERT_TRUE(opened.has_value()) << opened.error().message;
    EXPECT_NE(opened.value()->library, nullptr);
    EXPECT_NE(opened.value()->failure, nullptr);
}

TEST(ProjectMApi, CandidatesAreThePrivateFolderThenTheBuildTree) {
    const auto candidates = ProjectMApi::libraryCandidates();
    ASSERT_FALSE(candidates.empty());
    for (const auto& candidate : candidates) {
        EXPECT_TRUE(candidate.is_absolute()) << candidate;
        EXPECT_EQ(candidate.filename(), "libprojectM-4.so.4");
    }
    // Tests run from <build>/bin, so the private folder is the build's lib/tessaluvine.
    EXPECT_EQ(candidates[0].parent_path().filename(), "tessaluvine");
    EXPECT_TRUE(std::filesystem::exists(candidates[0]));
    // The build tree comes last; for tests it is the same folder as the private one.
    EXPECT_EQ(candidates.back(),
              std::filesystem::path(TESS_TEST_PROJECTM4_LIBRARY).lexically_normal());
    // No candidate comes from the working folder, so where the tests are started from cannot
    // change which library loads.
    const auto cwd = std::filesystem::current_path();
    for (const auto& candidate : candidates) {
        EXPECT_NE(candidate.parent_path(), cwd);
    }
    // On Linux this link names the running executable; the first candidate is <exe
    // folder>/../lib/tessaluvine.
    const auto executable = std::filesystem::read_symlink("/proc/self/exe");
    EXPECT_EQ(candidates[0],
              (executable.parent_path().parent_path() / "lib/tessaluvine/libprojectM-4.so.4")
                  .lexically_normal());
}

TEST(ProjectMPreviewSize, LongestSideIsCappedAt1280) {
    struct Case {
        int width, height, expectedWidth, expectedHeight;
    };
    // Traces: 2560x1441 halves to 1280x720.5, rounded to 721. 4000x3 becomes 1280x0.96, kept at 1.
    // 0x0 gives 1x1. 1000x800 is already within 1280 and stays as it is.
    const Case cases[] = {
        {1920, 1080, 1280, 720},
        {1080, 1920, 720, 1280},
        {3840, 2160, 1280, 720},
        {1000, 800, 1000, 800},
        {2560, 1441, 1280, 721},
        {4000, 3, 1280, 1},
        {0, 0, 1, 1},
        {1280, 1280, 1280, 1280},
        {2560, 1440, 1280, 720},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        EXPECT_EQ(ProjectMPreviewSize::dimensions(c.width, c.height),
                  std::make_pair(c.expectedWidth, c.expectedHeight));
    }
}

TEST(ProjectMEngine, AudioIsScaledByChaosAndClamped) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Each sample is multiplied by chaos and clamped to [-1, 1], so 3 * 0.5 = 1.5 becomes 1. NaN
    // comes out as -1 for both chaos values, because NaN * 0 is still NaN.
    const std::vector<float> pcm = {3.0F, -3.0F, 0.5F, -0.5F, nan, 0.0F};
    EXPECT_EQ(ProjectMEngine::scaledPcm(pcm, 0.5F),
              (std::vector<float>{1.0F, -1.0F, 0.25F, -0.25F, -1.0F, 0.0F}));
    EXPECT_EQ(ProjectMEngine::scaledPcm(pcm, 0.0F),
              (std::vector<float>{0.0F, 0.0F, 0.0F, 0.0F, -1.0F, 0.0F}));
}

}  // namespace
}  // namespace tess
