#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace tess {

// How the shader caches on disk are used this run. Decided once at start, before any thread or
// OpenGL context exists (the driver reads its settings when it starts).
//
// The driver's own cache (Mesa's) is never kept on disk: it records its entries in an index
// file it writes through a memory mapping, and once any program fills that disk, a write into a
// page the file system cannot back ends the whole process with SIGBUS, whenever a shader is
// compiled. Its folder is set to one that can never be made, so the driver keeps nothing on disk
// and maps no file, while it still hands out program binaries (which it would not with its cache
// switched off). Our own program cache, written with checked writes only, keeps the native
// scenes' programs between runs; it is off for the run when its disk is nearly full or cannot
// be written.
class ShaderCachePolicy {
public:
    // Less free space than this counts as nearly full.
    static constexpr std::uintmax_t kMinFreeBytes = 64ULL * 1024 * 1024;
    // The driver's documented setting for where its cache lives (Mesa).
    static constexpr const char* kDriverFolderVariable = "MESA_SHADER_CACHE_DIR";
    // Below a device, so no one can make it: the driver finds no folder and writes nothing.
    static constexpr const char* kNoDriverFolder = "/dev/null/tessaluvine-keeps-no-driver-cache";

    // What a cache folder's file system offers.
    struct Space {
        std::uintmax_t available = 0;
        bool writable = false;
    };

    // Why our program cache must be off with a folder of this space; nothing when it may be
    // used.
    static std::optional<std::string> reasonOff(const Space& space);
    // The space of the file system that holds `folder` (its nearest existing parent when it
    // does not exist yet); nothing when not even that can be examined.
    static std::optional<Space> spaceOf(const std::filesystem::path& folder);

    // Keeps the driver's cache off the disk for this process and, when our program cache's disk
    // is nearly full or not writable, turns that off too. The sentence for the status line when
    // it did; nothing otherwise.
    static std::optional<std::string> applyAtStart();
};

}  // namespace tess
