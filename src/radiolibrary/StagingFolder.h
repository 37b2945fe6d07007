#pragma once

#include "platform/Expected.h"
#include "radiolibrary/RadioFailure.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

namespace tess {

// A folder that is filled under a hidden name inside `root` and moved into place whole, so that
// a folder of copies either appears complete or not at all: "<root>/.staging-<UUID>", readable by
// its owner only while it is filled. It is locked while this object lives, so that a sweep never
// takes a folder being filled; one left by a run that was killed is unlocked, and sweep() removes
// it. Destroyed before install(), it is removed with everything in it.
class StagingFolder {
public:
    static constexpr std::string_view kPrefix = ".staging-";

    // Creates the folder (and `root` with its parents).
    static Expected<std::unique_ptr<StagingFolder>, FileError> create(
        const std::filesystem::path& root);
    // Removes every staging folder in `root` that no live object holds; never follows a link.
    static void sweep(const std::filesystem::path& root);

    ~StagingFolder();
    StagingFolder(const StagingFolder&) = delete;
    StagingFolder& operator=(const StagingFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // Renames the folder to `name` inside the root, first giving it the mode the umask gives a
    // new folder when it is `shared` (it stays owner-only otherwise). Never replaces an existing
    // entry.
    std::optional<FileError> install(std::string_view name, bool shared);

private:
    StagingFolder(std::filesystem::path root, std::filesystem::path path, int lock)
        : root_(std::move(root)), path_(std::move(path)), lock_(lock) {}

    std::filesystem::path root_;
    std::filesystem::path path_;
    int lock_;
    bool installed_ = false;
};

}  // namespace tess
