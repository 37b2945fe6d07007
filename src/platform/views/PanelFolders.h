#pragma once

#include "platform/FilePanels.h"

#include <filesystem>
#include <functional>
#include <optional>

namespace tess {

class SettingsStore;

// Where a file panel starts: in the folder the last panel for the same kind of file was answered
// in, while that folder still exists; else in the desktop's folder for the kind (Music for
// audio, Videos for video, Documents for projects); else in the home folder. Never in the
// process's working folder. The folders used are kept in the settings store, when one is given,
// so the next run starts where this one ended.
class PanelFolders {
public:
    // The desktop's folders, as the platform names them; empty when it names none.
    struct Standard {
        std::filesystem::path home;
        std::filesystem::path music;
        std::filesystem::path videos;
        std::filesystem::path documents;
        static Standard desktop();
    };
    using Exists = std::function<bool(const std::filesystem::path&)>;

    explicit PanelFolders(SettingsStore* store = nullptr, Standard standard = Standard::desktop(),
                          Exists exists = {});

    // The first existing folder of: the last one used for `kind`, the kind's standard folder,
    // home.
    std::filesystem::path startFolder(FileKind kind) const;
    // Remembers the folder of `chosen` (a file the panel returned) for `kind`.
    void used(FileKind kind, const std::filesystem::path& chosen);

private:
    std::optional<std::filesystem::path> lastUsed(FileKind kind) const;

    SettingsStore* store_;
    Standard standard_;
    Exists exists_;
    std::optional<std::filesystem::path> remembered_[4];
};

}  // namespace tess
