#pragma once

#include <QString>

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "library/ProjectMPreset.h"
#include "values/ProjectMError.h"

namespace tess {

// The result of turning a stored scene index back into today's index.
struct SceneMigration {
    int scene = 0;
    std::optional<ProjectMError> error;

    bool ok() const { return !error.has_value(); }
};

// Scene index to identity, as saved beside stored indices.
using IdentityTable = std::map<int, std::string>;

// Every visualizer the application can show: the native scenes followed by the MilkDrop presets
// of the bundled catalogue and of the user's imports. Built once from the catalogue files and
// never changed; lookups by scene index take constant time.
class PresetCatalogue {
public:
    // Documents larger than this are not catalogue files.
    static constexpr std::uintmax_t kMaxCatalogueBytes = 32u << 20;
    // What every native scene's identity starts with; no preset's identity does.
    static constexpr std::string_view kNativePrefix = "native:";
    // The native scene that takes the place of a retired preset.
    static constexpr int kRetiredPresetReplacement = 22;
    // The bundled root when no resource folder holds a catalogue; nothing is found there.
    static constexpr const char* kMissingRoot = "/missing-projectm";

    struct Sources {
        // The folder of "catalog.json" and its companions; when absent, the resource root's
        // "ProjectM" if it holds a catalogue, else kMissingRoot.
        std::optional<std::filesystem::path> bundledRoot;
        // The folder of "imports.json" and the imported preset files.
        std::filesystem::path importedRoot;
    };

    explicit PresetCatalogue(const Sources& sources);

    // The resource root's "ProjectM" folder when it holds "catalog.json", else kMissingRoot.
    static std::filesystem::path defaultBundledRoot();

    int nativeCount() const { return nativeCount_; }
    int sceneCount() const { return static_cast<int>(sceneNames_.size()); }
    int legacyNativeCount() const { return legacyNativeCount_; }

    const std::vector<ProjectMPreset>& entries() const { return entries_; }
    const std::vector<std::string>& sceneNames() const { return sceneNames_; }
    const std::vector<ProjectMPreset>& imported() const { return imported_; }
    const std::set<std::string>& importedIDs() const { return importedIDs_; }
    const std::vector<std::string>& legacyIDs() const { return legacyIDs_; }
    const std::set<std::string>& retiredIDs() const { return retiredIDs_; }
    const std::vector<std::string>& iconNames() const { return iconNames_; }
    const std::vector<int>& availableScenes() const { return availableScenes_; }
    const std::vector<std::string>& categories() const { return categories_; }
    const std::filesystem::path& bundledRoot() const { return bundledRoot_; }

    // Whether "catalog.json" and, when there is one, "imports.json" were read whole. While they
    // were not, a preset missing from the catalogue may still exist, so nothing that the user
    // keeps about presets (favorites) is given up for its absence.
    bool isComplete() const { return complete_; }
    // What went wrong while reading the catalogue files: files that could not be read, entries
    // that were skipped. Each is also logged when found.
    const std::vector<std::string>& problems() const { return problems_; }
    const std::filesystem::path& importedRoot() const { return importedRoot_; }

    // The icon of every native scene, by index.
    static const std::vector<std::string>& nativeIcons();

    // Lookups by scene index.
    const ProjectMPreset* preset(int scene) const;
    std::string identity(int scene) const;
    const std::string& icon(int scene) const;
    std::string category(int scene) const;
    const std::string& collection(int scene) const;
    bool isPreset(int scene) const;

    // Lists.
    std::vector<std::string> collections() const;
    std::vector<std::string> categoriesIn(std::string_view collection) const;
    std::vector<std::string> folders(std::string_view category,
                                     std::string_view collection = {}) const;

    // The search filters, applied to `candidates` in their order: collection, category and
    // folder by exact equality, then the query (trimmed, matched as one piece, case-insensitive)
    // against the scene name, the original title, the full category and the top category.
    std::vector<int> filter(const std::vector<int>& candidates, std::string_view query,
                            std::string_view collection, std::string_view category,
                            std::string_view folder) const;

    // The file of a preset; nothing when the path names something outside the preset's folder.
    std::optional<std::filesystem::path> url(const ProjectMPreset& preset) const;
    // The three texture search folders: the preset's own folder, the imported folder and the
    // bundled "Textures" folder.
    std::vector<std::filesystem::path> texturePaths(const ProjectMPreset& preset) const;

    // Identities.
    IdentityTable identities(const std::set<int>& scenes) const;
    std::optional<int> scene(std::string_view id) const;
    SceneMigration migratedScene(int stored, const std::optional<IdentityTable>& table) const;
    bool isRetiredScene(int stored, const std::optional<IdentityTable>& table) const;

private:
    void readCatalogueFiles();
    std::vector<ProjectMPreset> readPresetFile(const std::filesystem::path& file, bool required);
    void dropUnusableEntries();
    void note(std::string problem);
    void buildIndex();
    SceneMigration resolvePresetIdentity(const std::string& id) const;
    std::optional<std::string> identityFromTable(int stored,
                                                 const std::optional<IdentityTable>& table) const;

    int nativeCount_;
    int legacyNativeCount_;
    std::filesystem::path bundledRoot_;
    std::filesystem::path importedRoot_;
    std::vector<ProjectMPreset> entries_;
    std::vector<std::string> sceneNames_;
    std::vector<ProjectMPreset> imported_;
    std::set<std::string> importedIDs_;
    std::vector<std::string> legacyIDs_;
    std::set<std::string> retiredIDs_;
    std::vector<std::string> iconNames_;
    std::vector<int> availableScenes_;
    std::vector<std::string> categories_;
    std::unordered_map<std::string, int> scenesByID_;
    bool complete_ = true;
    std::vector<std::string> problems_;

    // Precomputed per scene index, so lookups and the search do no work per call.
    std::vector<std::string> topCategory_;
    std::vector<std::uint8_t> collectionOf_;
    std::vector<std::vector<QString>> searchTexts_;  // case-folded
    std::string outsideCategory_;
};

// Parses the text after "native:": an optional sign, then decimal digits only, within 64 bits.
std::optional<long long> parseNativeIdentity(std::string_view identity);

}  // namespace tess
