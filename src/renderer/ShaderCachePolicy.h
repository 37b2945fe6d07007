#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace tess {

// How the shader caches on disk are used this run. Decided once at start, before any thread or
// OpenGL context exists (the driver reads its settings when it starts).
//
// The driver's own cache (Mesa's) lives in a folder of ours, its index made safe against a disk
// that fills during the run (see DriverShaderCache); without it every start would have the
// driver translate every program again. Our own program cache, written with checked writes
// only, keeps the native scenes' programs between runs. Both are off for the run when the cache
// folder's disk is nearly full or cannot be written; the driver's alone when its index cannot be
// made safe there.
class ShaderCachePolicy {
public:
    // Less free space than this counts as nearly full.
    static constexpr std::uintmax_t kMinFreeBytes = 64ULL * 1024 * 1024;

    // What a cache folder's file system offers.
    struct Space {
        std::uintmax_t available = 0;
        bool writable = false;
    };

    // Why the caches must be off with a folder of this space; nothing when they may be used.
    static std::optional<std::string> reasonOff(const Space& space);
    // The space of the file system that holds `folder` (its nearest existing parent when it
    // does not exist yet); nothing when not even that can be examined.
    static std::optional<Space> spaceOf(const std::filesystem::path& folder);

    // $XDG_CACHE_HOME/Tessaluvine/driver: the folder the driver's cache is kept in.
    static std::filesystem::path driverFolder();

    // Sets the caches up for this process: the driver's in driverFolder() when its index could
    // be made safe there, else kept off the disk; ours off too when the disk is nearly full or
    // not writable. The sentence for the status line when a cache is off; nothing otherwise.
    static std::optional<std::string> applyAtStart();
};

}  // namespace tess
