/*
 * Decides at start whether the shader caches on disk may run. spaceOf measures the file system
 * under the cache folder, or under its nearest existing parent, and reasonOff turns that measure
 * into a reason to switch off. applyAtStart then keeps both caches off the disk, or keeps only the
 * driver's off when its folder cannot be prepared, or points the driver at its folder. When
 * spaceOf cannot examine anything, there is no reason and the caches stay on.
 */
#include "renderer/ShaderCachePolicy.h"

#include "platform/Paths.h"
#include "renderer/DriverShaderCache.h"
#include "renderer/ProgramBinaryCache.h"
#include "renderer/RendererStrings.h"

#include <sys/statvfs.h>
#include <unistd.h>

#include <cstdlib>

namespace tess {

namespace fs = std::filesystem;

std::optional<std::string> ShaderCachePolicy::reasonOff(const Space& space) {
    if (!space.writable) {
        return std::string(renderer_strings::kCacheDiskNotWritable);
    }
    // A read-only disk reports only that it cannot be written, even with 10 MB free, because the
    // writable check comes first.
    if (space.available < kMinFreeBytes) {
        return std::string(renderer_strings::kCacheDiskNearlyFull);
    }
    return std::nullopt;
}

std::optional<ShaderCachePolicy::Space> ShaderCachePolicy::spaceOf(const fs::path& folder) {
    fs::path existing = folder;
    std::error_code error;
    // Climbs one parent at a time until a path exists. A failing exists() counts as missing, and
    // once only a missing root or an empty path is left, there is nothing to examine.
    while (!fs::exists(existing, error)) {
        if (!existing.has_relative_path()) {
            return std::nullopt;
        }
        existing = existing.parent_path();
    }
    struct statvfs info {};
    if (::statvfs(existing.c_str(), &info) != 0) {
        return std::nullopt;
    }
    // Free space counts only the blocks an unprivileged process may use. Writable needs both a
    // mount that is not read-only and write access for this process.
    return Space{static_cast<std::uintmax_t>(info.f_bavail) * info.f_frsize,
                 (info.f_flag & ST_RDONLY) == 0 && ::access(existing.c_str(), W_OK) == 0};
}

fs::path ShaderCachePolicy::driverFolder() {
    return Paths::cacheDir() / "driver";
}

std::optional<std::string> ShaderCachePolicy::applyAtStart() {
    const auto space = spaceOf(Paths::cacheDir());
    if (const auto reason = space ? reasonOff(*space) : std::nullopt) {
        DriverShaderCache::keepOffDisk();
        ::setenv(ProgramBinaryCache::kOffVariable, "off", 1);
        return std::string(renderer_strings::kShaderCachesOff) + *reason;
    }
    const fs::path folder = driverFolder();
    if (const auto reason = DriverShaderCache::prepare(folder)) {
        DriverShaderCache::keepOffDisk();
        return std::string(renderer_strings::kDriverShaderCacheOff) + *reason;
    }
    DriverShaderCache::useFolder(folder);
    return std::nullopt;
}

}  // namespace tess
