#pragma once

#include <QObject>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "audio/SongSegmentation.h"
#include "library/PresetCatalogue.h"
#include "platform/Expected.h"
#include "studio/ExportShape.h"
#include "studio/RavellineProject.h"
#include "studio/SceneMaps.h"
#include "studio/StudioError.h"
#include "studio/StudioSegment.h"
#include "visuals/RandomSource.h"
#include "visuals/VisualPreset.h"

namespace tess {

class ProjectMPresets;
class RenderState;
class SettingsStore;

// The values the apply-to-all settings share across every visualizer; each given one is written,
// absent ones leave each look's own value.
struct CommonSettings {
    std::optional<float> chaos{};
    std::optional<float> zoomSpeed{};
    std::optional<float> motionSpeed{};
    std::optional<bool> strobeEnabled{};
    std::optional<float> strobeSensitivity{};
    std::optional<float> strobeStrength{};

    bool operator==(const CommonSettings&) const = default;
};

// What the rest of the application contributes to a saved project.
struct ProjectSources {
    // The selected soundtrack as an absolute URL text; none without a soundtrack.
    std::optional<std::string> soundtrack;
    // The identifier of the built-in song when it is the soundtrack; it then replaces the URL.
    std::optional<std::string> bundledSoundtrack;
    std::optional<std::vector<std::uint8_t>> soundtrackBookmark;
    bool loopPlayback = false;
    SocialAspect aspect = SocialAspect::wide;
    int resolution = 1080;
    int fps = 30;
};

// The one Studio store of the run: the timeline mode, its sections, the selection, the tempo and
// bars per section, and the stored look of every visualizer the user has shown.
//
// Looks persist under "Tessaluvine.studio.v1" as {"presets": {"<scene>": look}, "identities":
// {"<scene>": identity}} and are migrated through the library's identities at start. The timeline
// lives only in memory and in project documents.
//
// Every operation runs on the main thread and none throws: a refused operation leaves every field
// unchanged. Changing which visualizer is live first stores the look of the one being left and
// then gives the one entered its stored look; a visualizer chosen for a section gets a fresh look
// (its favorite look, else a random one).
class StudioStore : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isStudio READ isStudio WRITE setStudio NOTIFY isStudioChanged)
    Q_PROPERTY(int visualizerRevealRequest READ visualizerRevealRequest NOTIFY
                   visualizerRevealRequestChanged)
    Q_PROPERTY(int selectedSegment READ selectedSegment WRITE setSelectedSegment NOTIFY
                   selectedSegmentChanged)
    Q_PROPERTY(qint64 barsPerSection READ barsPerSection WRITE setBarsPerSection NOTIFY
                   barsPerSectionChanged)

