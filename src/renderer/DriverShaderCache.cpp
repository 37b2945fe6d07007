#include "renderer/DriverShaderCache.h"

#include "platform/FileDescriptor.h"
#include "renderer/RendererStrings.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace tess {

namespace fs = std::filesystem;

namespace {

// `name` inside the folder open as `parent`, made when missing; never a link.
FileDescriptor folderIn(int parent, const char* name) {
    if (::mkdirat(parent, name, 0700) != 0 && errno != EEXIST) {
        return FileDescriptor(-1);
    }
    return FileDescriptor(::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

// Whether a block the file already has is overwritten where it is, so a write into a mapping of
// an allocated file never needs new space. Copy-on-write, log-structured and network file
// systems write elsewhere and may find no space.
bool overwritesInPlace(int fd) {
    struct statfs info {};
    if (::fstatfs(fd, &info) != 0) {
        return false;
    }
    switch (static_cast<unsigned long>(info.f_type)) {
        case EXT4_SUPER_MAGIC:  // also ext2 and ext3
        case XFS_SUPER_MAGIC:
        case TMPFS_MAGIC:
            return true;
        default:
            return false;
    }
}

std::string notPrepared(const fs::path& path, int code) {
    return std::string(renderer_strings::kDriverCacheNotPrepared) + path.string() + ": " +
           std::strerror(code) + ".";
}

// The index at its exact length with every block allocated. An existing index keeps its
// contents: allocating fills only the holes a length alone left.
std::optional<std::string> allocateIndex(int layout, const fs::path& path) {
    const FileDescriptor index(::openat(layout, DriverShaderCache::kIndexName,
                                        O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                                        0600));
    if (!index.valid()) {
        return notPrepared(path, errno);
    }
    struct stat info {};
    if (::fstat(index.get(), &info) != 0) {
        return notPrepared(path, errno);
    }
    if (!S_ISREG(info.st_mode)) {
        return notPrepared(path, EINVAL);
    }
    const auto bytes = static_cast<off_t>(DriverShaderCache::kIndexBytes);
    if (info.st_size > bytes && ::ftruncate(index.get(), bytes) != 0) {
        return notPrepared(path, errno);
    }
    // posix_fallocate returns its error rather than setting errno.
    if (const int code = ::posix_fallocate(index.get(), 0, bytes); code != 0) {
        return notPrepared(path, code);
    }
    if (::fstat(index.get(), &info) != 0) {
        return notPrepared(path, errno);
    }
    if (info.st_size != bytes || info.st_blocks * 512 < bytes) {
        return notPrepared(path, ENOSPC);
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> DriverShaderCache::prepare(const fs::path& folder) {
    std::error_code error;
    if (fs::create_directories(folder.parent_path(), error)) {
        // The cache root, made here first: owner-only, as every cache of ours.
        ::chmod(folder.parent_path().c_str(), 0700);
    }
    const FileDescriptor parent(
        ::open(folder.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!parent.valid()) {
        return notPrepared(folder.parent_path(), errno);
    }
    const FileDescriptor own = folderIn(parent.get(), folder.filename().c_str());
    if (!own.valid()) {
        return notPrepared(folder, errno);
    }
    const FileDescriptor layout = folderIn(own.get(), kLayoutFolder);
    if (!layout.valid()) {
        return notPrepared(folder / kLayoutFolder, errno);
    }
    // Judged before the index is made, so that nothing is left where it is not used.
    if (!overwritesInPlace(layout.get())) {
        return std::string(renderer_strings::kDriverCacheFileSystemUnsafe);
    }
    return allocateIndex(layout.get(), indexOf(folder));
}

void DriverShaderCache::useFolder(const fs::path& folder) {
    // Whatever the environment asked for: only this folder's index is made safe, and only the
    // layout with that index.
    ::setenv(kFolderVariable, folder.c_str(), 1);
    for (const char* name : kLayoutVariables) {
        ::unsetenv(name);
    }
}

void DriverShaderCache::keepOffDisk() {
    ::setenv(kFolderVariable, kNoFolder, 1);
    for (const char* name : kLayoutVariables) {
        ::unsetenv(name);
    }
}

fs::path DriverShaderCache::indexOf(const fs::path& folder) {
    return folder / kLayoutFolder / kIndexName;
}

}  // namespace tess
