// Following the playhead on a 2-hour song cut into 2,000 sections, per 1/60 s audio tick (target
// under 5 µs; the reference is a linear scan of the sections, which following must not do), and
// encoding and decoding a project of 2,000 sections and 500 looks against nlohmann parsing the same
// bytes alone (target at most 2x). Each result is printed beside its reference from the same run.

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <QCoreApplication>

#include <cstdio>
#include <filesystem>
#include <memory>

#include "RatioReporter.h"
#include "library/ProjectMPresets.h"
#include "platform/SettingsStore.h"
#include "studio/RavellineProject.h"
#include "studio/StudioStore.h"
#include "visuals/NativeEffects.h"
#include "visuals/RenderState.h"

namespace {

namespace fs = std::filesystem;
using namespace tess;

// A 7200 s song over 2,000 sections gives 3.6 s per section, which is 216 ticks of 1/60 s each.
constexpr double kSongSeconds = 2 * 60 * 60;
constexpr std::size_t kSections = 2000;
constexpr std::size_t kLooks = 500;
constexpr double kTick = 1.0 / 60.0;

// Builds equal, back-to-back sections that cycle through the native timeline order. For example,
// section 1 runs from 3.6 s to 7.2 s and uses order[1 % order.size()].
std::vector<StudioSegment> timeline() {
    const auto order = NativeEffects::timelineOrder();
    const double length = kSongSeconds / kSections;
    std::vector<StudioSegment> segments;
    for (std::size_t i = 0; i < kSections; ++i) {
        segments.push_back(
            {double(i) * length, double(i + 1) * length, order[i % order.size()], 4});
    }
    return segments;
}

// The application's library over the bundled catalogue, with its settings in memory.
struct Studio {
    // Members are built in declaration order. The store is declared after settings, library and
    // random, so it is destroyed before the objects it was given.
    Studio() : settings(SettingsStore::inMemory()) {
        ProjectMPresets::Options options;
        options.defaults = settings.get();
        // Imported presets go under the system temp folder, so the benchmark writes nothing into a
        // user profile.
        options.importedRoot = fs::temp_directory_path() / "tess-studio-bench-imports";
        library = std::make_unique<ProjectMPresets>(options);
        store = std::make_unique<StudioStore>(*settings, *library, &random);
        store->setSegments(timeline());
        store->setStudio(true);
    }

    std::unique_ptr<SettingsStore> settings;
    std::unique_ptr<ProjectMPresets> library;
    SystemRandomSource random{1};
    std::unique_ptr<StudioStore> store;
    RenderState render;
};

// The reference cost. Every tick compares all 2,000 starts and keeps the last section whose start
// is at or before the playhead. Because starts ascend, that is the section holding the playhead.
void linearScanTick(benchmark::State& state) {
    const auto segments = timeline();
    double time = 0;
    for (auto _ : state) {
        std::size_t found = 0;
        for (std::size_t i = 0; i < segments.size(); ++i) {
            if (segments[i].start <= time) {
                found = i;
            }
        }
        benchmark::DoNotOptimize(found);
        // The playhead advances one tick and restarts at 0 before it would reach the song's end.
        // Long runs therefore replay the song: 432,000 ticks per pass.
        time = time + kTick < kSongSeconds ? time + kTick : 0;
    }
}
BENCHMARK(linearScanTick)->Unit(benchmark::kMicrosecond);

// Every tick of a play-through, the visualizer switches included (one every 216 ticks).
void followTick(benchmark::State& state) {
    Studio studio;
    double time = 0;
    for (auto _ : state) {
        // Each tick passes the same RenderState, so the store's changes build on those of earlier
        // ticks.
        studio.store->follow(time, studio.render);
        time = time + kTick < kSongSeconds ? time + kTick : 0;
    }
    state.counters["switches"] = studio.store->visualizerRevealRequest();
}
BENCHMARK(followTick)->Unit(benchmark::kMicrosecond);

// Uses a fixed seed, so the looks are the same on every run. The first order.size() looks are
// keyed by the timeline's scenes. The rest are keyed from NativeEffects::count + i upward, up to
// 500 entries.
RavellineProject bigProject() {
    RavellineProject project;
    project.soundtrack = "file:///music/long.flac";
    project.scene = NativeEffects::defaultScene;
    project.aspect = "16:9 \u00B7 Wide";
    project.resolution = 1080;
    project.fps = 30;
    project.timeline = timeline();
    project.studioEnabled = true;
    SystemRandomSource random(3);
    LookTable looks;
    IdentityTable identities;
    const auto order = NativeEffects::timelineOrder();
    for (std::size_t i = 0; i < kLooks; ++i) {
        const int scene = i < order.size() ? order[i] : NativeEffects::count + int(i);
        looks[scene] = VisualPreset::randomized(false, random);
        identities[scene] = "native:" + std::to_string(scene);
    }
    project.visualPresets = looks;
    project.barsPerSection = 4;
    project.effectIdentities = identities;
    project.loopPlayback = true;
    return project;
}

// Encoded once on first call and kept in a static. Parsing and decoding then read identical bytes,
// and the encoding cost stays outside their timed loops.
const std::string& bigDocument() {
    static const std::string text = *bigProject().encoded();
    return text;
}

void parseOnly(benchmark::State& state) {
    for (auto _ : state) {
        auto document = nlohmann::json::parse(bigDocument());
        benchmark::DoNotOptimize(document);
    }
    // Reports the document size so the millisecond figures can be read against it.
    state.counters["bytes"] = double(bigDocument().size());
}
BENCHMARK(parseOnly)->Unit(benchmark::kMillisecond);

void decodeProject(benchmark::State& state) {
    for (auto _ : state) {
        auto project = RavellineProject::decode(bigDocument());
        benchmark::DoNotOptimize(project);
    }
}
BENCHMARK(decodeProject)->Unit(benchmark::kMillisecond);

void encodeProject(benchmark::State& state) {
    // The project is built before the loop, so only encoded() is timed.
    const RavellineProject project = bigProject();
    for (auto _ : state) {
        auto text = project.encoded();
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(encodeProject)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // The Qt application object is created before any benchmark and lives until main returns.
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Each entry prints a result as a multiple of its reference from this run. Decoding and
    // encoding share the parseOnly reference.
    tess::bench::RatioReporter reporter({
        {"followTick", "linearScanTick", "per tick, target under 5 us"},
        {"decodeProject", "parseOnly", "target at most 2x"},
        {"encodeProject", "parseOnly", "target at most 2x"},
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
