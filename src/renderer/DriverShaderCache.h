#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace tess {

// The driver's own shader cache (Mesa's, the same code for software and GPU drivers), kept in a
// folder of ours. It keeps each compiled shader in a file of its own, written with checked
// writes, and records the cache's size and its keys in one index file that it writes through a
// shared memory mapping. When the driver makes that index it only sets its length, so its pages
// get disk blocks on their first write; once the disk is full such a write cannot be backed and
// the whole process ends with SIGBUS. So the index is made here, before the driver starts, with
// every block allocated; the driver then finds it at the length it expects, leaves it as it is,
// and its writes into the mapping never need a new block. That holds only on file systems that
// overwrite an allocated block in place; on the others (copy-on-write ones, network ones) a
// write into the mapping may still need new space, and the cache is not used there.
class DriverShaderCache {
public:
    // The driver's setting for the folder its cache lives in.
    static constexpr const char* kFolderVariable = "MESA_SHADER_CACHE_DIR";
    // Settings that would pick another layout than the one made safe here.
    static constexpr std::array<const char*, 3> kLayoutVariables = {
        "MESA_DISK_CACHE_SINGLE_FILE", "MESA_DISK_CACHE_DATABASE", "MESA_DISK_CACHE_MULTI_FILE"};
    // Below a device, so no one can make it: the driver finds no folder, keeps its cache in
    // memory only and maps no file (it still hands out program binaries).
    static constexpr const char* kNoFolder = "/dev/null/tessaluvine-keeps-no-driver-cache";
    // The driver's layout inside the folder it is given: a folder of this name holding the index.
    static constexpr const char* kLayoutFolder = "mesa_shader_cache";
    static constexpr const char* kIndexName = "index";
    // The index: the cache's size (8 bytes), then 2^16 keys of 20 bytes each.
    static constexpr std::uintmax_t kIndexBytes = 8 + (std::uintmax_t{1} << 16) * 20;

    // Makes `folder` ready for the driver: the folder and its layout folder made (neither may be
    // a link) and the index a regular file of exactly the length the driver expects with every
    // block allocated, keeping what an earlier run recorded in it. Why it cannot be used this run
    // (a sentence for the status line) when that fails or the file system does not overwrite in
    // place; nothing when it is ready.
    static std::optional<std::string> prepare(const std::filesystem::path& folder);

    // For this process, before its first OpenGL context: the driver keeps its cache in `folder`
    // (which prepare() made ready), in the layout made safe there.
    static void useFolder(const std::filesystem::path& folder);
    // For this process, before its first OpenGL context: the driver keeps nothing on disk.
    static void keepOffDisk();

    // Where the driver keeps its index inside `folder`.
    static std::filesystem::path indexOf(const std::filesystem::path& folder);
};

}  // namespace tess
