#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tess::gen {

// What the rules read from one .milk file: a few base values and the equation texts.
struct MilkFeatures {
    double zoom = 1.0;
    double rot = 0.0;
    double warp = 0.0;
    double waveAlpha = 1.0;
    double echoAlpha = 0.0;
    int echoOrientation = 0;
    bool waveDots = false;
    double motionVectorAlpha = 0.0;
    int shapesEnabled = 0;
    int shapeInstances = 0;  // instances beyond the first, summed over enabled shapes
    int texturedShapes = 0;
    int wavesEnabled = 0;
    int dottedWaves = 0;
    int spectrumWaves = 0;
    bool hasWarpShader = false;
    bool hasCompShader = false;
    std::string perPixel;    // lower-case, all per-pixel equations
    std::string perFrame;    // lower-case, all per-frame equations
    std::string shaderCode;  // lower-case, warp and comp shader lines
};

MilkFeatures parseMilk(const std::string& content);

// One preset as it goes into catalog.json.
struct CatalogueEntry {
    std::string id;
    std::string path;
    std::string title;
    std::string category;
    std::string originalTitle;
    std::string icon;
};

struct GeneratorInput {
    std::filesystem::path presetsDir;
    std::filesystem::path outputDir;
    std::optional<std::filesystem::path> overridesFile;
};

struct GeneratorReport {
    std::size_t milkFiles = 0;
    std::size_t duplicateNames = 0;
    std::size_t duplicateContents = 0;
    std::size_t failing = 0;
    std::size_t rejected = 0;
    std::size_t retiredNow = 0;
    std::map<std::string, std::size_t> perCategory;
    std::vector<CatalogueEntry> entries;
};

// Small pieces, exposed for checking by hand and for tests.
std::string slug(const std::string& text);
std::string cleanTitle(const std::string& stemAfterAuthor);
std::string normalizedContent(const std::string& content);
std::string classifyByName(const std::string& lowerStem);
std::string classifyByContent(const MilkFeatures& features);
std::string iconFor(const std::string& topCategory, const MilkFeatures& features);
const std::vector<std::string>& rotatingIcons();

// Reads every .milk below input.presetsDir and writes catalog.json, naming.json,
// legacy-identities.json and retired-presets.json into input.outputDir. Throws
// std::runtime_error with a readable message when the input cannot be read.
GeneratorReport generateCatalogue(const GeneratorInput& input);

}  // namespace tess::gen
