/*
 * Keeps the Studio state and the stored look of each visualizer, persisting the looks as a compact
 * JSON record in the settings store and migrating that record once at construction. Nearly every
 * operation that changes the live visualizer first calls save(render) to store the look being
 * left, then changes scenes or sections, then calls apply(render) to load the entered scene's
 * look. Changes to presets_ are persisted before presetsChanged is emitted. The timeline state
 * (segments_, selectedSegment_, detectedBPM_, barsPerSection_) is only published through signals
 * and never written to settings.
 */
#include "studio/StudioStore.h"

#include "library/ProjectMPresets.h"
#include "platform/JsonReader.h"
#include "platform/JsonWriter.h"
#include "platform/SettingsStore.h"
#include "studio/BarLayout.h"
#include "studio/LookMigration.h"
#include "studio/StudioJson.h"
#include "studio/StudioStrings.h"
#include "studio/StudioTimeline.h"
#include "visuals/NativeEffects.h"
#include "visuals/RenderState.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <set>
#include <string>
#include <unordered_set>

namespace tess {
namespace {

namespace text = strings::studio;

// The record stored under the key.
struct SavedLooks {
    LookTable presets;
    std::optional<IdentityTable> identities;
};

// Yields nullopt when the bytes are not JSON or when reading the looks raises any nlohmann::json
// exception; `identities` is read only when present.
std::optional<SavedLooks> decodeSavedLooks(const SettingsBytes& bytes) {
    const JsonReadResult read = JsonReader::parse(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    if (!read.ok()) {
        return std::nullopt;
    }
    const nlohmann::json* document = &*read.document;
    try {
        SavedLooks saved;
        saved.presets = lookTableFromJson(*studio_json::member(*document, "presets", true));
        if (const nlohmann::json* identities =
                studio_json::member(*document, "identities", false)) {
            saved.identities = identityTableFromJson(*identities);
        }
        return saved;
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
}

// Builds a side key by appending `suffix` to the looks key, e.g. the key that keeps a record that
// could not be resolved.
std::string suffixed(const char* suffix) {
    return std::string(text::kLooksKey) + suffix;
}

// The scene indices that have a stored look, ordered and without duplicates.
std::set<int> keysOf(const LookTable& looks) {
    std::set<int> keys;
    for (const auto& item : looks) {
        keys.insert(item.first);
    }
    return keys;
}

// Only given values are checked; absent ones pass. strobeEnabled is a bool and needs no check.
bool allFinite(const CommonSettings& settings) {
    for (const auto& value : {settings.chaos, settings.zoomSpeed, settings.motionSpeed,
                              settings.strobeSensitivity, settings.strobeStrength}) {
        if (value && !std::isfinite(*value)) {
            return false;
        }
    }
    return true;
}

bool anyGiven(const CommonSettings& settings) {
    return settings.chaos || settings.zoomSpeed || settings.motionSpeed || settings.strobeEnabled ||
           settings.strobeSensitivity || settings.strobeStrength;
}

// Absent stays absent; a given value is pinned to the range, e.g. chaos 1.4 with 0...1 gives 1.
std::optional<float> clamped(std::optional<float> value, float lo, float hi) {
    if (!value) {
        return std::nullopt;
    }
    return std::clamp(*value, lo, hi);
}

// Writes the given common values into a look.
void share(const CommonSettings& settings, VisualPreset& look) {
    if (settings.chaos) {
        look.chaos = *settings.chaos;
    }
    if (settings.zoomSpeed) {
        look.zoomSpeed = *settings.zoomSpeed;
    }
    if (settings.motionSpeed) {
        look.speed = *settings.motionSpeed;
    }
    if (settings.strobeEnabled) {
        look.strobeEnabled = *settings.strobeEnabled;
    }
    if (settings.strobeSensitivity) {
        look.strobeSensitivity = *settings.strobeSensitivity;
    }
    if (settings.strobeStrength) {
        look.strobeStrength = *settings.strobeStrength;
    }
}

bool contains(const std::vector<int>& scenes, int scene) {
    return std::find(scenes.begin(), scenes.end(), scene) != scenes.end();
}

}  // namespace

// Falls back to an owned system source, so random_ is non-null after construction; load() runs
// last so the stored looks are ready before any caller uses the store.
StudioStore::StudioStore(SettingsStore& defaults, ProjectMPresets& library, RandomSource* random,
                         QObject* parent)
    : QObject(parent), defaults_(defaults), library_(library), random_(random) {
    if (!random_) {
        ownRandom_ = std::make_unique<SystemRandomSource>();
        random_ = ownRandom_.get();
    }
    load();
}

StudioStore::~StudioStore() = default;

const char* StudioStore::key() const {
    return text::kLooksKey;
}

// ---------------------------------------------------------------------------------------------
// Published state

void StudioStore::setStudio(bool on) {
    if (isStudio_ == on) {
        return;
    }
    isStudio_ = on;
    Q_EMIT isStudioChanged(on);
}

// Emits on every call, with no comparison against the old timeline.
void StudioStore::setSegments(std::vector<StudioSegment> segments) {
    segments_ = std::move(segments);
    Q_EMIT segmentsChanged();
}

void StudioStore::setSelectedSegment(int index) {
    if (selectedSegment_ == index) {
        return;
    }
    selectedSegment_ = index;
    Q_EMIT selectedSegmentChanged(index);
}

void StudioStore::setDetectedBPM(std::optional<double> bpm) {
    // Compared bit for bit in effect: NaN is never equal, so it is always announced.
    if (detectedBPM_ == bpm) {
        return;
    }
    detectedBPM_ = bpm;
    Q_EMIT detectedBPMChanged();
}

void StudioStore::setBarsPerSection(std::int64_t bars) {
    if (barsPerSection_ == bars) {
        return;
    }
    barsPerSection_ = bars;
    Q_EMIT barsPerSectionChanged(bars);
}

// Persists before emitting, so the settings already hold the new record when listeners run.
void StudioStore::setPresets(LookTable looks) {
    presets_ = std::move(looks);
    persist();
    Q_EMIT presetsChanged();
}

void StudioStore::setPreset(int scene, const VisualPreset& look) {
    presets_[scene] = look;
    persist();
    Q_EMIT presetsChanged();
}

// Each call announces a new, larger value, so every request is seen even when nothing else
// changed.
void StudioStore::raiseRevealRequest() {
    ++visualizerRevealRequest_;
    Q_EMIT visualizerRevealRequestChanged(visualizerRevealRequest_);
}

void StudioStore::requestVisualizerReveal() {
    raiseRevealRequest();
}

// ---------------------------------------------------------------------------------------------
// Persistence

void StudioStore::load() {
    // With no stored value nothing is loaded and presets_ stays empty, but favorites are still
    // migrated below.
    const auto value = defaults_.value(text::kLooksKey);
    if (value) {
        const auto* bytes = std::get_if<SettingsBytes>(&*value);
        // A value that is not bytes is treated like an undecodable record.
        auto saved = bytes ? decodeSavedLooks(*bytes) : std::nullopt;
        if (!saved) {
            // Kept whole before the next persist replaces it: it may be a newer version's record.
            defaults_.set(suffixed(text::kUnresolvedSuffix), *value);
        } else {
            // Written only once, so the first record ever loaded stays preserved across later
            // runs.
            if (!defaults_.contains(suffixed(text::kBeforeOriginalOnlySuffix))) {
                defaults_.set(suffixed(text::kBeforeOriginalOnlySuffix), *value);
            }
            // A look out of range must never reach the renderer.
            std::erase_if(saved->presets, [](const auto& item) { return !item.second.isValid(); });
            // Migration failure keeps the raw record under the unresolved key and uses whatever
            // looks can be salvaged.
            auto migrated =
                LookMigration::migrated(saved->presets, saved->identities, library_.catalogue());
            if (migrated) {
                presets_ = std::move(migrated.value());
            } else {
                defaults_.set(suffixed(text::kUnresolvedSuffix), *value);
                presets_ = LookMigration::salvaged(saved->presets, saved->identities,
                                                   library_.catalogue());
            }
            // Rewrites the record in its current form, including identities for the surviving
            // scene indices.
            persist();
        }
    }
    // Favorites without an appearance are given the stored look of their scene, or its default
    // look.
    library_.migrateFavoriteAppearances([this](int scene) {
        const auto stored = presets_.find(scene);
        return stored != presets_.end() ? stored->second : VisualPreset::defaults(scene);
    });
}

// The identities written cover only scenes that have a stored look. A failed write, or a look that
// throws std::invalid_argument while being converted, leaves the stored record unchanged.
void StudioStore::persist() {
    try {
        const nlohmann::json record = {
            {"presets", lookTableToJson(presets_)},
            {"identities", identityTableToJson(library_.catalogue().identities(keysOf(presets_)))}};
        const JsonWriteResult written = JsonWriter::write(record, JsonWriter::Style::compact);
        if (written.ok()) {
            defaults_.setBytes(text::kLooksKey, std::string_view(*written.text));
        }
    } catch (const std::invalid_argument&) {
        // A look that cannot be written: the stored record stays as it was.
    }
}

Expected<LookTable, StudioError> StudioStore::migratedPresets(
    const LookTable& looks, const std::optional<IdentityTable>& identities,
    const PresetCatalogue& catalogue) {
    return LookMigration::migrated(looks, identities, catalogue);
}

// ---------------------------------------------------------------------------------------------
// Looks

VisualPreset StudioStore::preset(const RenderState& render) const {
    return render.look();
}

// An unchanged look causes no persist and no signal, which keeps the many save-before-switch calls
// cheap.
void StudioStore::save(const RenderState& render) {
    const VisualPreset look = render.look();
    const auto stored = presets_.find(render.scene());
    if (stored != presets_.end() && stored->second == look) {
        return;
    }
    setPreset(render.scene(), look);
}

// A scene without a stored look receives its default look, which is not stored here.
void StudioStore::apply(RenderState& render) const {
    const auto stored = presets_.find(render.scene());
    render.apply(stored != presets_.end() ? stored->second
                                          : VisualPreset::defaults(render.scene()));
}

void StudioStore::apply(const VisualPreset& look, RenderState& render) const {
    render.apply(look);
}

void StudioStore::applyCommonSettings(const CommonSettings& settings, RenderState& render) {
    if (!allFinite(settings) || !anyGiven(settings)) {
        return;
    }
    // Works on a copy that includes the live look, so unsaved edits to the live visualizer are
    // kept and shared too.
    LookTable looks = presets_;
    looks[render.scene()] = render.look();
    CommonSettings shared = settings;
    shared.chaos = clamped(settings.chaos, 0, 1);
    shared.zoomSpeed = clamped(settings.zoomSpeed, 0, 3);
    // e.g. a motionSpeed of 0 becomes 0.05, so no look is left standing still.
    shared.motionSpeed = clamped(settings.motionSpeed, 0.05f, 3);
    shared.strobeSensitivity = clamped(settings.strobeSensitivity, 0.25f, 4);
    shared.strobeStrength = clamped(settings.strobeStrength, 0.1f, 1);
    // Available scenes without a stored look start from their default look, so after this call
    // each of them has a stored look.
    for (const int scene : library_.catalogue().availableScenes()) {
        const auto stored = looks.find(scene);
        VisualPreset look = stored != looks.end() ? stored->second : VisualPreset::defaults(scene);
        share(shared, look);
        looks[scene] = look;
    }
    // One persist for all scenes; apply then loads the shared values into the live parameters.
    setPresets(std::move(looks));
    apply(render);
}

// Neither persists nor signals; each caller persists once after all of its fresh looks.
void StudioStore::storeFreshLook(int scene) {
    presets_[scene] = library_.appearanceForSelection(scene);
}

// ---------------------------------------------------------------------------------------------
// Timeline

void StudioStore::makeTimeline(const SongSegmentation& plan, RenderState& render) {
    // With the visualizer pool on, only eligible scenes are cycled; otherwise the native timeline
    // order is used.
    save(render);
    const bool poolLimited = library_.pool().enabled;
    const std::vector<int> eligible = library_.eligibleScenes();
    const std::vector<int> order = poolLimited
                                       ? eligible
                                       : std::vector<int>(NativeEffects::timelineOrder().begin(),
                                                          NativeEffects::timelineOrder().end());
    // No scene to cycle gives an empty timeline; the tempo is left as it was.
    if (order.empty()) {
        setSegments({});
        setSelectedSegment(0);
        return;
    }
    const std::unordered_set<int> allowed(eligible.begin(), eligible.end());

    // Old sections by start, so each boundary finds its reusable section without a scan.
    std::vector<std::pair<double, std::size_t>> byStart;
    for (std::size_t k = 0; k < segments_.size(); ++k) {
        if (std::isfinite(segments_[k].start)) {
            byStart.emplace_back(segments_[k].start, k);
        }
    }
    std::sort(byStart.begin(), byStart.end());
    // lower_bound from boundary - tolerance, paired with index 0, reaches every entry with that
    // start. Among the matches the lowest old index wins, e.g. boundary 10.0 with old starts 9.97
    // (index 3) and 10.02 (index 1) reuses index 1's scene. With the pool on, an ineligible old
    // scene is never reused.
    const auto reusedScene = [&](double boundary) -> std::optional<int> {
        std::optional<std::size_t> first;
        auto it = std::lower_bound(byStart.begin(), byStart.end(),
                                   std::make_pair(boundary - kStartTolerance, std::size_t{0}));
        for (; it != byStart.end() && it->first < boundary + kStartTolerance; ++it) {
            const StudioSegment& old = segments_[it->second];
            if (std::fabs(old.start - boundary) < kStartTolerance &&
                (!poolLimited || allowed.count(old.scene)) && (!first || it->second < *first)) {
                first = it->second;
            }
        }
        return first ? std::optional<int>(segments_[*first].scene) : std::nullopt;
    };

    std::vector<StudioSegment> built;
    const auto& b = plan.boundaries;
    // Fewer than two boundaries give no sections. Each section records barsPerSection_ as its
    // explicit count.
    for (std::size_t i = 0; i + 1 < b.size(); ++i) {
        // Cycles the order, e.g. three scenes over five sections take positions 0,1,2,0,1.
        const int scene = reusedScene(b[i]).value_or(order[i % order.size()]);
        built.push_back({b[i], b[i + 1], scene, barsPerSection_});
    }
    // Every section's scene gets a look, with one persist for all; segments_ is replaced only
    // after building, because reusedScene reads the old sections.
    bool added = false;
    for (const StudioSegment& segment : built) {
        if (!presets_.count(segment.scene)) {
            storeFreshLook(segment.scene);
            added = true;
        }
    }
    setSegments(std::move(built));
    if (added) {
        persist();
        Q_EMIT presetsChanged();
    }
    setDetectedBPM(plan.bpm);
    setSelectedSegment(0);
}

std::int64_t StudioStore::barCount(const StudioSegment& segment) const {
    if (segment.bars) {
        return *segment.bars;
    }
    return BarLayout::derivedBars(segment.end - segment.start, detectedBPM_);
}

bool StudioStore::setBars(std::int64_t bars, std::optional<int> index, const SongSegmentation& grid,
                          RenderState& render) {
    // Refuses counts outside 1...kMaxBars, an empty timeline, an out-of-range index, an unchanged
    // count and a grid that does not reach the timeline's end.
    if (bars < 1 || bars > StudioTimeline::kMaxBars || segments_.empty()) {
        return false;
    }
    const auto count = static_cast<int>(segments_.size());
    if (index && (*index < 0 || *index >= count || barCount(segments_[*index]) == bars)) {
        return false;
    }
    if (!BarLayout::usableGrid(grid.boundaries, segments_.back().end)) {
        return false;
    }
    // Captured before commitLayout replaces the tempo, so untouched sections keep counts derived
    // with the old tempo.
    const std::optional<double> tempoBefore = detectedBPM_;
    const std::size_t from = index ? static_cast<std::size_t>(*index) : 0;
    // Without an index every section gets `bars`. With one, that section gets `bars`, others keep
    // their explicit or derived count, and positions beyond the old sections get barsPerSection_.
    const auto barsFor = [&](std::size_t i) -> std::optional<std::int64_t> {
        if (!index || i == from) {
            return bars;
        }
        if (i < segments_.size()) {
            const StudioSegment& old = segments_[i];
            return old.bars ? *old.bars : BarLayout::derivedBars(old.end - old.start, tempoBefore);
        }
        return barsPerSection_;
    };
    auto laidOut = BarLayout::layOut(segments_, from, grid.boundaries, barsFor);
    if (!laidOut) {
        return false;
    }
    commitLayout(std::move(*laidOut), grid, render);
    // Only a re-cut of every section changes the default bars per section.
    if (!index) {
        setBarsPerSection(bars);
    }
    return true;
}

bool StudioStore::randomizeBars(const SongSegmentation& grid, RenderState& render,
                                const LengthChooser& chooseLength) {
    if (segments_.empty() || !BarLayout::usableGrid(grid.boundaries, segments_.back().end)) {
        return false;
    }
    const auto barsFor = [&](std::size_t) -> std::optional<std::int64_t> {
        if (chooseLength) {
            return chooseLength();
        }
        // 1 plus a draw from uniform(7), the range 1...8.
        return 1 + static_cast<std::int64_t>(random_->uniform(kMaxRandomBars - 1));
    };
    auto laidOut = BarLayout::layOut(segments_, 0, grid.boundaries, barsFor);
    if (!laidOut) {
        return false;
    }
    commitLayout(std::move(*laidOut), grid, render);
    return true;
}

// Stores the live look first. The selection is clamped to the new last section, e.g. 5 with three
// sections becomes 2. Then it follows the playhead (0 when there is none) so the live scene
// matches the section under it.
void StudioStore::commitLayout(std::vector<StudioSegment> laidOut, const SongSegmentation& grid,
                               RenderState& render) {
    save(render);
    const auto count = static_cast<int>(laidOut.size());
    setSegments(std::move(laidOut));
    setDetectedBPM(grid.bpm);
    setSelectedSegment(std::min(selectedSegment_, count - 1));
    follow(render.playbackTime.value_or(0), render);
}

void StudioStore::follow(double time, RenderState& render) {
    // Outside Studio mode, or with a time under no section, nothing changes.
    if (!isStudio_) {
        return;
    }
    const std::optional<int> index = StudioTimeline::index(time, segments_);
    if (!index) {
        return;
    }
    // The selection moves even when the visualizer stays the same.
    setSelectedSegment(*index);
    const int scene = segments_[static_cast<std::size_t>(*index)].scene;
    if (scene == render.scene()) {
        return;
    }
    save(render);
    render.setScene(scene);
    apply(render);
    raiseRevealRequest();
}

// Stores the old live look. In Studio mode with a valid selection it rewrites that section's
// scene; then a fresh look replaces any stored look for `scene` and is loaded into the render
// parameters.
void StudioStore::selectScene(int scene, RenderState& render) {
    save(render);
    if (isStudio_ && selectedSegment_ >= 0 &&
        selectedSegment_ < static_cast<int>(segments_.size())) {
        segments_[static_cast<std::size_t>(selectedSegment_)].scene = scene;
        Q_EMIT segmentsChanged();
    }
    setPreset(scene, library_.appearanceForSelection(scene));
    render.setScene(scene);
    apply(render);
}

// Refuses an out-of-range index or an ineligible scene. The live scene is not switched; its
// parameters are reloaded only when it is the scene assigned.
void StudioStore::assignScene(int scene, int index, RenderState& render) {
    if (index < 0 || index >= static_cast<int>(segments_.size()) ||
        !contains(library_.eligibleScenes(), scene)) {
        return;
    }
    save(render);
    setPreset(scene, library_.appearanceForSelection(scene));
    segments_[static_cast<std::size_t>(index)].scene = scene;
    Q_EMIT segmentsChanged();
    if (scene == render.scene()) {
        apply(render);
    }
}

// The section takes the live scene and its current look as it is; no fresh look is drawn.
std::optional<int> StudioStore::assignAtPlayhead(double time, RenderState& render) {
    if (!std::isfinite(time) || segments_.empty()) {
        return std::nullopt;
    }
    const int index = *StudioTimeline::index(time, segments_);
    save(render);
    segments_[static_cast<std::size_t>(index)].scene = render.scene();
    Q_EMIT segmentsChanged();
    setSelectedSegment(index);
    return index;
}

bool StudioStore::randomizeTimeline(RenderState& render) {
    if (segments_.empty()) {
        return false;
    }
    // Favorites keep the order of the eligible list; randomizedScenes returning nothing leaves
    // everything unchanged.
    std::vector<int> current;
    current.reserve(segments_.size());
    for (const StudioSegment& segment : segments_) {
        current.push_back(segment.scene);
    }
    const std::vector<int> eligible = library_.eligibleScenes();
    // Favorites are drawn first, then the rest of the library, each once while they last.
    std::vector<int> favorites;
    std::copy_if(eligible.begin(), eligible.end(), std::back_inserter(favorites),
                 [this](int scene) { return library_.isFavorite(scene); });
    const auto scenes = StudioTimeline::randomizedScenes(current, favorites, eligible,
                                                         library_.pool().enabled, *random_);
    if (!scenes) {
        return false;
    }
    save(render);
    // Each distinct scene drawn gets one fresh look, followed by a single persist.
    for (const int scene : std::set<int>(scenes->begin(), scenes->end())) {
        storeFreshLook(scene);
    }
    persist();
    Q_EMIT presetsChanged();
    for (std::size_t j = 0; j < segments_.size(); ++j) {
        segments_[j].scene = (*scenes)[j];
    }
    Q_EMIT segmentsChanged();
    // The live visualizer switches to the selected section's new scene only when the selection is
    // in range.
    if (selectedSegment_ >= 0 && selectedSegment_ < static_cast<int>(segments_.size())) {
        render.setScene(segments_[static_cast<std::size_t>(selectedSegment_)].scene);
        apply(render);
        raiseRevealRequest();
    }
    return true;
}

// Callers pass only non-empty lists; uniform(size - 1) chooses an index from 0 to size - 1.
int StudioStore::randomPick(const std::vector<int>& candidates) {
    return candidates[static_cast<std::size_t>(random_->uniform(candidates.size() - 1))];
}

void StudioStore::randomizeSegment(int index, RenderState& render) {
    if (index < 0 || index >= static_cast<int>(segments_.size())) {
        return;
    }
    save(render);
    const std::vector<int> eligible = library_.eligibleScenes();
    std::unordered_set<int> used;
    // Scenes no section uses come first. When every eligible scene is used and the pool is on, any
    // eligible scene but this section's own is allowed, e.g. eligible {1,2,3}, all used, own 2,
    // gives {1,3}; without the pool nothing changes.
    for (const StudioSegment& segment : segments_) {
        used.insert(segment.scene);
    }
    std::vector<int> candidates;
    std::copy_if(eligible.begin(), eligible.end(), std::back_inserter(candidates),
                 [&](int scene) { return !used.count(scene); });
    const int own = segments_[static_cast<std::size_t>(index)].scene;
    if (candidates.empty() && library_.pool().enabled) {
        std::copy_if(eligible.begin(), eligible.end(), std::back_inserter(candidates),
                     [&](int scene) { return scene != own; });
    }
    if (candidates.empty()) {
        return;
    }
    const int pick = randomPick(candidates);
    setPreset(pick, library_.appearanceForSelection(pick));
    segments_[static_cast<std::size_t>(index)].scene = pick;
    Q_EMIT segmentsChanged();
    // The live visualizer follows only when the changed section is the selected one.
    if (index == selectedSegment_) {
        render.setScene(pick);
        apply(render);
    }
}

void StudioStore::randomizeVisuals(int index, RenderState& render) {
    if (index < 0 || index >= static_cast<int>(segments_.size())) {
        return;
    }
    const int scene = segments_[static_cast<std::size_t>(index)].scene;
    if (scene == render.scene()) {
        randomize(render);
        return;
    }
    // For a scene that is not live, a scratch parameter set loads its stored look, is randomized
    // keeping that look's strobe setting, and is stored; the live parameters stay untouched.
    RenderState other;
    other.setScene(scene);
    apply(other);
    other.apply(VisualPreset::randomizedFor(scene, other.strobeEnabled(), *random_));
    save(other);
}

// Stored at once, so randomize and reset persist immediately.
void StudioStore::randomize(RenderState& render) {
    render.apply(VisualPreset::randomizedFor(render.scene(), render.strobeEnabled(), *random_));
    save(render);
}

void StudioStore::reset(RenderState& render) {
    render.apply(VisualPreset::defaults(render.scene()));
    save(render);
}

void StudioStore::randomizeScene(RenderState& render) {
    // In Studio mode the reveal request is raised even when randomizeSegment finds no candidate;
    // outside it, a live scene with no alternative returns before raising it.
    if (isStudio_ && selectedSegment_ >= 0 &&
        selectedSegment_ < static_cast<int>(segments_.size())) {
        randomizeSegment(selectedSegment_, render);
    } else {
        std::vector<int> candidates = library_.eligibleScenes();
        std::erase(candidates, render.scene());
        if (candidates.empty()) {
            return;
        }
        selectScene(randomPick(candidates), render);
    }
    raiseRevealRequest();
}

// ---------------------------------------------------------------------------------------------
// Projects

RavellineProject StudioStore::projectForSaving(RenderState& render, const ProjectSources& sources) {
    // Stores the live look first, so the saved looks include unsaved edits.
    save(render);
    RavellineProject project;
    project.version = 1;
    // A built-in soundtrack replaces both the URL and the bookmark.
    if (sources.bundledSoundtrack) {
        project.bundledSoundtrack = sources.bundledSoundtrack;
    } else {
        project.soundtrack = sources.soundtrack;
        project.soundtrackBookmark = sources.soundtrackBookmark;
    }
    project.scene = render.scene();
    project.appearance = preset(render);
    project.aspect = std::string(rawValue(sources.aspect));
    project.resolution = sources.resolution;
    project.fps = sources.fps;
    project.timeline = segments_;
    project.studioEnabled = isStudio_;
    project.visualPresets = presets_;
    project.barsPerSection = barsPerSection_;
    // Identities cover every stored look, every section's scene and the live scene, so each scene
    // index in the document can be resolved on reopening.
    std::set<int> mentioned = keysOf(presets_);
    for (const StudioSegment& segment : segments_) {
        mentioned.insert(segment.scene);
    }
    mentioned.insert(render.scene());
    project.effectIdentities = library_.catalogue().identities(mentioned);
    project.loopPlayback = sources.loopPlayback;
    return project;
}

void StudioStore::openProject(const RavellineProject& project, RenderState& render,
                              const PlanFor& planFor, double playbackTime) {
    // A project without looks keeps the current stored looks.
    if (project.visualPresets) {
        setPresets(*project.visualPresets);
    }
    setSegments(project.timeline.value_or(std::vector<StudioSegment>{}));
    setStudio(project.studioEnabled.value_or(false));
    render.setScene(project.scene);
    // The project's appearance is loaded without being stored; follow below may store it under
    // project.scene before switching to the section under the playhead.
    apply(project.appearance, render);
    setSelectedSegment(0);
    setBarsPerSection(project.barsPerSection.value_or(kDefaultBarsPerSection));
    // The plan is asked for the new beats per section, e.g. 8 bars gives 32 beats. No planFor or
    // no plan clears the tempo.
    const std::optional<SongSegmentation> plan =
        planFor ? planFor(beatsPerSection()) : std::nullopt;
    setDetectedBPM(plan ? plan->bpm : std::nullopt);
    follow(playbackTime, render);
}

}  // namespace tess
