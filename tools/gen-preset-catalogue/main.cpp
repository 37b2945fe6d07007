// gen-preset-catalogue: writes the preset catalogue files of resources/ProjectM from a folder of
// MilkDrop presets (Debian's projectm-data). Run it by hand after the preset package changes and
// commit its output; the output is the same for the same input. Run it from the repository's
// root folder so that the default paths apply:
//
//   gen-preset-catalogue [--presets DIR] [--out DIR] [--overrides FILE]
//
// It reads the previous output in --out to keep ids stable and to retire the ids of presets
// that are gone, and leaves out the presets listed in <out>/failing-presets.json.

#include <exception>
#include <iostream>
#include <string>

#include "PresetCatalogueGenerator.h"

int main(int argc, char** argv) {
    tess::gen::GeneratorInput input;
    input.presetsDir = "/usr/share/projectM/presets";
    input.outputDir = "resources/ProjectM";
    input.overridesFile = "tools/gen-preset-catalogue/overrides.json";
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        const std::string value = argv[i + 1];
        if (option == "--presets") {
            input.presetsDir = value;
        } else if (option == "--out") {
            input.outputDir = value;
        } else if (option == "--overrides") {
            input.overridesFile = value;
        } else {
            std::cerr << "unknown option " << option << "\n";
            return 2;
        }
    }
    if (argc % 2 == 0) {
        std::cerr << "usage: gen-preset-catalogue [--presets DIR] [--out DIR] [--overrides FILE]\n";
        return 2;
    }
    try {
        const auto report = tess::gen::generateCatalogue(input);
        std::cout << ".milk files: " << report.milkFiles << "\n"
                  << "duplicate names: " << report.duplicateNames << "\n"
                  << "duplicate contents: " << report.duplicateContents << "\n"
                  << "left out as failing: " << report.failing << "\n"
                  << "rejected (outside the folder or too large): " << report.rejected << "\n"
                  << "newly retired: " << report.retiredNow << "\n"
                  << "catalogue entries: " << report.entries.size() << "\n";
        for (const auto& [category, count] : report.perCategory) {
            std::cout << "  " << category << ": " << count << "\n";
        }
    } catch (const std::exception& error) {
        std::cerr << "gen-preset-catalogue: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
