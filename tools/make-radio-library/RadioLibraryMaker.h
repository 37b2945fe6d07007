#pragma once

#include "platform/Expected.h"
#include "radiolibrary/RadioCatalog.h"
#include "radiolibrary/RadioStationDirectory.h"

#include <filesystem>
#include <string>
#include <vector>

namespace tess {

// Writes "catalog.json" and "stations.json" for a folder of audio files, so that any static web
// server (or the folder itself) offers it as a radio library: every audio file in the folder and
// its subfolders becomes a track with its size, SHA-256 and length, referenced relative to the
// catalogue; the directory lists one station, "all-music", with that catalogue.
class RadioLibraryMaker {
public:
    struct Options {
        std::string title;  // the catalogue's title; the folder's name when empty
        std::string genre = "Radio";
        std::string stationTitle = "All music";
        std::string stationDescription = "Every song of this library";
    };

    struct Made {
        RadioCatalog catalog;
        RadioStationDirectory directory;
        // Audio files that were left out (not readable as audio, too long, too large).
        std::vector<std::filesystem::path> skipped;
    };

    // Track ids are derived from the files' paths inside the folder, so a library made again
    // keeps them. Fails without writing when no file qualifies or a document cannot be written.
    static Expected<Made, std::string> make(const std::filesystem::path& folder,
                                            const Options& options);
};

}  // namespace tess
