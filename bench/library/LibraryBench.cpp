// Building the shared visualizer library from the full catalogue (target: under 50 ms) and
// filtering the full list by a typed search text and a category (target: under 5 ms), each
// printed beside a reference measured in the same run: parsing catalog.json alone, and a plain
// substring scan over the scene names.

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "RatioReporter.h"
#include "library/ProjectMPresets.h"
#include "platform/SettingsStore.h"

namespace {

namespace fs = std::filesystem;
using tess::ProjectMPresets;

fs::path importedRoot() {
    static const fs::path root = fs::temp_directory_path() / "tess-library-bench-imports";
    return root;
}

ProjectMPresets::Options options(tess::SettingsStore& store) {
    ProjectMPresets::Options options;
    options.defaults = &store;
    options.importedRoot = importedRoot();
    return options;
}

void parseCatalogueOnly(benchmark::State& state) {
    const fs::path file = tess::PresetCatalogue::defaultBundledRoot() / "catalog.json";
    for (auto _ : state) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        auto document = nlohmann::json::parse(text.str(), nullptr, false);
        benchmark::DoNotOptimize(document);
    }
}
BENCHMARK(parseCatalogueOnly)->Unit(benchmark::kMillisecond);

void buildLibrary(benchmark::State& state) {
    for (auto _ : state) {
        auto store = tess::SettingsStore::inMemory();
        ProjectMPresets library(options(*store));
        benchmark::DoNotOptimize(library.catalogue().sceneNames().size());
    }
}
BENCHMARK(buildLibrary)->Unit(benchmark::kMillisecond);

// The browser refilters on every key stroke: "t", "tu", … with a category chosen.
const char* const kTyped[] = {"w", "wa", "wav", "wave", "waves"};

void scanNamesOnly(benchmark::State& state) {
    auto store = tess::SettingsStore::inMemory();
    const ProjectMPresets library(options(*store));
    for (auto _ : state) {
        for (const char* query : kTyped) {
            std::vector<int> found;
            const auto& names = library.catalogue().sceneNames();
            for (std::size_t i = 0; i < names.size(); ++i) {
                if (names[i].find(query) != std::string::npos) {
                    found.push_back(static_cast<int>(i));
                }
            }
            benchmark::DoNotOptimize(found);
        }
    }
    state.counters["queries"] = std::size(kTyped);
}
BENCHMARK(scanNamesOnly)->Unit(benchmark::kMillisecond);

void filterTypedQuery(benchmark::State& state) {
    auto store = tess::SettingsStore::inMemory();
    const ProjectMPresets library(options(*store));
    const std::string category = state.range(0) ? "Liquid & flow" : "";
    for (auto _ : state) {
        for (const char* query : kTyped) {
            auto found = library.filteredScenes(query, "", category);
            benchmark::DoNotOptimize(found);
        }
    }
    state.counters["queries"] = std::size(kTyped);
    state.counters["scenes"] = static_cast<double>(library.catalogue().sceneNames().size());
}
BENCHMARK(filterTypedQuery)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    tess::bench::RatioReporter reporter({
        {"buildLibrary", "parseCatalogOnly", "target under 50 ms"},
        {"filterTypedQuery/0", "scanNamesOnly", "per 5 key strokes, target under 5 ms each"},
        {"filterTypedQuery/1", "scanNamesOnly", "per 5 key strokes, target under 5 ms each"},
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
