/*
 * Tests how Resources finds its root and files and reads info keys, and how Paths follows the XDG
 * variables. TemporaryResourceRoot points TESSALUVINE_RESOURCES at a fresh folder for one test.
 * The lookup-order test instead needs the variable preset to the source tree's resources, and sets
 * it back to that value at its end. Each test restores the process environment or working
 * directory it changed.
 */
#include "platform/Paths.h"
#include "platform/Resources.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

namespace fs = std::filesystem;

namespace {

// Points TESSALUVINE_RESOURCES at a fresh temporary root for one test and restores it after.
class TemporaryResourceRoot {
public:
    TemporaryResourceRoot() {
        // Joining the process id with a per-process counter keeps roots apart, both within one run
        // and between processes running at the same time.
        root_ = fs::temp_directory_path() /
                ("tess-resources-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
        fs::create_directories(root_);
        // previous_ cannot tell unset from set-but-empty, so an empty previous value is restored
        // as unset.
        if (const char* old = std::getenv("TESSALUVINE_RESOURCES")) {
            previous_ = old;
        }
        ::setenv("TESSALUVINE_RESOURCES", root_.c_str(), 1);
    }
    ~TemporaryResourceRoot() {
        if (previous_.empty()) {
            ::unsetenv("TESSALUVINE_RESOURCES");
        } else {
            ::setenv("TESSALUVINE_RESOURCES", previous_.c_str(), 1);
        }
        fs::remove_all(root_);
    }
    void write(const fs::path& relative, const std::string& text) const {
        fs::create_directories((root_ / relative).parent_path());
        // The temporary stream closes at the end of the statement, so the file is complete before
        // the next lookup.
        std::ofstream(root_ / relative) << text;
    }
    const fs::path& path() const { return root_; }

private:
    static inline int counter_ = 0;
    fs::path root_;
    std::string previous_;
};

// find returns nothing for a missing file, a path that climbs out with "..", an absolute path and
// the empty path. So it never hands back a location outside the root.
TEST(Resources, FindsFilesUnderTheRootAndNothingElse) {
    TemporaryResourceRoot root;
    root.write("Audio/song.mp3", "x");
    EXPECT_EQ(tess::Resources::root(), root.path());
    EXPECT_EQ(tess::Resources::find("Audio/song.mp3"), root.path() / "Audio/song.mp3");
    EXPECT_FALSE(tess::Resources::find("Audio/missing.mp3"));
    EXPECT_FALSE(tess::Resources::find("../outside"));
    EXPECT_FALSE(tess::Resources::find("/etc/passwd"));
    EXPECT_FALSE(tess::Resources::find(""));
}

// Development builds fall back to the source tree's resources when neither the environment nor
// the folder next to the executable gives a root; the working directory never counts.
TEST(Resources, LookupOrderFallsBackToTheSourceTreeNeverTheWorkingDirectory) {
    const char* configured = std::getenv("TESSALUVINE_RESOURCES");
    ASSERT_NE(configured, nullptr) << "the test runs with TESSALUVINE_RESOURCES=<repo>/resources";
    const fs::path sourceResources = configured;
    const fs::path missing = fs::temp_directory_path() / "tess-no-such-resources";
    const struct {
        const char* name;
        std::optional<std::string> environment;
    } cases[] = {
        {"unset", std::nullopt},
        {"missing folder", missing.string()},
        {"relative path", std::string("resources")},
        {"empty", std::string()},
    };
    const auto previousDir = fs::current_path();
    // A working directory that holds a resources-like tree must not be picked up.
    const fs::path decoy = fs::temp_directory_path() / ("tess-decoy-" + std::to_string(::getpid()));
    fs::create_directories(decoy / "resources");
    std::ofstream(decoy / "Info.json") << "{}";
    fs::current_path(decoy);
    for (const auto& c : cases) {
        if (c.environment) {
            ::setenv("TESSALUVINE_RESOURCES", c.environment->c_str(), 1);
        } else {
            ::unsetenv("TESSALUVINE_RESOURCES");
        }
        const auto exeDir = tess::Resources::executableDir();
        ASSERT_TRUE(exeDir);
        // The fallback can only be checked when no installed tree sits beside the executable, so
        // the test stops if one exists. With TESS_TEST_DEV_RESOURCES the source tree must win for
        // an unset, missing, relative or empty variable. Without it, nothing may be found, despite
        // the decoy in the working directory.
        ASSERT_FALSE(fs::exists(exeDir->parent_path() / "share" / "tessaluvine"));
#ifdef TESS_TEST_DEV_RESOURCES
        EXPECT_EQ(tess::Resources::root(), sourceResources) << c.name;
        EXPECT_EQ(tess::Resources::find("Info.json"), sourceResources / "Info.json") << c.name;
#else
        EXPECT_FALSE(tess::Resources::root()) << c.name;
        EXPECT_FALSE(tess::Resources::find("Info.json")) << c.name;
#endif
    }
    // The decoy is the working directory until this line, so the directory is restored before the
    // decoy is deleted.
    fs::current_path(previousDir);
    fs::remove_all(decoy);
    ::setenv("TESSALUVINE_RESOURCES", sourceResources.c_str(), 1);
}

// A copy under NativeAssets/ wins over the plain path. Where none exists, as for B, the plain file
// is returned.
TEST(Resources, NativeAssetsComeFirstWhenPresent) {
    TemporaryResourceRoot root;
    root.write("shaders/A.glsl", "plain");
    root.write("NativeAssets/shaders/A.glsl", "native");
    root.write("shaders/B.glsl", "plain");
    EXPECT_EQ(tess::Resources::findPreferringNativeAssets("shaders/A.glsl"),
              root.path() / "NativeAssets/shaders/A.glsl");
    EXPECT_EQ(tess::Resources::findPreferringNativeAssets("shaders/B.glsl"),
              root.path() / "shaders/B.glsl");
}

// Info values come back as text, so the number 3 reads "3". An environment variable of the same
// name overrides the file, and "0" there reads as a false flag.
TEST(Resources, InfoKeysComeFromTheFileAndTheEnvironmentWins) {
    TemporaryResourceRoot root;
    root.write("Info.json", R"({"TessKeyA": "file", "TessFlag": true, "TessNumber": 3})");
    EXPECT_EQ(tess::Resources::info("TessKeyA"), "file");
    EXPECT_TRUE(tess::Resources::infoFlag("TessFlag"));
    EXPECT_EQ(tess::Resources::info("TessNumber"), "3");
    EXPECT_FALSE(tess::Resources::info("TessAbsent"));
    ::setenv("TessKeyA", "environment", 1);
    ::setenv("TessFlag", "0", 1);
    EXPECT_EQ(tess::Resources::info("TessKeyA"), "environment");
    EXPECT_FALSE(tess::Resources::infoFlag("TessFlag"));
    ::unsetenv("TessKeyA");
    ::unsetenv("TessFlag");
}

// A file that fails to parse yields no keys at all.
TEST(Resources, CorruptInfoFileGivesNothing) {
    TemporaryResourceRoot root;
    root.write("Info.json", "{ not json");
    EXPECT_FALSE(tess::Resources::info("TessKeyA"));
}

// The absolute XDG_DATA_HOME is used as given. The relative XDG_CONFIG_HOME is expected to be
// ignored, so the settings file falls back to HOME/.config.
TEST(Paths, FollowTheXdgVariables) {
    ::setenv("XDG_DATA_HOME", "/tmp/xdg-data", 1);
    ::setenv("XDG_CONFIG_HOME", "relative/ignored", 1);
    ::setenv("HOME", "/home/someone", 1);
    EXPECT_EQ(tess::Paths::dataDir(), fs::path("/tmp/xdg-data/Tessaluvine"));
    EXPECT_EQ(tess::Paths::settingsFile(),
              fs::path("/home/someone/.config/Tessaluvine/settings.json"));
}

}  // namespace