public:
    // A section is reused when its start lies this close to a new start, and a grid must end
    // this close to the timeline's end.
    static constexpr double kStartTolerance = 0.05;
    // The tempo bar counts are derived with when none was detected.
    static constexpr double kFallbackTempo = 120;
    static constexpr int kBeatsPerBar = 4;
    static constexpr std::int64_t kDefaultBarsPerSection = 4;
    // The default length chooser of randomizeBars draws from 1...kMaxRandomBars.
    static constexpr std::int64_t kMaxRandomBars = 8;

    // Returns a bar count for randomizeBars.
    using LengthChooser = std::function<std::int64_t()>;

    // Loads and migrates the stored looks from `defaults` and lends looks to favorites that have
    // none. `random` draws every random choice of the store; the system's when null.
    StudioStore(SettingsStore& defaults, ProjectMPresets& library, RandomSource* random = nullptr,
                QObject* parent = nullptr);
    ~StudioStore() override;

    // --- Published state ------------------------------------------------------------------------
    bool isStudio() const { return isStudio_; }
    void setStudio(bool on);

    // Only grows; every increase asks the visualizer strip to show the live visualizer.
    int visualizerRevealRequest() const { return visualizerRevealRequest_; }

    // The timeline, in time order.
    const std::vector<StudioSegment>& segments() const { return segments_; }
    void setSegments(std::vector<StudioSegment> segments);

    // May be out of range, e.g. 0 with no sections: readers test it against the count.
    int selectedSegment() const { return selectedSegment_; }
    void setSelectedSegment(int index);

    const std::optional<double>& detectedBPM() const { return detectedBPM_; }
    void setDetectedBPM(std::optional<double> bpm);

    std::int64_t barsPerSection() const { return barsPerSection_; }
    void setBarsPerSection(std::int64_t bars);
    // Four beats per bar.
    std::int64_t beatsPerSection() const { return barsPerSection_ * kBeatsPerBar; }

    // The stored looks; every change is persisted at once.
    const LookTable& presets() const { return presets_; }
    void setPresets(LookTable looks);
    void setPreset(int scene, const VisualPreset& look);

    const char* key() const;

    // --- Looks ----------------------------------------------------------------------------------
    // The look currently set in the render parameters; stores nothing.
    VisualPreset preset(const RenderState& render) const;
    // Stores the render parameters' look as the look of their scene, unless it is already stored.
    void save(const RenderState& render);
    // Writes the stored look of the render parameters' scene, or its default look, into them.
    void apply(RenderState& render) const;
    // Writes `look` into the render parameters; stores nothing.
    void apply(const VisualPreset& look, RenderState& render) const;
    // Writes each given value, clamped to its range, into every available visualizer's look and
    // into the live one, with one persist. A non-finite value, or no value at all, does nothing.
    void applyCommonSettings(const CommonSettings& settings, RenderState& render);

    // Re-keys stored looks to today's scene indices: retired visualizers' looks are dropped; an
    // unresolvable visualizer gives the library's message, two looks landing on one visualizer
    // the corrupt-file message.
    static Expected<LookTable, StudioError> migratedPresets(
        const LookTable& looks, const std::optional<IdentityTable>& identities,
        const PresetCatalogue& catalogue);

    // --- Timeline -------------------------------------------------------------------------------
    // Builds one section between each pair of consecutive boundaries of a section plan, reusing
    // an old section's scene when its start matches within kStartTolerance, else cycling the
    // visualizer order; takes the plan's tempo.
    void makeTimeline(const SongSegmentation& plan, RenderState& render);
    // A section's length in bars: its explicit count, else derived from the tempo (at least 1; a
    // length that cannot be counted gives kMaxBars + 1, which the bar operations refuse).
    std::int64_t barCount(const StudioSegment& segment) const;
    // Re-cuts one section (`index`) or every section (none) to `bars` bars on the 4-beat grid;
    // later sections are laid out again after it. False, with nothing changed, when refused.
    bool setBars(std::int64_t bars, std::optional<int> index, const SongSegmentation& grid,
                 RenderState& render);
    // Re-cuts every section to bar counts from `chooseLength` (uniform 1...8 by default).
    bool randomizeBars(const SongSegmentation& grid, RenderState& render,
                       const LengthChooser& chooseLength = {});
    // Selects the section under the playhead and switches to its visualizer. Called on every
    // audio tick: a binary search, and look work only when the visualizer changes.
    void follow(double time, RenderState& render);
    // Makes `scene` the live visualizer, and the selected section's in Studio mode.
    void selectScene(int scene, RenderState& render);
    // Gives one section an eligible visualizer.
    void assignScene(int scene, int index, RenderState& render);
    // Gives the section under a finite time the live visualizer and selects it.
    std::optional<int> assignAtPlayhead(double time, RenderState& render);
    // A random visualizer for every section, favorites first; false when there are not enough.
    bool randomizeTimeline(RenderState& render);
    void randomizeSegment(int index, RenderState& render);
    // A random look for one section's visualizer.
    void randomizeVisuals(int index, RenderState& render);
    // A random look for the live visualizer.
    void randomize(RenderState& render);
    // A random visualizer for the selected section, or for the canvas outside Studio mode.
    void randomizeScene(RenderState& render);
    // The default look for the live visualizer.
    void reset(RenderState& render);
    void requestVisualizerReveal();

    // --- Projects -------------------------------------------------------------------------------
    // Stores the live look, then builds the project to save: the live scene and look, the
    // timeline (even when empty), the mode, the looks, bars per section and the identities of
    // every scene index the project mentions.
    RavellineProject projectForSaving(RenderState& render, const ProjectSources& sources);
    // Takes over an opened project that passed every rule: its looks when it has any, its
    // timeline (none: empty), mode, scene and appearance, bars per section (none: 4) and section
    // 0 selected; then the tempo of the section plan `planFor` gives for the new beats per section,
    // and follows `playbackTime`.
    using PlanFor = std::function<std::optional<SongSegmentation>(std::int64_t beatsPerSection)>;
    void openProject(const RavellineProject& project, RenderState& render, const PlanFor& planFor,
                     double playbackTime);

Q_SIGNALS:
    void isStudioChanged(bool on);
    void visualizerRevealRequestChanged(int request);
    void segmentsChanged();
    void selectedSegmentChanged(int index);
    void detectedBPMChanged();
    void barsPerSectionChanged(qint64 bars);
    void presetsChanged();

private:
    void load();
    void persist();
    void storeFreshLook(int scene);
    void commitLayout(std::vector<StudioSegment> laidOut, const SongSegmentation& grid,
                      RenderState& render);
    int randomPick(const std::vector<int>& candidates);
    void raiseRevealRequest();

    SettingsStore& defaults_;
    ProjectMPresets& library_;
    RandomSource* random_;
    std::unique_ptr<SystemRandomSource> ownRandom_;

    bool isStudio_ = false;
    int visualizerRevealRequest_ = 0;
    std::vector<StudioSegment> segments_;
    int selectedSegment_ = 0;
    std::optional<double> detectedBPM_;
    std::int64_t barsPerSection_ = kDefaultBarsPerSection;
    LookTable presets_;
};

}  // namespace tess
