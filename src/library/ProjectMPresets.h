#pragma once

#include <QObject>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "library/FavoritesBackup.h"
#include "library/PresetCatalogue.h"
#include "library/VisualizerPool.h"
#include "library/VisualizerRandomizerGroup.h"
#include "platform/DocumentFile.h"
#include "visuals/RandomSource.h"
#include "visuals/VisualPreset.h"

namespace tess {

class SettingsStore;

// The visualizer library: every native scene and MilkDrop preset under its scene index and
// stable identity, with the user's pool, favorites and their looks, and the automatic favorites
// backups. The application's entry creates the one instance it hands to the windows; tests build
// their own on a fixture catalogue, an in-memory store and a temporary folder.
//
// Lives on the main thread. The catalogue never changes after construction; the pool, the
// favorites and the backup error change through the operations below and announce it.
class ProjectMPresets : public QObject {
    Q_OBJECT
    Q_PROPERTY(int poolRevision READ poolRevision NOTIFY poolRevisionChanged)

public:
    static constexpr const char* kPoolKey = "Tessaluvine.visualizerPool.v1";
    static constexpr const char* kFavoritesKey = "Tessaluvine.effectFavorites.v1";
    static constexpr const char* kAppearancesKey = "Tessaluvine.effectFavorites.v1.appearances";
    // Where a stored value that could not be read is kept before anything overwrites it.
    static constexpr const char* kUnreadableSuffix = ".unreadable";
    static constexpr const char* kBackupEdition = "Ravelline";

    struct Options {
        // The folder of the user's imported presets; by default "ProjectM" in the data folder.
        std::optional<std::filesystem::path> importedRoot;
        // Where pool and favorites persist; the application's store when null.
        SettingsStore* defaults = nullptr;
        // The folder of the automatic backups; when absent, the data folder's "Favorites
        // Backups" for the application's store outside isolated testing, else none.
        std::optional<std::filesystem::path> favoritesBackupDirectory;
        // The folder of the preset catalogue; by default found under the resource root.
        std::optional<std::filesystem::path> bundledRoot;
        // The clock of the backup documents and their file names.
        std::function<FavoritesBackup::Time()> now;
        // The source of random looks; the system's when null.
        RandomSource* random = nullptr;
    };

    explicit ProjectMPresets(Options options, QObject* parent = nullptr);
    ~ProjectMPresets() override;

    // The catalogue.
    const PresetCatalogue& catalogue() const { return catalogue_; }
    std::vector<int> filteredScenes(std::string_view query = {}, std::string_view collection = {},
                                    std::string_view category = {}, std::string_view folder = {},
                                    bool favoritesOnly = false) const;

    // The pool.
    const VisualizerPool& pool() const { return pool_; }
    int poolRevision() const { return poolRevision_; }
    void setPool(const VisualizerPool& pool);
    std::vector<int> scenesIn(const VisualizerPool& pool) const;
    std::vector<int> eligibleScenes() const { return scenesIn(pool_); }
    std::string poolSummary() const;
    std::optional<std::string> favoritesFallbackMessage() const;
    VisualizerRandomizerGroup randomizerGroup() const;
    void setRandomizerGroup(const VisualizerRandomizerGroup& group);

    // Favorites and their looks.
    const std::set<std::string>& favoriteIDs() const { return favoriteIDs_; }
    bool isFavorite(int scene) const { return favoriteIDs_.count(catalogue_.identity(scene)) > 0; }
    void toggleFavorite(int scene, const std::optional<VisualPreset>& appearance);
    // The saved look of a favorite; fills in and stores the default look when it has none.
    std::optional<VisualPreset> favoriteAppearance(int scene);
    VisualPreset appearanceForSelection(int scene);
    void migrateFavoriteAppearances(const std::function<VisualPreset(int)>& look);

    // Favorites backups.
    const std::optional<std::filesystem::path>& favoritesBackupDirectory() const {
        return favoritesBackupDirectory_;
    }
    const std::optional<std::string>& favoritesBackupError() const { return favoritesBackupError_; }
    // What became of an automatic backup that could not be read whole at start (kept aside, or
    // why not), for the window; empty when there was none.
    const std::string& backupReadProblem() const { return backupReadProblem_; }
    // The current favorites as a backup document; nothing when a look cannot be written.
    std::optional<std::string> exportFavorites() const;

    struct ImportResult {
        int added = 0;
        int unavailable = 0;
        int unreadable = 0;  // favorites left out because their looks could not be read
        std::optional<FavoritesBackupError> error;  // when set, nothing changed
    };
    ImportResult importFavorites(std::string_view data);
    // The same for a file the user chose: its size is checked before anything is read, so a huge
    // file is refused without being loaded. A file that cannot be read gives an error with the
    // reason.
    ImportResult importFavoritesFile(const std::filesystem::path& file);

    // The file names of the automatic backups.
    static std::string undatedBackupName();
    static std::string datedBackupName(FavoritesBackup::Time time);

Q_SIGNALS:
    void poolChanged();
    void poolRevisionChanged(int revision);
    void favoriteIDsChanged();
    void favoritesBackupErrorChanged();

private:
    static std::optional<std::filesystem::path> settleBackupDirectory(const Options& options,
                                                                      const SettingsStore& store);
    void loadPool();
    void loadFavorites();
    std::optional<std::vector<std::string>> restoreFromBackup();
    void reportAside(const MovedAside& kept, bool partly);
    void keepAside(std::string_view key);
    void persistFavorites();
    std::set<std::string> storedFavoriteIDs() const;
    void dropLooksOfNonFavorites();
    void backUpFavorites();
    void setBackupError(std::optional<std::string> message);
    void raisePoolRevision();
    bool isAvailable(int scene) const;
    std::optional<std::string> nameForIdentity(const std::string& id) const;

    SettingsStore& defaults_;
    std::function<FavoritesBackup::Time()> now_;
    RandomSource* random_;
    std::unique_ptr<SystemRandomSource> ownRandom_;
    VisualizerPool pool_;
    int poolRevision_ = 0;
    std::optional<std::filesystem::path> favoritesBackupDirectory_;
    PresetCatalogue catalogue_;
    std::vector<bool> available_;  // by scene index
    std::set<std::string> availableFavoriteIDs_;
    std::set<std::string> favoriteIDs_;
    // Loaded favorites that an incomplete catalogue does not list: neither shown nor dropped, and
    // stored and backed up with the others, so they come back when the catalogue reads whole.
    std::set<std::string> heldFavoriteIDs_;
    std::map<std::string, VisualPreset> favoriteAppearances_;
    std::optional<std::string> favoritesBackupError_;
    std::string backupReadProblem_;
    // The undated backup could not be read and could not be kept aside either.
    bool undatedBackupHeld_ = false;
};

}  // namespace tess
