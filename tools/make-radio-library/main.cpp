// make-radio-library: writes catalog.json and stations.json for a folder of audio files, so the
// folder can be served as a radio library by any static web server.

#include "RadioLibraryMaker.h"

#include <cstdio>
#include <string>
#include <string_view>

namespace {

constexpr const char* kUsage =
    "usage: make-radio-library FOLDER [--title TEXT] [--genre TEXT] [--station-title TEXT]\n"
    "                                  [--station-description TEXT]\n";

}  // namespace

int main(int argc, char** argv) {
    std::string folder;
    tess::RadioLibraryMaker::Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // An option given as the last argument has no value, so it falls through to the later
        // branches and ends as a usage error.
        const bool hasValue = i + 1 < argc;
        if (arg == "--title" && hasValue) {
            options.title = argv[++i];
        } else if (arg == "--genre" && hasValue) {
            options.genre = argv[++i];
        } else if (arg == "--station-title" && hasValue) {
            options.stationTitle = argv[++i];
        } else if (arg == "--station-description" && hasValue) {
            options.stationDescription = argv[++i];
        } else if (folder.empty() && !arg.starts_with("--")) {
            folder = arg;
        } else {
            std::fputs(kUsage, stderr);
            return 2;
        }
    }
    if (folder.empty()) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    // make writes nothing when it fails; its message is printed and the tool exits with 1.
    const auto made = tess::RadioLibraryMaker::make(folder, options);
    if (!made) {
        std::fprintf(stderr, "make-radio-library: %s\n", made.error().c_str());
        return 1;
    }
    // Skipped files are listed on stderr, but they do not make the run fail.
    for (const auto& skipped : made->skipped) {
        std::fprintf(stderr, "skipped %s\n", skipped.c_str());
    }
    std::printf("%zu tracks written to %s/catalog.json and stations.json\n",
                made->catalog.tracks.size(), folder.c_str());
    return 0;
}
