#pragma once

#include <filesystem>
#include <optional>
#include <random>

namespace tess::testing {

// Two stations ("north" and "south"), each a folder of short songs of clicks on the beat with a
// tone between them, so the analysis finds a tempo and Radio changes visualizers on bars; under
// one "stations.json". Lengths are drawn between `shortest` and `longest` seconds. The folder, or
// nothing (with a test failure added) when a document could not be made.
struct SoakSongs {
    int perStation = 5;
    double shortest = 2.5;
    double longest = 7.0;
};
std::optional<std::filesystem::path> makeSoakLibrary(std::mt19937& random, SoakSongs songs);

}  // namespace tess::testing
