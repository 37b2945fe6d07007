#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tess {

// Whether the shader caches on disk (the driver's own and our program cache) are used this run.
// The driver writes its cache through a mapped file, and a full disk turns that into a crash
// inside the driver; so when a cache folder's file system is nearly full or cannot be written,
// both caches are off for the run: the application works, and only builds each program again.
// Decided once at start, before any thread or OpenGL context exists (the driver reads its switch
// when it starts).
class ShaderCachePolicy {
public:
    // Less free space than this counts as nearly full.
    static constexpr std::uintmax_t kMinFreeBytes = 64ULL * 1024 * 1024;
    // The driver's documented switch (Mesa).
    static constexpr const char* kDriverSwitch = "MESA_SHADER_CACHE_DISABLE";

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
    // The folders the caches write to: the driver's and ours.
    static std::vector<std::filesystem::path> cacheFolders();

    // Examines the cache folders and, when one is nearly full or not writable, turns both caches
    // off for this process. The sentence for the status line when it did; nothing otherwise.
    static std::optional<std::string> applyAtStart();
};

}  // namespace tess
