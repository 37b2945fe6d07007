/*
 * Builds the index of visualizer scenes: native effects first, then presets from the bundled
 * catalogue file, then those of an optional imports file. It answers lookups by scene number,
 * identity, collection, category, folder and search text. The constructor runs three steps in a
 * required order: reading the JSON files, dropping entries whose identity or path cannot be used
 * or repeats, and building the per-scene tables that later queries read. Problems are logged and
 * kept, and most that lose presets also clear a completeness flag. Stored scene numbers map to
 * current scenes through an identity table or, without one, the legacy identity list.
 */
#include "library/PresetCatalogue.h"

#include <QtGlobal>

#include <algorithm>
#include <charconv>
#include <nlohmann/json.hpp>

#include "library/LibraryStrings.h"
#include "platform/JsonReader.h"
#include "platform/Resources.h"
#include "visuals/NativeEffects.h"
#include "visuals/SceneId.h"

namespace tess {

namespace fs = std::filesystem;
namespace lib = strings::library;

namespace {

// naming.json is allowed 1 MiB, a limit separate from the catalogue limit.
constexpr std::uintmax_t kMaxNamingBytes = 1u << 20;

// An identity as a message names it. A document may name any length of identity; a long one
// keeps its start and its end around "…", so that the message stays one readable line.
std::string shownIdentity(const std::string& id) {
    constexpr std::size_t kHead = 40;
    constexpr std::size_t kTail = 20;
    std::vector<std::size_t> starts;  // where each character begins
    for (std::size_t i = 0; i < id.size(); ++i) {
        // A byte whose top two bits are not 10 begins a UTF-8 character, so the cut never splits
        // one.
        if ((static_cast<unsigned char>(id[i]) & 0xC0) != 0x80) {
            starts.push_back(i);
        }
    }
    // Up to 61 characters come back whole; 62 give the first 40, an ellipsis, then the last 20.
    if (starts.size() <= kHead + kTail + 1) {
        return id;
    }
    return id.substr(0, starts[kHead]) + "\u2026" + id.substr(starts[starts.size() - kTail]);
}

enum CollectionIndex : std::uint8_t { kNative = 0, kClassics = 1, kImported = 2 };

// index must be below 3; callers pass CollectionIndex values.
const std::string& collectionName(std::uint8_t index) {
    static const std::string names[] = {lib::kCollectionNative, lib::kCollectionClassics,
                                        lib::kCollectionImported};
    return names[index];
}

// The document of a catalogue file, or nothing when it is missing, unreadable, too large, too
// deep or not JSON.
std::optional<nlohmann::json> readJson(const fs::path& file, std::uintmax_t maxBytes) {
    // Read failures are not reported here; callers treat such a file as absent.
    auto read = JsonReader::readFile(file, maxBytes);
    if (!read.ok()) {
        return std::nullopt;
    }
    return std::move(*read.document);
}

std::string quoted(const std::string& text) {
    return "\u201C" + text + "\u201D";
}

// One non-string item rejects the whole list, not just that item.
std::optional<std::vector<std::string>> decodeStringList(const nlohmann::json& document) {
    if (!document.is_array()) {
        return std::nullopt;
    }
    std::vector<std::string> list;
    for (const auto& item : document) {
        if (!item.is_string()) {
            return std::nullopt;
        }
        list.push_back(item.get<std::string>());
    }
    return list;
}

// substr clamps, so a text shorter than prefix compares unequal.
bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// The first non-empty "/"-component of a category text.
std::string topLevel(const std::string& category) {
    // Any category beginning with "Imported", such as "ImportedX/y", maps to the imported category
    // before its components are examined.
    if (startsWith(category, "Imported")) {
        return lib::kCategoryImported;
    }
    std::size_t start = 0;
    // "/A//B" skips the empty first part and gives "A"; "" and "//" find no non-empty part and
    // give the fallback.
    while (start <= category.size()) {
        const auto slash = category.find('/', start);
        const auto end = slash == std::string::npos ? category.size() : slash;
        if (end > start) {
            return category.substr(start, end - start);
        }
        if (slash == std::string::npos) {
            break;
        }
        start = slash + 1;
    }
    return lib::kCategoryFallback;
}

QString folded(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toCaseFolded();
}

// Whether `path` resolves, symbolic links followed, to `base` itself or something below it.
bool resolvesInside(const fs::path& path, const fs::path& base) {
    std::error_code error;
    // weakly_canonical resolves links in the part that exists and normalises the rest lexically;
    // any filesystem error refuses the path.
    const auto realBase = fs::weakly_canonical(base, error);
    if (error) {
        return false;
    }
    const auto realPath = fs::weakly_canonical(path, error);
    if (error) {
        return false;
    }
    const auto relative = realPath.lexically_relative(realBase);
    // lexically_relative is empty when the paths share no root and begins with ".." when path
    // leaves base; base itself gives ".", which counts as inside.
    return !relative.empty() && *relative.begin() != "..";
}

}  // namespace

std::optional<long long> parseNativeIdentity(std::string_view identity) {
    // After the native prefix, "7" gives 7 and "-3" gives -3, while "+" or "7a" gives nothing.
    if (!startsWith(identity, PresetCatalogue::kNativePrefix)) {
        return std::nullopt;
    }
    std::string_view digits = identity.substr(PresetCatalogue::kNativePrefix.size());
    bool negative = false;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    if (digits.empty() ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    // Parsed with the sign so that the most negative 64-bit value still fits.
    std::string text(negative ? "-" : "");
    text.append(digits);
    long long value = 0;
    // from_chars fails on values beyond long long's range, so an over-long digit run gives nothing
    // instead of wrapping.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

PresetCatalogue::PresetCatalogue(const Sources& sources)
    : nativeCount_(NativeEffects::count),
      legacyNativeCount_(NativeEffects::legacyCount),
      bundledRoot_(sources.bundledRoot.value_or(defaultBundledRoot())),
      importedRoot_(sources.importedRoot) {
    // Order matters: dropping needs both lists read, and the index needs the merged, cleaned list.
    readCatalogueFiles();
    dropUnusableEntries();
    buildIndex();
}

fs::path PresetCatalogue::defaultBundledRoot() {
    if (const auto catalogue = Resources::find("ProjectM/catalog.json")) {
        return catalogue->parent_path();
    }
    return kMissingRoot;
}

const std::vector<std::string>& PresetCatalogue::nativeIcons() {
    // Built once on first use; a name's position in the list is the native scene number that
    // icon() looks it up by.
    static const std::vector<std::string> icons = [] {
        std::vector<std::string> list;
        for (const auto& effect : NativeEffects::all()) {
            list.emplace_back(effect.icon);
        }
        return list;
    }();
    return icons;
}

void PresetCatalogue::readCatalogueFiles() {
    const auto naming = readJson(bundledRoot_ / "naming.json", kMaxNamingBytes);
    if (naming && naming->is_object() && naming->contains("icons")) {
        iconNames_ = decodeStringList(naming->at("icons")).value_or(std::vector<std::string>{});
    }
    // Guaranteeing at least one name keeps icon()'s modulo from dividing by zero.
    if (iconNames_.empty()) {
        iconNames_ = {lib::kFallbackIcon};
    }
    // catalog.json is required, so its absence is a noted problem; a missing imports.json is
    // silent.
    entries_ = readPresetFile(bundledRoot_ / "catalog.json", /*required=*/true);
    imported_ = readPresetFile(importedRoot_ / "imports.json", /*required=*/false);
    const auto legacy = readJson(bundledRoot_ / "legacy-identities.json", kMaxCatalogueBytes);
    std::optional<std::vector<std::string>> legacyList;
    if (legacy) {
        legacyList = decodeStringList(*legacy);
    }
    // Without a readable legacy list, catalogue ids are used in file order, taken before
    // dropUnusableEntries removes any.
    if (legacyList) {
        legacyIDs_ = std::move(*legacyList);
    } else {
        for (const auto& entry : entries_) {
            legacyIDs_.push_back(entry.id);
        }
    }
    const auto retired = readJson(bundledRoot_ / "retired-presets.json", kMaxCatalogueBytes);
    if (retired && retired->is_array()) {
        std::set<std::string> ids;
        bool readable = true;
        // All or nothing: one item that is not an object with a string id leaves retiredIDs_
        // empty.
        for (const auto& item : *retired) {
            const auto id = item.is_object() ? item.find("id") : item.end();
            if (!item.is_object() || id == item.end() || !id->is_string()) {
                readable = false;
                break;
            }
            ids.insert(id->get<std::string>());
        }
        if (readable) {
            retiredIDs_ = std::move(ids);
        }
    }
}

// Each problem is both logged and kept for later reading.
void PresetCatalogue::note(std::string problem) {
    qWarning("Preset catalogue: %s", problem.c_str());
    problems_.push_back(std::move(problem));
}

// The presets of one catalogue file. An entry that does not decode is skipped and noted; a file
// that cannot be read or is no list counts as empty. Either leaves the catalogue incomplete,
// except a missing file that is not required.
std::vector<ProjectMPreset> PresetCatalogue::readPresetFile(const fs::path& file, bool required) {
    const std::string name = file.filename().string();
    auto read = JsonReader::readFile(file, kMaxCatalogueBytes);
    if (read.status == JsonReadResult::Status::missing && !required) {
        return {};
    }
    if (!read.ok()) {
        complete_ = false;
        note(quoted(name) + lib::kCatalogueUnreadable + read.error);
        return {};
    }
    auto list = decodePresetList(*read.document);
    if (!list) {
        complete_ = false;
        note(quoted(name) + lib::kCatalogueNotAList);
        return {};
    }
    // Positions are 0-based in the decoded list and shown 1-based.
    for (const std::size_t position : list->skipped) {
        complete_ = false;
        note(lib::kCatalogueEntryPrefix + std::to_string(position + 1) + lib::kCatalogueEntryOf +
             quoted(name) + lib::kCatalogueEntryMalformed);
    }
    return std::move(list->presets);
}

// An id must name one preset only and never read as a native identity, and a path must stay
// in its folder; entries that break this are left out so that every listed preset has one index.
// A repeated id is still listed by its first entry; any other entry left out takes its preset
// with it, so the catalogue is then incomplete.
void PresetCatalogue::dropUnusableEntries() {
    // seen spans both files, so an import that reuses a catalogue id is dropped and the
    // catalogue's preset keeps that id.
    std::set<std::string> seen;
    const auto drop = [&](std::vector<ProjectMPreset>& list, const char* file) {
        std::erase_if(list, [&](const ProjectMPreset& preset) {
            if (preset.id.empty() || startsWith(preset.id, PresetCatalogue::kNativePrefix) ||
                !isSafeRelativePath(preset.path)) {
                complete_ = false;
                note(lib::kCataloguePresetPrefix + quoted(preset.id) + lib::kCatalogueEntryOf +
                     quoted(file) + lib::kCataloguePresetUnsafe);
                return true;
            }
            if (!seen.insert(preset.id).second) {
                note(lib::kCataloguePresetPrefix + quoted(preset.id) + lib::kCatalogueEntryOf +
                     quoted(file) + lib::kCataloguePresetRepeated);
                return true;
            }
            return false;
        });
    };
    drop(entries_, "catalog.json");
    drop(imported_, "imports.json");
    for (const auto& preset : imported_) {
        importedIDs_.insert(preset.id);
    }
    // Imports are appended after catalogue presets, so their positions, and the scene numbers
    // built from them, follow the catalogue's; importedIDs_ holds only imports that survived.
    entries_.insert(entries_.end(), imported_.begin(), imported_.end());
}

void PresetCatalogue::buildIndex() {
    const auto nativeNames = NativeEffects::names();
    sceneNames_.reserve(nativeNames.size() + entries_.size());
    // Native names come first, so sceneNames_ is indexed by scene number for both kinds.
    sceneNames_ = nativeNames;
    for (const auto& entry : entries_) {
        sceneNames_.push_back(entry.title);
    }
    scenesByID_.reserve(entries_.size());
    for (std::size_t k = 0; k < entries_.size(); ++k) {
        // Preset k is keyed to the scene number that SceneId gives position k.
        scenesByID_.emplace(entries_[k].id, SceneId::preset(static_cast<int>(k)).index());
    }
    outsideCategory_ = std::string(NativeEffects::category(-1));

    const int count = sceneCount();
    topCategory_.resize(static_cast<std::size_t>(count));
    collectionOf_.resize(static_cast<std::size_t>(count));
    searchTexts_.resize(static_cast<std::size_t>(count));
    // Every table built here has one slot per scene, so queries index them by scene number.
    for (int i = 0; i < count; ++i) {
        const auto index = static_cast<std::size_t>(i);
        const ProjectMPreset* entry = preset(i);
        topCategory_[index] =
            entry ? topLevel(entry->category) : std::string(NativeEffects::category(i));
        // A native scene has no entry; a preset is imported when its id came from imports.json,
        // and otherwise belongs to the catalogue collection.
        collectionOf_[index] = !entry                          ? kNative
                               : importedIDs_.count(entry->id) ? kImported
                                                               : kClassics;
        // The search texts, all case-folded, are the shown name, any original title, the full
        // category and its top-level part; natives get only the first and the last.
        auto& texts = searchTexts_[index];
        texts.push_back(folded(sceneNames_[index]));
        if (entry && entry->originalTitle) {
            texts.push_back(folded(*entry->originalTitle));
        }
        if (entry) {
            texts.push_back(folded(entry->category));
        }
        texts.push_back(folded(topCategory_[index]));
    }

    const auto order = NativeEffects::libraryOrder();
    // Natives appear in libraryOrder's order, followed by every preset scene from nativeCount_ up.
    availableScenes_.assign(order.begin(), order.end());
    for (int i = nativeCount_; i < count; ++i) {
        availableScenes_.push_back(i);
    }
    // An empty collection means every collection.
    categories_ = categoriesIn({});
}

bool PresetCatalogue::isPreset(int scene) const {
    const auto position = SceneId(scene).presetPosition();
    // Only positions inside entries_ count, so a number past the last preset is not a preset.
    return position && static_cast<std::size_t>(*position) < entries_.size();
}

const ProjectMPreset* PresetCatalogue::preset(int scene) const {
    if (!isPreset(scene)) {
        return nullptr;
    }
    return &entries_[static_cast<std::size_t>(*SceneId(scene).presetPosition())];
}

std::string PresetCatalogue::identity(int scene) const {
    if (const auto* entry = preset(scene)) {
        return entry->id;
    }
    // Any scene that is not a preset, including an out-of-range number, is named by the native
    // prefix plus its number, so scene 5 becomes the prefix followed by "5".
    return std::string(PresetCatalogue::kNativePrefix) + std::to_string(scene);
}

const std::string& PresetCatalogue::icon(int scene) const {
    const auto& natives = nativeIcons();
    if (scene >= 0 && scene < static_cast<int>(natives.size())) {
        return natives[static_cast<std::size_t>(scene)];
    }
    if (const auto* entry = preset(scene); entry && entry->icon) {
        return *entry->icon;
    }
    // Other scenes cycle through iconNames_, and negative numbers use index 0. With three names,
    // scene 10 takes 10 % 3 = 1, the second name.
    const auto position = static_cast<std::size_t>(std::max(scene, 0)) % iconNames_.size();
    return iconNames_[position];
}

std::string PresetCatalogue::category(int scene) const {
    if (scene >= 0 && scene < sceneCount()) {
        return topCategory_[static_cast<std::size_t>(scene)];
    }
    // Numbers outside the table are passed to NativeEffects::category unchanged.
    return std::string(NativeEffects::category(scene));
}

const std::string& PresetCatalogue::collection(int scene) const {
    if (scene >= 0 && scene < sceneCount()) {
        return collectionName(collectionOf_[static_cast<std::size_t>(scene)]);
    }
    return collectionName(kNative);
}

std::vector<std::string> PresetCatalogue::collections() const {
    // Collections are listed in CollectionIndex order, and only when some available scene belongs
    // to them.
    bool present[3] = {false, false, false};
    for (const int scene : availableScenes_) {
        present[collectionOf_[static_cast<std::size_t>(scene)]] = true;
    }
    std::vector<std::string> list;
    for (std::uint8_t index = 0; index < 3; ++index) {
        if (present[index]) {
            list.push_back(collectionName(index));
        }
    }
    return list;
}

std::vector<std::string> PresetCatalogue::categoriesIn(std::string_view collection) const {
    std::set<std::string> found;
    for (const int scene : availableScenes_) {
        if (!collection.empty() && this->collection(scene) != collection) {
            continue;
        }
        // A set gives each category once, in ascending order.
        found.insert(topCategory_[static_cast<std::size_t>(scene)]);
    }
    return {found.begin(), found.end()};
}

std::vector<std::string> PresetCatalogue::folders(std::string_view category,
                                                  std::string_view collection) const {
    if (category.empty()) {
        return {};
    }
    std::set<std::string> found;
    for (const int scene : availableScenes_) {
        const auto* entry = preset(scene);
        if (!entry || topCategory_[static_cast<std::size_t>(scene)] != category ||
            (!collection.empty() && this->collection(scene) != collection)) {
            continue;
        }
        // Only categories containing a slash are folders; natives never contribute one.
        if (entry->category.find('/') != std::string::npos) {
            found.insert(entry->category);
        }
    }
    return {found.begin(), found.end()};
}

std::vector<int> PresetCatalogue::filter(const std::vector<int>& candidates, std::string_view query,
                                         std::string_view collection, std::string_view category,
                                         std::string_view folder) const {
    // Surrounding whitespace is trimmed and the query is case-folded to match searchTexts_; an
    // empty query matches everything.
    const QString needle = QString::fromUtf8(query.data(), static_cast<qsizetype>(query.size()))
                               .trimmed()
                               .toCaseFolded();
    std::vector<int> result;
    result.reserve(candidates.size());
    // The filters combine, candidate order is kept, and numbers outside 0 to sceneCount() - 1 are
    // dropped silently.
    for (const int scene : candidates) {
        if (scene < 0 || scene >= sceneCount()) {
            continue;
        }
        const auto index = static_cast<std::size_t>(scene);
        if (!collection.empty() && collectionName(collectionOf_[index]) != collection) {
            continue;
        }
        if (!category.empty() && topCategory_[index] != category) {
            continue;
        }
        if (!folder.empty()) {
            const auto* entry = preset(scene);
            // A folder must equal the full category text exactly, so a native scene never passes.
            if (!entry || entry->category != folder) {
                continue;
            }
        }
        if (!needle.isEmpty()) {
            const auto& texts = searchTexts_[index];
            const bool found = std::any_of(texts.begin(), texts.end(), [&](const QString& text) {
                return text.contains(needle);
            });
            if (!found) {
                continue;
            }
        }
        result.push_back(scene);
    }
    return result;
}

std::optional<fs::path> PresetCatalogue::url(const ProjectMPreset& preset) const {
    // Checked twice: lexically first, then after resolving links, so a link inside the folder that
    // points out of it is refused.
    if (!isSafeRelativePath(preset.path)) {
        return std::nullopt;
    }
    // Imported presets resolve against importedRoot_ itself; all others against the bundled
    // Presets folder.
    const fs::path base = importedIDs_.count(preset.id) ? importedRoot_ : bundledRoot_ / "Presets";
    const fs::path file = base / preset.path;
    if (!resolvesInside(file, base)) {
        return std::nullopt;
    }
    return file;
}

std::vector<fs::path> PresetCatalogue::texturePaths(const ProjectMPreset& preset) const {
    const fs::path base = importedIDs_.count(preset.id) ? importedRoot_ : bundledRoot_ / "Presets";
    const fs::path file = base / preset.path;
    // Texture folders are searched in this order: the preset's folder, the imports root, then the
    // bundled Textures folder. When url refuses the path, the unresolved folder is still used.
    return {url(preset).value_or(file).parent_path(), importedRoot_, bundledRoot_ / "Textures"};
}

IdentityTable PresetCatalogue::identities(const std::set<int>& scenes) const {
    IdentityTable table;
    for (const int scene : scenes) {
        if (scene >= 0 && scene < sceneCount()) {
            // Out-of-range scenes are left out of the table.
            table.emplace(scene, identity(scene));
        }
    }
    return table;
}

std::optional<int> PresetCatalogue::scene(std::string_view id) const {
    const auto found = scenesByID_.find(std::string(id));
    if (found == scenesByID_.end()) {
        return std::nullopt;
    }
    return found->second;
}

SceneMigration PresetCatalogue::resolvePresetIdentity(const std::string& id) const {
    // The order is: a current preset, then a retired one mapped to kRetiredPresetReplacement, then
    // an error with scene 0.
    if (const auto index = scene(id)) {
        return {*index, std::nullopt};
    }
    if (retiredIDs_.count(id)) {
        return {kRetiredPresetReplacement, std::nullopt};
    }
    if (id.empty()) {
        return {0, ProjectMError{lib::kPresetUnnamed}};
    }
    return {0, ProjectMError{lib::kPresetNotInstalled + shownIdentity(id) + "."}};
}

std::optional<std::string> PresetCatalogue::identityFromTable(
    int stored, const std::optional<IdentityTable>& table) const {
    if (!table) {
        return std::nullopt;
    }
    const auto found = table->find(stored);
    if (found == table->end()) {
        return std::nullopt;
    }
    return found->second;
}

SceneMigration PresetCatalogue::migratedScene(int stored,
                                              const std::optional<IdentityTable>& table) const {
    // Negative numbers are refused before any lookup.
    if (stored < 0) {
        return {0, ProjectMError{lib::kInvalidIndex + std::to_string(stored) + "."}};
    }
    if (const auto id = identityFromTable(stored, table)) {
        // A native identity must parse and fall below nativeCount_; otherwise the error says the
        // project needs a native that is unavailable.
        if (startsWith(*id, PresetCatalogue::kNativePrefix)) {
            const auto n = parseNativeIdentity(*id);
            if (n && *n >= 0 && *n < nativeCount_) {
                return {NativeEffects::resolved(static_cast<int>(*n)), std::nullopt};
            }
            return {0, ProjectMError{lib::kNativeUnavailable + shownIdentity(*id) + "."}};
        }
        return resolvePresetIdentity(*id);
    }
    // Without a table entry, small numbers are legacy native scenes.
    if (stored < legacyNativeCount_) {
        return {NativeEffects::resolved(stored), std::nullopt};
    }
    const ProjectMError missing{lib::kMissingIdentity + std::to_string(stored)};
    // With a table present, a number it lacks is an error, not a guess from the legacy list.
    if (table) {
        return {0, missing};
    }
    // Past the legacy natives, the offset indexes legacyIDs_ and then imported_. With 10 legacy
    // natives and 30 legacy ids, stored 45 gives offset 35, which selects imported_[5].
    const auto d = static_cast<std::size_t>(stored - legacyNativeCount_);
    if (d < legacyIDs_.size()) {
        return resolvePresetIdentity(legacyIDs_[d]);
    }
    if (d - legacyIDs_.size() < imported_.size()) {
        return resolvePresetIdentity(imported_[d - legacyIDs_.size()].id);
    }
    return {0, missing};
}

// Follows migratedScene's lookup path. A table entry decides when there is one; otherwise legacy
// native numbers ask NativeEffects, and legacy preset numbers are checked against retiredIDs_.
bool PresetCatalogue::isRetiredScene(int stored, const std::optional<IdentityTable>& table) const {
    if (const auto id = identityFromTable(stored, table)) {
        if (startsWith(*id, PresetCatalogue::kNativePrefix)) {
            const auto n = parseNativeIdentity(*id);
            if (!n || *n < 0 || *n >= nativeCount_) {
                return false;
            }
            return NativeEffects::isRetired(static_cast<int>(*n));
        }
        return retiredIDs_.count(*id) > 0;
    }
    if (stored < legacyNativeCount_) {
        return stored >= 0 && NativeEffects::isRetired(stored);
    }
    // A table that lacks the number means not retired.
    if (table) {
        return false;
    }
    const auto d = static_cast<std::size_t>(stored - legacyNativeCount_);
    return d < legacyIDs_.size() && retiredIDs_.count(legacyIDs_[d]) > 0;
}

}  // namespace tess
