// A GL test program starts the driver's shader cache as the application does: in the
// application's cache folder, its index there at the driver's length with every block allocated
// before the first context, so that a disk filling during a test run is what it is for the
// application (a full cache, not SIGBUS in the driver's mapping).

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/Paths.h"
#include "renderer/DriverShaderCache.h"
#include "renderer/ShaderCachePolicy.h"

namespace tess {
namespace {

namespace fs = std::filesystem;

TEST(GlTestProgramStart, TheDriversCacheIsSetUpAsTheApplicationSetsItUp) {
    const char* folder = std::getenv(DriverShaderCache::kFolderVariable);
    ASSERT_NE(folder, nullptr) << "the driver would pick its own cache folder and index";
    for (const char* name : DriverShaderCache::kLayoutVariables) {
        EXPECT_EQ(std::getenv(name), nullptr) << name;
    }
    if (std::string(folder) == DriverShaderCache::kNoFolder) {
        GTEST_SKIP() << "the driver's cache is off on this disk, as it is for the application";
    }
    EXPECT_EQ(fs::path(folder), ShaderCachePolicy::driverFolder());
    struct stat index {};
    ASSERT_EQ(::stat(DriverShaderCache::indexOf(folder).c_str(), &index), 0);
    EXPECT_EQ(static_cast<std::uintmax_t>(index.st_size), DriverShaderCache::kIndexBytes);
    EXPECT_GE(static_cast<std::uintmax_t>(index.st_blocks) * 512, DriverShaderCache::kIndexBytes);
}

}  // namespace
}  // namespace tess
