/*
 * Builds a throwaway on-disk radio library for soak tests. For each of two stations it writes a
 * run of WAV songs of random length into the station's folder and turns that folder into a library
 * with RadioLibraryMaker. It then writes a stations.json at the root that names both stations'
 * catalogues. Each song is a click track with a sine tone added on top. A running seed varies both
 * the click period and the pitch from song to song.
 */
#include "SoakLibrary.h"

#include "AudioTestSupport.h"
#include "RadioLibraryMaker.h"
#include "RadioTestSupport.h"

#include "platform/JsonWriter.h"
#include "radiolibrary/RadioCatalog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>

namespace tess::testing {
namespace {

namespace fs = std::filesystem;

void writeBeatSong(const fs::path& path, double seconds, int seed) {
    fs::create_directories(path.parent_path());
    // The seed picks one of four click periods. Seed 1 gives 0.45 s, 2 gives 0.5 s, 3 gives 0.55 s
    // and 4 gives 0.4 s, so the tempo repeats every four songs.
    const double period = 0.4 + 0.05 * (seed % 4);
    Signal song = clickTrack(44100, 2, seconds, period);
    // The pitch rises 30 Hz per seed, so seed 1 gives 250 Hz and seed 10 gives 520 Hz.
    const double pitch = 220.0 + 30.0 * seed;
    for (std::int64_t frame = 0; frame < song.frames(); ++frame) {
        const double t = static_cast<double>(frame) / song.sampleRate;
        const auto tone = static_cast<float>(0.1 * std::sin(2 * M_PI * pitch * t));
        for (int channel = 0; channel < song.channels; ++channel) {
            // Samples are interleaved, so channel c of frame f sits at f * channels + c. The same
            // tone, at amplitude 0.1, is added to every channel on top of the clicks.
            song.samples[static_cast<std::size_t>(frame * song.channels + channel)] += tone;
        }
    }
    writeWav(path, song, WavFormat::Int16);
}

}  // namespace

std::optional<fs::path> makeSoakLibrary(std::mt19937& random, SoakSongs songs) {
    const fs::path folder = freshFolder();
    RadioStationDirectory directory;
    // The seed runs across both stations and is incremented before use. The first song gets 1, and
    // south's songs continue from where north's stopped.
    int seed = 0;
    for (const char* station : {"north", "south"}) {
        std::uniform_real_distribution<double> length(songs.shortest, songs.longest);
        for (int i = 0; i < songs.perStation; ++i) {
            writeBeatSong(folder / station / ("song " + std::to_string(i) + ".wav"), length(random),
                          ++seed);
        }
        // Each station folder becomes a library before the next station's songs are written. If
        // one fails, the maker's error is recorded as a test failure and the whole library is
        // given up.
        const auto made = RadioLibraryMaker::make(folder / station, {});
        if (!made) {
            ADD_FAILURE() << made.error();
            return std::nullopt;
        }
        // The catalogue is named by a path relative to the root folder, for example
        // "north/catalog.json".
        directory.stations.push_back(
            RadioStation{station, station, "Short songs", std::string(station) + "/catalog.json"});
    }
    const auto text = JsonWriter::write(directory.toJson(), JsonWriter::Style::pretty).text;
    if (!text) {
        ADD_FAILURE() << "the station directory could not be written";
        return std::nullopt;
    }
    std::ofstream(folder / "stations.json") << *text;
    return folder;
}

}  // namespace tess::testing
