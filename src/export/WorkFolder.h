#pragma once

#include "export/ExportError.h"
#include "platform/Expected.h"

#include <filesystem>
#include <memory>
#include <string_view>

namespace tess {

// The private folder of one export, "<scratch>/Tessaluvine-export-<UUID>", readable by its owner
// only. It holds the export's intermediate files and is removed with everything in it when the
// object goes. While it exists the folder is locked, so that the sweep of another run (or of a
// later export) never takes it; folders of runs that ended without cleaning up (a crash, a power
// cut) are unlocked and are swept.
class WorkFolder {
public:
    static constexpr std::string_view kPrefix = "Tessaluvine-export-";

    // Creates the folder inside `scratch`, which must exist (it is not created).
    static Expected<std::unique_ptr<WorkFolder>, ExportError> create(
        const std::filesystem::path& scratch);

    // Removes every folder of an earlier export in `scratch` that no export holds any more.
    static void sweepStale(const std::filesystem::path& scratch);

    ~WorkFolder();
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    WorkFolder(std::filesystem::path path, int lock) : path_(std::move(path)), lock_(lock) {}

    std::filesystem::path path_;
    int lock_;
};

}  // namespace tess
