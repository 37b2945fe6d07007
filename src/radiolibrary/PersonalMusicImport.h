#pragma once

#include "radiolibrary/CancelToken.h"
#include "radiolibrary/RadioFailure.h"

#include <QUrl>

#include <cstddef>
#include <filesystem>
#include <optional>

namespace tess {

// The result of importing a music folder: the new catalogue and how many candidate files were
// left out.
struct PersonalImport {
    QUrl url;
    int skipped = 0;

    bool operator==(const PersonalImport&) const = default;
};

// Copies the playable songs of a folder the user chose (subfolders included) into the
// application's own storage, with a "catalog.json" beside them, so the copy plays like any local
// catalogue after the chosen folder moves. Each import is one new folder under the root, named
// by a UUID, filled as a StagingFolder and moved into place only when whole (a killed import
// leaves only a staging folder, which StagingFolder::sweep() removes at the next start); each
// song is copied under a UUID of its own. The copies are the application's own, readable by
// their owner only. The chosen folder is only read. Runs on the library's worker; blocks while it
// works.
class PersonalMusicImport {
public:
    static constexpr std::size_t kMaxCandidates = 500;
    static constexpr const char* kCatalogueFileName = "catalog.json";
    // Candidate files are those AudioFileTypes names; each is opened before it is taken.

    // Application data / "PersonalRadio".
    static std::filesystem::path defaultRoot();

    // Imports `folder` into a new folder under `root`. On any failure nothing is left under the
    // root.
    static RadioResult<PersonalImport> importFolder(const std::filesystem::path& folder,
                                                    const std::filesystem::path& root,
                                                    const CancelToken& cancel);

    // Deletes the import folder holding `catalog`, only when it is one this class made directly
    // under `root` (<root>/<UUID>/catalog.json); otherwise does nothing. Never fails.
    static void removeCopy(const std::optional<QUrl>& catalog, const std::filesystem::path& root);
};

}  // namespace tess
