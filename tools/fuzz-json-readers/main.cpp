// Throws generated damaged documents at every reader of outside JSON and reports what failed.
// Usage: fuzz-json-readers [--seconds N] [--seed S] [--folder DIR]
#include <QCoreApplication>

#include <unistd.h>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>

#include "DocumentMutator.h"
#include "ReaderTargets.h"
#include "studio/RavellineProject.h"

namespace {

using json = nlohmann::json;
using tess::fuzz::ReaderTargets;
using Kind = ReaderTargets::Kind;

// A full set of appearance values, shared by the backup's first favorite and both entries of the
// looks map, so these kinds start from the same valid shape.
json look() {
    return {{"speed", 1},
            {"brightness", 1},
            {"particleSize", 1},
            {"palette", 2},
            {"fog", 0.5},
            {"rotation", 0},
            {"zoom", 1},
            {"motionBlur", 0},
            {"strobeEnabled", false},
            {"strobeSensitivity", 1},
            {"strobeStrength", 1},
            {"chaos", 0.5},
            {"liquidDetail", 0.6},
            {"zoomSpeed", 1.5},
            {"haloCount", 6}};
}

// A well-formed document of each kind, the starting point of every damaged one.
json seedOf(Kind kind) {
    // Used only by the catalogue and imports seeds. It is the first array element and carries
    // every field, while the second entry has only four fields and an empty category, so damage
    // starts from both a full and a sparse entry.
    const json preset = {{"id", "a"},
                         {"path", "Set/a.milk"},
                         {"title", "A"},
                         {"category", "Glow/Soft"},
                         {"originalTitle", "a"},
                         {"icon", "star"}};
    switch (kind) {
        // Plain values of several types next to tagged objects ("bytes", "double") and a nested
        // mix of arrays, objects and null. This lets damage reach each way the settings reader
        // decodes a value.
        case Kind::settings:
            return {{"Tessaluvine.bool", true},
                    {"Tessaluvine.int", 3},
                    {"Tessaluvine.double", 0.5},
                    {"Tessaluvine.text", "x"},
                    {"Tessaluvine.list", {"a", "b"}},
                    {"Tessaluvine.bytes", {{"bytes", "AAE="}}},
                    {"Tessaluvine.nan", {{"double", "nan"}}},
                    {"Other.dict", {{"nested", {1, {{"x", nullptr}}}}}}};
        case Kind::catalogue:
        case Kind::imports:
            return json::array(
                {preset, {{"id", "b"}, {"path", "b.milk"}, {"title", "B"}, {"category", ""}}});
        case Kind::naming:
            return {{"icons", {"sparkles", "star"}}};
        case Kind::legacy:
            return json::array({"a", "b"});
        case Kind::retired:
            return json::array({{{"id", "c"}}});
        case Kind::backup:
            return {{"format", "Tessaluvine Favorites"},
                    {"version", 2},
                    {"savedAt", "2025-03-14T09:26:53Z"},
                    {"favorites", json::array({{{"id", "a"}, {"name", "A"}, {"appearance", look()}},
                                               {{"id", "native:3"}}})}};
        case Kind::looks:
            return {{"a", look()}, {"native:3", look()}};
        case Kind::pool:
            return {{"enabled", true},
                    {"collection", ""},
                    {"category", "Glow"},
                    {"favoritesOnly", false}};
        case Kind::group:
            return {{"category", {{"_0", "Glow"}}}};
        // Built through the project's own encoder, so the seed is exactly what the encoder writes;
        // `.value()` takes that result as given.
        case Kind::project: {
            tess::RavellineProject project;
            project.soundtrack = "file:///music/song.mp3";
            project.aspect = "16:9";
            project.resolution = 1080;
            project.fps = 30;
            project.barsPerSection = 4;
            project.loopPlayback = true;
            return json::parse(project.encoded().value());
        }
        case Kind::radioCatalogue: {
            const json track = {{"id", "0000000A-ABCD-4EF0-8123-0123456789AB"},
                                {"title", "Song"},
                                {"genre", "Pop"},
                                {"duration", 180.5},
                                {"audio", "songs/a.m4a"},
                                {"sha256", std::string(64, 'a')},
                                {"byteCount", 1000}};
            return {{"version", 1}, {"title", "Library"}, {"tracks", json::array({track})}};
        }
        case Kind::radioDirectory:
            return {{"version", 1},
                    {"stations", json::array({{{"id", "station-1"},
                                               {"title", "Station"},
                                               {"description", "Songs"},
                                               {"catalog", "catalog-1.json"}}})}};
    }
    // The kind comes from a value modulo kKindCount (13), and each of the 13 kinds has a case
    // above, so main never reaches this null.
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // The readers say what they refused; thousands of times over it is only noise here.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    double seconds = 60;
    // Taken from the clock when --seed is absent, so runs differ. It is printed at the end so a
    // failing run can be repeated.
    std::uint64_t seed =
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    // The process id in the name keeps two runs started together from sharing files.
    std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                   ("fuzz-json-readers-" + std::to_string(::getpid()));
    // Options are read in pairs. Because of `i + 1 < argc`, a last option without a value is
    // ignored: with just "--seconds", argc is 2 and the loop never runs. An unknown option prints
    // the usage and exits with 2.
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--seconds") == 0) {
            // atof gives 0 for text it cannot read, which makes the deadline now, so no documents
            // are fed.
            seconds = std::atof(argv[i + 1]);
        } else if (std::strcmp(argv[i], "--seed") == 0) {
            seed = std::strtoull(argv[i + 1], nullptr, 10);
        } else if (std::strcmp(argv[i], "--folder") == 0) {
            folder = argv[i + 1];
        } else {
            std::cerr << "usage: fuzz-json-readers [--seconds N] [--seed S] [--folder DIR]\n";
            return 2;
        }
    }
    // Clears what an earlier run with the same folder left, so the readers start from nothing.
    std::filesystem::remove_all(folder);
    tess::fuzz::DocumentMutator mutator(seed);
    ReaderTargets targets(folder);
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    std::size_t documents = 0;
    while (std::chrono::steady_clock::now() < end) {
        // Drawn from the mutator's generator, so the order of kinds follows the seed; the modulo
        // maps it onto the 13 kinds.
        const auto kind = static_cast<Kind>(mutator.random()() % ReaderTargets::kKindCount);
        // Each document is damaged from a fresh seed, so damage never builds up from one document
        // to the next.
        targets.feed(kind, mutator.mutate(seedOf(kind)));
        ++documents;
    }
    std::cout << documents << " documents, seed " << seed << ", " << targets.failures()
              << " failures\n";
    // On any failure the folder is kept, so the files the readers wrote can be looked at.
    if (targets.failures() == 0) {
        std::filesystem::remove_all(folder);
    }
    // 0 when every check held and 1 otherwise; 2 is used only for bad usage above.
    return targets.failures() == 0 ? 0 : 1;
}
