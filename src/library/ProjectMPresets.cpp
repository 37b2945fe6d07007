/*
 * Keeps the user's visualizer pool and favorites for the scenes a PresetCatalogue lists, stores
 * both in a SettingsStore and mirrors favorites into backup files. The constructor's order
 * matters: leftovers of interrupted backup writes are removed, the pool is loaded, the
 * availability flags and available identities are built from the catalogue, and only then are
 * favorites loaded, because loading sorts stored identities by those sets. A stored value that
 * cannot be read is copied to a companion key or file before anything can overwrite it. Every
 * change to favorites ends in persistFavorites, which writes the list and looks, then the dated
 * and undated backups.
 */
#include "library/ProjectMPresets.h"

#include <QtGlobal>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>
#include <system_error>

#include "library/LibraryStrings.h"
#include "platform/DocumentFile.h"
#include "platform/JsonReader.h"
#include "platform/JsonWriter.h"
#include "platform/Paths.h"
#include "platform/Resources.h"
#include "platform/SettingsStore.h"
#include "visuals/LookRange.h"

namespace tess {

namespace fs = std::filesystem;
namespace lib = strings::library;

namespace {

// The undated backup is rewritten with every backup and is the one restoreFromBackup reads back.
constexpr const char* kUndatedBackup = "Favorites-Ravelline.json";
constexpr const char* kUnreadableBackupStem = "Favorites-Ravelline.unreadable-";

// The names for a backup that could not be read whole, from the time of the start that found
// it: "Favorites-Ravelline.unreadable-20250314-092653.json", then "…-2.json" and on.
std::function<fs::path(int)> asideName(const fs::path& folder, FavoritesBackup::Time time) {
    // system_clock counts from the Unix epoch, so flooring to days gives the UTC date, and the
    // stamp is in UTC, not local time.
    const auto days = std::chrono::floor<std::chrono::days>(time);
    const std::chrono::year_month_day date{days};
    const std::chrono::hh_mm_ss clock{time - days};
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d%02u%02u-%02d%02d%02d", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(clock.hours().count()),
                  static_cast<int>(clock.minutes().count()),
                  static_cast<int>(clock.seconds().count()));
    const std::string base = std::string(kUnreadableBackupStem) + stamp;
    // Attempt 0 gives the bare stamped name, attempt 1 adds "-2" and attempt 2 adds "-3".
    return [folder, base](int attempt) {
        return folder /
               (attempt == 0 ? base + ".json" : base + "-" + std::to_string(attempt + 1) + ".json");
    };
}

std::string bytesToString(const SettingsBytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// The stored looks: a JSON object of identity to look. Looks that are not valid are dropped; a
// look that does not decode is dropped too and marks the value as not read whole, so that it is
// kept aside before anything replaces it.
struct StoredLooks {
    // Keyed by identity.
    std::map<std::string, VisualPreset> looks;
    bool whole = true;
};

// Text that is not JSON, or not an object, gives nothing; the caller keeps that aside like a look
// that does not decode. A look that decodes but is not valid is only dropped and leaves whole
// true.
std::optional<StoredLooks> decodeAppearances(const std::string& bytes) {
    const auto read = JsonReader::parse(bytes);
    if (!read.ok() || !read.document->is_object()) {
        return std::nullopt;
    }
    StoredLooks stored;
    for (const auto& [id, value] : read.document->items()) {
        const auto look = decodeVisualPreset(value);
        if (!look) {
            stored.whole = false;
        } else if (look->isValid()) {
            stored.looks.emplace(id, *look);
        }
    }
    return stored;
}

// One look that cannot be encoded cancels the whole encoding, so the stored looks are never
// replaced by a partial object.
std::optional<std::string> encodeAppearances(const std::map<std::string, VisualPreset>& looks) {
    nlohmann::json object = nlohmann::json::object();
    for (const auto& [id, look] : looks) {
        if (!look.isEncodable()) {
            return std::nullopt;
        }
        object[id] = look;
    }
    return JsonWriter::write(object, JsonWriter::Style::compact).text;
}

// Floored to whole seconds, the resolution of the stamps built from it.
FavoritesBackup::Time systemNow() {
    return std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
}

// Without an imported root, imports live in the data folder's "ProjectM".
PresetCatalogue::Sources catalogueSources(const ProjectMPresets::Options& options) {
    return {options.bundledRoot, options.importedRoot.value_or(Paths::dataDir() / "ProjectM")};
}

// A null options.defaults selects the shared store.
SettingsStore& storeOf(const ProjectMPresets::Options& options) {
    return options.defaults ? *options.defaults : SettingsStore::shared();
}

}  // namespace

ProjectMPresets::ProjectMPresets(Options options, QObject* parent)
    : QObject(parent),
      defaults_(storeOf(options)),
      now_(options.now ? options.now : systemNow),
      random_(options.random),
      favoritesBackupDirectory_(settleBackupDirectory(options, defaults_)),
      catalogue_(catalogueSources(options)) {
    if (favoritesBackupDirectory_) {
        // Backups a killed run was writing; none of this run's has started yet.
        AtomicFile::removeLeftovers(*favoritesBackupDirectory_);
    }
    // Without an injected source, one is made and owned here; random_ then points either to the
    // caller's source or to ownRandom_.
    if (!random_) {
        ownRandom_ = std::make_unique<SystemRandomSource>();
        random_ = ownRandom_.get();
    }
    loadPool();
    // One flag per scene index, true only for the catalogue's available scenes; isAvailable reads
    // it with a bounds check.
    available_.assign(static_cast<std::size_t>(catalogue_.sceneCount()), false);
    for (const int scene : catalogue_.availableScenes()) {
        available_[static_cast<std::size_t>(scene)] = true;
        // loadFavorites and importFavorites keep an identity as a favorite only when it is in this
        // set.
        availableFavoriteIDs_.insert(catalogue_.identity(scene));
    }
    // Must run after the two availability sets are filled, because it sorts stored identities by
    // them.
    loadFavorites();
}

ProjectMPresets::~ProjectMPresets() = default;

// A folder given in the options wins. Otherwise backups go to the data folder only for the
// standard store with the isolated-testing flag off; with nothing here, every backup and restore
// below does nothing.
std::optional<fs::path> ProjectMPresets::settleBackupDirectory(const Options& options,
                                                               const SettingsStore& store) {
    if (options.favoritesBackupDirectory) {
        return options.favoritesBackupDirectory;
    }
    if (store.isStandard() && !Resources::infoFlag("TessaluvineIsolatedTesting")) {
        return Paths::dataDir() / "Favorites Backups";
    }
    return std::nullopt;
}

// A value that cannot be read is copied to a companion key, so that the write that replaces it
// later does not lose what the user had. A value kept aside before is never replaced: the next
// one goes under a numbered key ("….unreadable-2", …), unless it is the same value again.
void ProjectMPresets::keepAside(std::string_view key) {
    // No value: nothing to protect.
    const auto value = defaults_.value(key);
    if (!value) {
        return;
    }
    const std::string base = std::string(key) + kUnreadableSuffix;
    // If the base key and "-2" hold other values and "-3" is free, the value goes to "-3". If any
    // companion on the way already holds this very value, nothing is written, so restarts with the
    // same unreadable value do not pile up copies.
    for (int number = 1;; ++number) {
        const std::string aside = number == 1 ? base : base + "-" + std::to_string(number);
        const auto kept = defaults_.value(aside);
        if (kept == value) {
            return;
        }
        if (!kept) {
            defaults_.set(aside, *value);
            return;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Pool

void ProjectMPresets::loadPool() {
    // With no stored pool, pool_ keeps its default.
    if (!defaults_.contains(kPoolKey)) {
        return;
    }
    const auto bytes = defaults_.bytesValue(kPoolKey);
    std::optional<VisualizerPool> stored;
    // Bytes at or above the limit are not decoded and count as unreadable, so they are kept aside
    // like a failed decode.
    if (bytes && bytes->size() < VisualizerPool::kMaxStoredBytes) {
        stored = VisualizerPool::decode(bytesToString(*bytes));
    }
    // A pool outside the limits is kept aside as well, and the default pool stays.
    if (!stored || !stored->withinLimits()) {
        keepAside(kPoolKey);
        return;
    }
    pool_ = std::move(*stored);
}

void ProjectMPresets::raisePoolRevision() {
    // The revision tells listeners that the scenes a pool selects may have changed even when the
    // pool value has not; persistFavorites raises it for favorites-only pools.
    ++poolRevision_;
    Q_EMIT poolRevisionChanged(poolRevision_);
}

void ProjectMPresets::setPool(const VisualizerPool& pool) {
    // An equal pool sends no signals and writes nothing; a pool outside the limits is ignored.
    if (pool == pool_ || !pool.withinLimits()) {
        return;
    }
    pool_ = pool;
    Q_EMIT poolChanged();
    raisePoolRevision();
    const std::string encoded = pool_.encoded();
    // An empty encoding is not stored: the pool changes in memory, but the stored value stays as
    // it was.
    if (!encoded.empty()) {
        defaults_.setBytes(kPoolKey, std::string_view(encoded));
    }
}

// Keeps available scenes that match the collection and category, an empty one matching any.
// favoritesOnly then narrows to favorites, but falls back to the whole group when it holds none,
// so favorites alone never leave a pool without scenes.
std::vector<int> ProjectMPresets::scenesIn(const VisualizerPool& pool) const {
    const auto& scenes = catalogue_.availableScenes();
    if (!pool.enabled) {
        return scenes;
    }
    std::vector<int> kept;
    for (const int scene : scenes) {
        if ((pool.collection.empty() || catalogue_.collection(scene) == pool.collection) &&
            (pool.category.empty() || catalogue_.category(scene) == pool.category)) {
            kept.push_back(scene);
        }
    }
    if (!pool.favoritesOnly) {
        return kept;
    }
    std::vector<int> favorites;
    std::copy_if(kept.begin(), kept.end(), std::back_inserter(favorites),
                 [this](int scene) { return isFavorite(scene); });
    return favorites.empty() ? kept : favorites;
}

// An enabled pool with collection C, no category and favoritesOnly gives C, the separator, then
// the favorites word. An enabled pool with everything empty gives the all-visualizers text, like a
// disabled one.
std::string ProjectMPresets::poolSummary() const {
    if (!pool_.enabled) {
        return lib::kAllVisualizers;
    }
    std::vector<std::string> parts;
    for (const auto& part : {pool_.collection, pool_.category,
                             std::string(pool_.favoritesOnly ? lib::kFavoritesWord : "")}) {
        if (!part.empty()) {
            parts.push_back(part);
        }
    }
    if (parts.empty()) {
        return lib::kAllVisualizers;
    }
    std::string summary = parts.front();
    for (std::size_t i = 1; i < parts.size(); ++i) {
        summary += lib::kPoolSeparator + parts[i];
    }
    return summary;
}

// A message only when a favorites-only pool fell back: its group has scenes but none is a
// favorite, which is exactly when scenesIn returned the whole group.
std::optional<std::string> ProjectMPresets::favoritesFallbackMessage() const {
    if (!pool_.enabled || !pool_.favoritesOnly) {
        return std::nullopt;
    }
    const auto scenes = scenesIn(pool_);
    if (scenes.empty() || std::any_of(scenes.begin(), scenes.end(),
                                      [this](int scene) { return isFavorite(scene); })) {
        return std::nullopt;
    }
    if (pool_.collection.empty() && pool_.category.empty()) {
        return std::string(lib::kNoFavoritesFullLibrary);
    }
    return std::string(lib::kNoFavoritesInGroup);
}

// Any pool with a collection, or with a category and favorites only, has no kind of its own and is
// reported as custom.
VisualizerRandomizerGroup ProjectMPresets::randomizerGroup() const {
    if (!pool_.enabled) {
        return VisualizerRandomizerGroup::all();
    }
    if (!pool_.collection.empty()) {
        return VisualizerRandomizerGroup::custom();
    }
    if (pool_.category.empty()) {
        return pool_.favoritesOnly ? VisualizerRandomizerGroup::favorites()
                                   : VisualizerRandomizerGroup::all();
    }
    return pool_.favoritesOnly ? VisualizerRandomizerGroup::custom()
                               : VisualizerRandomizerGroup::category(pool_.category);
}

// custom carries no pool, so the current one stays; all resets to the default pool.
void ProjectMPresets::setRandomizerGroup(const VisualizerRandomizerGroup& group) {
    switch (group.kind()) {
        case VisualizerRandomizerGroup::Kind::all:
            setPool(VisualizerPool{});
            return;
        case VisualizerRandomizerGroup::Kind::favorites:
            setPool(VisualizerPool{true, "", "", true});
            return;
        case VisualizerRandomizerGroup::Kind::category:
            setPool(VisualizerPool{true, "", group.categoryName(), false});
            return;
        case VisualizerRandomizerGroup::Kind::custom:
            return;
    }
}

// favoritesOnly filters strictly here, without scenesIn's fallback, so a favorites-only list can
// be empty.
std::vector<int> ProjectMPresets::filteredScenes(std::string_view query,
                                                 std::string_view collection,
                                                 std::string_view category, std::string_view folder,
                                                 bool favoritesOnly) const {
    auto candidates = scenesIn(pool_);
    if (favoritesOnly) {
        std::erase_if(candidates, [this](int scene) { return !isFavorite(scene); });
    }
    return catalogue_.filter(candidates, query, collection, category, folder);
}

// ---------------------------------------------------------------------------------------------
// Favorites

bool ProjectMPresets::isAvailable(int scene) const {
    return scene >= 0 && scene < static_cast<int>(available_.size()) &&
           available_[static_cast<std::size_t>(scene)];
}

// The list and the looks are read first, with unreadable values kept aside. The backup is
// consulted only when the store holds no readable list. Identities are then sorted, and the store
// is rewritten or just backed up.
void ProjectMPresets::loadFavorites() {
    std::optional<std::vector<std::string>> stored;
    if (defaults_.contains(kFavoritesKey)) {
        stored = defaults_.stringListValue(kFavoritesKey);
        if (!stored) {
            keepAside(kFavoritesKey);
        }
    }
    if (defaults_.contains(kAppearancesKey)) {
        const auto bytes = defaults_.bytesValue(kAppearancesKey);
        // A partly decoded value still supplies its good looks, but is kept aside so the later
        // rewrite does not lose the rest.
        auto stored = bytes ? decodeAppearances(bytesToString(*bytes)) : std::nullopt;
        if (stored) {
            favoriteAppearances_ = std::move(stored->looks);
        }
        if (!stored || !stored->whole) {
            keepAside(kAppearancesKey);
        }
    }
    // With no list, or an unreadable one, in the store, the undated backup supplies it; with no
    // backup the list starts empty.
    const std::vector<std::string> loaded =
        stored ? std::move(*stored) : restoreFromBackup().value_or(std::vector<std::string>{});

    const std::set<std::string> loadedSet(loaded.begin(), loaded.end());
    // An unavailable identity is dropped, unless the catalogue is incomplete and the identity is
    // not native, in which case it is held.
    for (const auto& id : loadedSet) {
        if (availableFavoriteIDs_.count(id)) {
            favoriteIDs_.insert(id);
        } else if (!catalogue_.isComplete() && !id.starts_with(PresetCatalogue::kNativePrefix)) {
            heldFavoriteIDs_.insert(id);
        }
    }
    dropLooksOfNonFavorites();
    if (!catalogue_.isComplete()) {
        // The catalogue lacks presets it could not read: what is stored and backed up stays as
        // it is until a start that reads it whole.
        if (!heldFavoriteIDs_.empty()) {
            qWarning("Favorites: %zu kept for presets the catalogue could not list.",
                     heldFavoriteIDs_.size());
        }
        return;
    }
    // Stored {a, b} with b no longer available gives {a}, so the list is rewritten along with the
    // backups. An unchanged non-empty list only refreshes the backups.
    if (favoriteIDs_ != loadedSet) {
        persistFavorites();
    } else if (!favoriteIDs_.empty()) {
        backUpFavorites();
    }
}

// The favorites list from the undated backup when the store has lost its own; nothing when
// there is no backup folder or no readable backup.
std::optional<std::vector<std::string>> ProjectMPresets::restoreFromBackup() {
    // A restored list is also written into the store before it is returned.
    if (!favoritesBackupDirectory_) {
        return std::nullopt;
    }
    const fs::path file = *favoritesBackupDirectory_ / kUndatedBackup;
    const auto read = readBounded(file, FavoritesBackup::kMaxBytes);
    std::error_code error;
    // Nothing there (also no folder, or a file in its place): nothing to keep aside.
    if (read.status == BoundedRead::Status::missing ||
        fs::symlink_status(file, error).type() == fs::file_type::not_found || error) {
        return std::nullopt;
    }
    const auto document =
        read.ok() ? FavoritesBackup::read(read.bytes) : FavoritesBackup::ReadResult{};
    // The next backup replaces the file: a document that could not be read whole is kept under a
    // name of its own first, and the window says where. A link the user keeps there stays (the
    // next backup is written through it, into the file it names), so what it named is kept as a
    // copy; a link whose file could not be read at all is moved aside itself, leaving that file
    // as it is.
    const auto names = asideName(*favoritesBackupDirectory_, now_());
    // A document not read at all, or read with some favorites unreadable, is set aside before a
    // later backup overwrites the file. It is copied when part of it was read, or when the path is
    // a link whose target could be read; otherwise the file or link itself is moved.
    if (!document.backup || document.unreadableFavorites > 0) {
        const bool link = fs::is_symlink(fs::symlink_status(file, error));
        const bool copy = document.backup.has_value() || (link && read.ok());
        reportAside(copy ? saveAside(read.bytes, names) : moveAside(file, names),
                    document.backup.has_value());
    }
    if (!document.backup) {
        return std::nullopt;
    }
    std::vector<std::string> ids;
    for (const auto& favorite : document.backup->favorites) {
        ids.push_back(favorite.id);
        if (favorite.appearance) {
            // Looks from the backup pass through LookRange::held, as imported ones do.
            favoriteAppearances_[favorite.id] = LookRange::held(*favorite.appearance);
        }
    }
    defaults_.setStringList(kFavoritesKey, ids);
    return ids;
}

// With no path, the unreadable backup could not be set aside; undatedBackupHeld_ then keeps
// backUpFavorites off the undated file for the rest of this run.
void ProjectMPresets::reportAside(const MovedAside& kept, bool partly) {
    if (!kept.path) {
        // Its only copy: no automatic backup replaces it.
        undatedBackupHeld_ = true;
        backupReadProblem_ =
            std::string(lib::kBackupNotKeptAside) + kept.error + lib::kBackupLeftAsItIs;
    } else {
        backupReadProblem_ =
            std::string(partly ? lib::kBackupPartlyUnreadable : lib::kBackupUnreadable) +
            kept.path->string() + lib::kBackupKeptAsEnd;
    }
    qWarning("Favorites: %s", backupReadProblem_.c_str());
}

// Unavailable scenes cannot be toggled. Adding takes the given look when it is valid, else the
// scene's defaults; removing drops the look too.
void ProjectMPresets::toggleFavorite(int scene, const std::optional<VisualPreset>& appearance) {
    if (!isAvailable(scene)) {
        return;
    }
    const std::string id = catalogue_.identity(scene);
    if (favoriteIDs_.erase(id)) {
        favoriteAppearances_.erase(id);
    } else {
        favoriteIDs_.insert(id);
        favoriteAppearances_[id] =
            appearance && appearance->isValid() ? *appearance : VisualPreset::defaults(scene);
    }
    Q_EMIT favoriteIDsChanged();
    persistFavorites();
}

// Gives nothing and writes nothing for a scene that is not a favorite. A favorite without a look
// gets the defaults, which are stored and persisted at once, so later calls return the same look.
std::optional<VisualPreset> ProjectMPresets::favoriteAppearance(int scene) {
    const std::string id = catalogue_.identity(scene);
    if (!favoriteIDs_.count(id)) {
        return std::nullopt;
    }
    if (const auto found = favoriteAppearances_.find(id); found != favoriteAppearances_.end()) {
        return found->second;
    }
    const VisualPreset look = VisualPreset::defaults(scene);
    favoriteAppearances_[id] = look;
    persistFavorites();
    return look;
}

// A scene that is not a favorite gets a fresh random look from random_ on each call.
VisualPreset ProjectMPresets::appearanceForSelection(int scene) {
    if (auto look = favoriteAppearance(scene)) {
        return *look;
    }
    return VisualPreset::randomizedFor(scene, false, *random_);
}

// Fills looks only for favorites that have none. An invalid candidate leaves the favorite without
// one, to receive defaults from favoriteAppearance later. The result is persisted once, at the
// end.
void ProjectMPresets::migrateFavoriteAppearances(const std::function<VisualPreset(int)>& look) {
    bool changed = false;
    for (const int scene : catalogue_.availableScenes()) {
        const std::string id = catalogue_.identity(scene);
        if (!favoriteIDs_.count(id) || favoriteAppearances_.count(id)) {
            continue;
        }
        const VisualPreset candidate = look(scene);
        if (candidate.isValid()) {
            favoriteAppearances_[id] = candidate;
            changed = true;
        }
    }
    if (changed) {
        persistFavorites();
    }
}

// Held identities are included, so no write drops favorites of presets the catalogue could not
// list this run.
std::set<std::string> ProjectMPresets::storedFavoriteIDs() const {
    std::set<std::string> ids = favoriteIDs_;
    ids.insert(heldFavoriteIDs_.begin(), heldFavoriteIDs_.end());
    return ids;
}

// Looks of held identities survive too.
void ProjectMPresets::dropLooksOfNonFavorites() {
    std::erase_if(favoriteAppearances_, [this](const auto& item) {
        return !favoriteIDs_.count(item.first) && !heldFavoriteIDs_.count(item.first);
    });
}

void ProjectMPresets::persistFavorites() {
    // A favorites-only pool selects scenes by favorites, so its revision rises with every change
    // to them.
    if (pool_.enabled && pool_.favoritesOnly) {
        raisePoolRevision();
    }
    dropLooksOfNonFavorites();
    const auto stored = storedFavoriteIDs();
    defaults_.setStringList(kFavoritesKey, SettingsStringList(stored.begin(), stored.end()));
    // When encoding fails, the stored looks stay as they were, while the list and the backups are
    // still written.
    if (const auto looks = encodeAppearances(favoriteAppearances_)) {
        defaults_.setBytes(kAppearancesKey, std::string_view(*looks));
    }
    backUpFavorites();
}

// ---------------------------------------------------------------------------------------------
// Backups

std::optional<std::string> ProjectMPresets::nameForIdentity(const std::string& id) const {
    // A "native:" identity names a scene index directly; one that cannot be parsed or is out of
    // range falls through to the catalogue lookup.
    if (id.starts_with(PresetCatalogue::kNativePrefix)) {
        const auto n = parseNativeIdentity(id);
        if (n && *n >= 0 && *n < catalogue_.sceneCount()) {
            return catalogue_.sceneNames()[static_cast<std::size_t>(*n)];
        }
    }
    if (const auto index = catalogue_.scene(id)) {
        return catalogue_.sceneNames()[static_cast<std::size_t>(*index)];
    }
    return std::nullopt;
}

// Covers held identities and their looks too; names come from nameForIdentity and the time from
// now_.
std::optional<std::string> ProjectMPresets::exportFavorites() const {
    const FavoritesBackup backup(
        storedFavoriteIDs(), favoriteAppearances_,
        [this](const std::string& id) { return nameForIdentity(id); }, now_());
    return backup.encoded();
}

// Only identities available now are imported; the rest are counted, not held. File {a, b, c} with
// a already a favorite and c unavailable gives added 1 and unavailable 1. A look in the file
// replaces the look an existing favorite had.
ProjectMPresets::ImportResult ProjectMPresets::importFavorites(std::string_view data) {
    auto read = FavoritesBackup::read(data);
    if (!read.backup) {
        return {0, 0, 0, read.error};
    }
    std::set<std::string> importable;
    std::set<std::string> unavailable;
    for (const auto& favorite : read.backup->favorites) {
        (availableFavoriteIDs_.count(favorite.id) ? importable : unavailable).insert(favorite.id);
    }
    int added = 0;
    for (const auto& id : importable) {
        added += favoriteIDs_.count(id) ? 0 : 1;
    }
    // A foreign file's look may hold any finite number; what is taken in is what the inspector
    // can show and set, as for a project's looks.
    for (const auto& favorite : read.backup->favorites) {
        if (importable.count(favorite.id) && favorite.appearance) {
            favoriteAppearances_[favorite.id] = LookRange::held(*favorite.appearance);
        }
    }
    favoriteIDs_.insert(importable.begin(), importable.end());
    // Signals and persists even when nothing was added.
    Q_EMIT favoriteIDsChanged();
    persistFavorites();
    return {added, static_cast<int>(unavailable.size()), static_cast<int>(read.unreadableFavorites),
            std::nullopt};
}

ProjectMPresets::ImportResult ProjectMPresets::importFavoritesFile(const fs::path& file) {
    const auto read = readBounded(file, FavoritesBackup::kMaxBytes);
    // A file too large is reported in the backup error domain; missing and unreadable files report
    // the read's own error in the file domain.
    switch (read.status) {
        case BoundedRead::Status::ok:
            return importFavorites(read.bytes);
        case BoundedRead::Status::tooLarge:
            return {0, 0, 0,
                    FavoritesBackupError{lib::kBackupErrorDomain, 1, lib::kBackupTooLarge}};
        case BoundedRead::Status::missing:
        case BoundedRead::Status::unreadable:
            break;
    }
    return {0, 0, 0, FavoritesBackupError{FavoritesBackupError::kFileDomain, 1, read.error}};
}

std::string ProjectMPresets::undatedBackupName() {
    return kUndatedBackup;
}

// Only the first ten characters of formatDate's text enter the name, so backups whose times share
// them write the same file.
std::string ProjectMPresets::datedBackupName(FavoritesBackup::Time time) {
    return std::string("Favorites-") + kBackupEdition + "-" +
           FavoritesBackup::formatDate(time).substr(0, 10) + ".json";
}

// The signal is sent only when the message changes.
void ProjectMPresets::setBackupError(std::optional<std::string> message) {
    if (message == favoritesBackupError_) {
        return;
    }
    favoritesBackupError_ = std::move(message);
    Q_EMIT favoritesBackupErrorChanged();
}

// The folder is created on each call. The dated backup is written before the undated one, and the
// first failure stops the loop with its own message; success clears any earlier error.
void ProjectMPresets::backUpFavorites() {
    if (!favoritesBackupDirectory_) {
        return;
    }
    const fs::path& folder = *favoritesBackupDirectory_;
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) {
        setBackupError(std::string(lib::kAutomaticBackupFailed) + lib::kBackupFolderFailed +
                       folder.filename().string() + "\u201D: " + error.message());
        return;
    }
    const auto document = exportFavorites();
    if (!document) {
        setBackupError(std::string(lib::kAutomaticBackupFailed) + lib::kBackupEncodingFailed);
        return;
    }
    for (const auto& name : {datedBackupName(now_()), undatedBackupName()}) {
        // While the undated file holds the only copy of an unreadable backup, only the dated file
        // is written.
        if (undatedBackupHeld_ && name == undatedBackupName()) {
            continue;
        }
        if (const auto failure = writeAtomically(folder / name, *document)) {
            setBackupError(std::string(lib::kAutomaticBackupFailed) + *failure);
            return;
        }
    }
    setBackupError(std::nullopt);
}

}  // namespace tess
