// Two figures of Radio's song preparation over a local library of 20 songs, each beside a
// reference of the same run:
// - skipping through all 20 songs, against analysing each song once (CPU seconds and the peak
//   memory added; target: at most 1.3x, because a preparation that is overtaken stops its
//   decoding and analysis): once skipping as fast as "next" can be pressed, once skipping each
//   song as soon as it plays (its successor is then being prepared ahead and is overtaken);
// - the time from "next" to the next song playing when it was prepared ahead (target: < 100 ms).

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <cstdio>
#include <fstream>
#include <string>

#include "ProcessUsage.h"
#include "RadioLibraryMaker.h"
#include "RadioTestSupport.h"
#include "RatioReporter.h"
#include "audio/AudioController.h"
#include "audio/NullAudioOutput.h"
#include "library/ProjectMPresets.h"
#include "platform/MainLoop.h"
#include "platform/SettingsStore.h"
#include "radio/RadioAudio.h"
#include "radio/RadioController.h"
#include "radio/RadioSongSource.h"
#include "radio/SongPreparer.h"

namespace {

namespace fs = std::filesystem;
using namespace tess;

constexpr int kSongs = 20;
constexpr double kSongSeconds = 45;

fs::path benchFolder() {
    static const fs::path folder = [] {
        const fs::path path = fs::temp_directory_path() / "tess-radio-bench";
        fs::remove_all(path);
        fs::create_directories(path / "library");
        for (int i = 0; i < kSongs; ++i) {
            testing::writeSong(path / "library" / ("song" + std::to_string(i) + ".wav"),
                               kSongSeconds, i);
        }
        if (!RadioLibraryMaker::make(path / "library", {})) {
            std::fprintf(stderr, "the library could not be made\n");
        }
        return path;
    }();
    return folder;
}

// CPU seconds and peak memory added by one run of `work`.
struct Cost {
    double cpu = 0;
    std::int64_t peak = 0;
};

template <class Work>
Cost measure(Work work) {
    std::ofstream("/proc/self/clear_refs") << "5";
    const std::int64_t before = tess::bench::procStatusBytes("VmRSS:");
    const double start = tess::bench::cpuSeconds();
    work();
    return {tess::bench::cpuSeconds() - start, tess::bench::procStatusBytes("VmHWM:") - before};
}

void report(benchmark::State& state, const Cost& cost) {
    state.counters["cpu_s"] = cost.cpu;
    state.counters["peak_extra_MB"] = static_cast<double>(cost.peak) / 1e6;
}

void analyseOnceReference(benchmark::State& state) {
    const fs::path library = benchFolder() / "library";
    Cost cost;
    for (auto _ : state) {
        cost = measure([&] {
            for (int i = 0; i < kSongs; ++i) {
                const auto prepared =
                    PreparedSoundtrack::open(library / ("song" + std::to_string(i) + ".wav"));
                benchmark::DoNotOptimize(prepared);
            }
        });
    }
    report(state, cost);
}
BENCHMARK(analyseOnceReference)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// A controller over the bench library with real parts and a silent output.
struct Radio {
    std::unique_ptr<SettingsStore> store = SettingsStore::inMemory();
    ProjectMPresets presets{[this] {
        ProjectMPresets::Options options;
        options.defaults = store.get();
        options.importedRoot = benchFolder() / "imported";
        return options;
    }()};
    RadioLibrary library{testing::libraryOptions(benchFolder() / "cache")};
    RadioLibrarySource source{library};
    ThreadPoolSongPreparer preparer{MainLoop::qt()};
    AudioController audio{MainLoop::qt(), std::make_unique<NullAudioOutput>()};
    RadioController radio{RadioController::Parts{.defaults = *store,
                                                 .library = source,
                                                 .presets = presets,
                                                 .preparer = preparer,
                                                 .loop = MainLoop::qt(),
                                                 .infoCatalogURL = std::nullopt,
                                                 .personalRoot = benchFolder() / "personal",
                                                 .random = nullptr}};

    Radio() {
        radio.attach(std::make_unique<AudioControllerRadioAudio>(audio));
        radio.loadCatalog(testing::fileUrl(benchFolder() / "library" / "catalog.json"),
                          std::make_shared<SecurityScopedAccess>(benchFolder() / "library"));
        testing::waitUntil([this] { return !radio.isCatalogLoading(); });
        radio.setShuffle(false);
    }
    bool settled() const { return radio.currentIndex() && !radio.isLoading(); }
};

void skipThroughTwentySongs(benchmark::State& state) {
    const bool waitForEachSong = state.range(0) != 0;
    Cost cost;
    for (auto _ : state) {
        state.PauseTiming();
        Radio r;
        state.ResumeTiming();
        cost = measure([&] {
            r.radio.start(0);
            for (int i = 1; i < kSongs; ++i) {
                if (waitForEachSong) {
                    testing::waitUntil([&] { return r.settled(); }, std::chrono::minutes(5));
                }
                r.radio.next();
                QCoreApplication::processEvents();
            }
            testing::waitUntil([&] { return r.settled(); }, std::chrono::minutes(5));
        });
        if (r.radio.currentIndex() != kSongs - 1) {
            state.SkipWithError(r.radio.status().toStdString().c_str());
        }
    }
    report(state, cost);
}
BENCHMARK(skipThroughTwentySongs)
    ->ArgName("waitForEachSong")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

void nextWhenPrepared(benchmark::State& state) {
    Radio r;
    r.radio.start(0);
    testing::waitUntil([&] { return r.settled(); }, std::chrono::minutes(2));
    for (auto _ : state) {
        state.PauseTiming();
        testing::waitUntil([&] { return r.radio.isNextSongPrepared(); }, std::chrono::minutes(2));
        const auto before = r.radio.currentIndex();
        state.ResumeTiming();
        r.radio.next();
        testing::waitUntil([&] { return r.radio.currentIndex() != before && r.audio.isPlaying(); },
                           std::chrono::minutes(2));
    }
    state.SetLabel("next to playing, prepared ahead; target under 100 ms");
}
BENCHMARK(nextWhenPrepared)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    const std::string once = "analyseOnceReference/iterations:1/real_time";
    const std::string fast = "skipThroughTwentySongs/waitForEachSong:0/iterations:1/real_time";
    const std::string each = "skipThroughTwentySongs/waitForEachSong:1/iterations:1/real_time";
    const std::string fastNote = "skipping as fast as next is pressed, target at most 1.3 x";
    const std::string eachNote = "skipping each song as soon as it plays, target at most 1.3 x";
    tess::bench::RatioReporter reporter({}, {
                                                {fast, once, "cpu_s", fastNote},
                                                {fast, once, "peak_extra_MB", fastNote},
                                                {each, once, "cpu_s", eachNote},
                                                {each, once, "peak_extra_MB", eachNote},
                                            });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    fs::remove_all(benchFolder());
    return 0;
}
