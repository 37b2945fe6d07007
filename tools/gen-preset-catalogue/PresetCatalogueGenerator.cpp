/*
 * Builds a catalogue of MilkDrop-style .milk presets from a folder tree and writes it as JSON
 * files into an output folder. generateCatalogue runs a fixed pipeline: it reads overrides and the
 * failing list, collects and sorts the files by folder priority, and drops failing files and
 * duplicate names or contents. It then parses each file's author, title and visual features,
 * merges author spellings and picks a top category. Ids and titles are handed out in name order,
 * and the sorted catalogue is written with its retired ids. The previous run's catalog.json and
 * retired-presets.json are read back, so ids and retirements stay stable across runs.
 */
#include "PresetCatalogueGenerator.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

namespace tess::gen {

namespace fs = std::filesystem;
using ordered_json = nlohmann::ordered_json;

namespace {

// 1 << 20 is 1,048,576 bytes; larger files are counted as rejected in collect and never read.
constexpr std::uintmax_t kMaxPresetBytes = 1 << 20;
// A (category, author) pair needs at least three presets before makeEntries gives the author a
// folder of their own.
constexpr std::size_t kMinAuthorFolder = 3;
// Prefix of every freshly made id, as in "milk:" plus the slug of the file stem.
const char* const kIdPrefix = "milk:";

// Where several folders hold a preset of the same name, the newer MilkDrop release wins.
const std::vector<std::string> kFolderPriority = {
    "presets_milkdrop_200", "presets_milkdrop_104",
    "presets_milkdrop",     "presets_projectM",
    "presets_stock",        "presets_bltc201",
    "presets_tryptonaut",   "presets_mischa_collection",
    "presets_yin",          "presets_eyetune"};

// Converts through unsigned char so bytes above 127 do not reach std::tolower as negative values;
// which letters change depends on the C locale.
std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Strips spaces, tabs, CR and LF at both ends, so " ab \r" becomes "ab"; an empty or all-blank
// string gives an empty result.
std::string trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// Binary mode keeps CR bytes as they are; trim and normalizedContent remove them later where it
// matters.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + path.string());
    }
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Writes to "<path>.tmp" first and renames it over the target, so a failed write leaves the
// previous file untouched. The inner block closes the stream before the rename; fs::rename throws
// on failure.
void writeFile(const fs::path& path, const std::string& text) {
    const fs::path temporary = path.string() + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) {
            throw std::runtime_error("cannot write " + temporary.string());
        }
        out << text;
        if (!out.flush()) {
            throw std::runtime_error("cannot write " + temporary.string());
        }
    }
    fs::rename(temporary, path);
}

std::string dumpJson(const ordered_json& value) {
    // Two-space indent, non-ASCII left unescaped, and invalid UTF-8 replaced instead of making
    // dump throw; a trailing newline ends the file.
    return value.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

// A missing path, a directory or a stat error gives nullopt, while a present file with malformed
// JSON throws from nlohmann::json::parse.
std::optional<nlohmann::json> readJsonIfPresent(const fs::path& path) {
    std::error_code error;
    if (!fs::is_regular_file(path, error)) {
        return std::nullopt;
    }
    return nlohmann::json::parse(readFile(path));
}

// Returns the index in kFolderPriority; a folder not listed gets the list size (10), so it sorts
// after all listed ones. The folder is the full relative parent path, so a nested
// "presets_stock/sub" is unlisted too.
int folderRank(const std::string& folder) {
    const auto found = std::find(kFolderPriority.begin(), kFolderPriority.end(), folder);
    return static_cast<int>(found - kFolderPriority.begin());
}

double number(const std::string& text) {
    // strtod takes the leading number and ignores the rest: "1.5abc" gives 1.5, and text with no
    // number gives 0.0.
    return std::strtod(text.c_str(), nullptr);
}

bool startsWith(const std::string& text, const std::string& prefix) {
    return text.rfind(prefix, 0) == 0;
}

// A keyword matches at the start of a word, so "ring" finds "Rings" but not "String".
bool hasWordPrefix(const std::string& lowerText, const std::string& keyword) {
    // Tries every occurrence, stepping one past the last hit. For "string rings" and "ring", the
    // hit at 2 follows 't' and is skipped, and the hit at 7 follows a space and matches. The
    // keyword must already be lower-case.
    for (std::size_t at = lowerText.find(keyword); at != std::string::npos;
         at = lowerText.find(keyword, at + 1)) {
        if (at == 0 || !std::isalnum(static_cast<unsigned char>(lowerText[at - 1]))) {
            return true;
        }
    }
    return false;
}

// One .milk file accepted by collect; its content is kept only until readPresets has parsed it.
struct Candidate {
    std::string folder;
    std::string fileName;
    std::string path;  // folder/fileName, relative to the presets folder
    // The iterator's path below the canonical root, not resolved through symlinks; isFailing
    // matches against it.
    fs::path absolute;
    std::string content;
};

// A candidate after parsing; author and titlePart come from splitAuthor on the stem, and top stays
// empty until classify fills it.
struct NamedPreset {
    Candidate file;
    std::string stem;
    std::string author;
    std::string titlePart;
    MilkFeatures features;
    std::string top;
};

// Splits at the first " - " only, and keeps the first name of a joint credit. "Geiss + Rovastar -
// Bright Star" gives "Geiss" and "Bright Star". A stem with no " - " gives an empty author and the
// whole stem as title.
std::pair<std::string, std::string> splitAuthor(const std::string& stem) {
    const auto separator = stem.find(" - ");
    if (separator == std::string::npos) {
        return {"", stem};
    }
    std::string authors = stem.substr(0, separator);
    const auto joiner = authors.find_first_of("+&,");
    if (joiner != std::string::npos) {
        authors = authors.substr(0, joiner);
    }
    return {trim(authors), stem.substr(separator + 3)};
}

struct Overrides {
    std::map<std::string, std::string> authors;  // lower-case spelling -> canonical
    // Keyed by the exact, case-sensitive file stem, author part included; the value becomes the
    // top category as written.
    std::map<std::string, std::string> categories;
};

// No configured file gives empty overrides, while a configured but missing file throws. Absent
// "authors" or "categories" keys count as empty objects; non-string values throw from get.
Overrides readOverrides(const std::optional<fs::path>& file) {
    Overrides overrides;
    if (!file) {
        return overrides;
    }
    const auto json = readJsonIfPresent(*file);
    if (!json) {
        throw std::runtime_error("missing overrides file " + file->string());
    }
    const auto authors = json->value("authors", nlohmann::json::object());
    for (const auto& [spelling, canonical] : authors.items()) {
        // The key is lower-cased because canonicalizeAuthors looks it up with lower(author), so
        // any spelling of the alias matches.
        overrides.authors[lower(spelling)] = canonical.get<std::string>();
    }
    const auto categories = json->value("categories", nlohmann::json::object());
    for (const auto& [stem, top] : categories.items()) {
        overrides.categories[stem] = top.get<std::string>();
    }
    return overrides;
}

// A missing file or non-array JSON gives an empty set. String items are taken as they are; object
// items add their "id" and "path" strings when present; other items are ignored. Paths and ids
// land in one set, checked as paths in readPresets and as ids in settleEntries.
std::set<std::string> readFailing(const fs::path& outputDir) {
    std::set<std::string> failing;
    const auto json = readJsonIfPresent(outputDir / "failing-presets.json");
    if (!json || !json->is_array()) {
        return failing;
    }
    for (const auto& item : *json) {
        if (item.is_string()) {
            failing.insert(item.get<std::string>());
        } else if (item.is_object()) {
            for (const char* key : {"id", "path"}) {
                if (item.contains(key) && item[key].is_string()) {
                    failing.insert(item[key].get<std::string>());
                }
            }
        }
    }
    return failing;
}

bool isFailing(const std::set<std::string>& failing, const Candidate& file, const fs::path& root) {
    // A path counts as failing in any of four spellings: relative, joined to the canonical root,
    // the iterator's absolute path, or prefixed with "Presets/".
    return failing.count(file.path) || failing.count((root / file.path).string()) ||
           failing.count(file.absolute.string()) || failing.count("Presets/" + file.path);
}

std::vector<Candidate> collect(const fs::path& presetsDir, GeneratorReport& report) {
    // fs::canonical throws when the presets folder does not exist, aborting the run before any
    // output is written.
    const fs::path root = fs::canonical(presetsDir);
    std::vector<Candidate> files;
    for (const auto& item : fs::recursive_directory_iterator(root)) {
        // The extension test is case-sensitive, so ".MILK" files are skipped without being counted
        // in milkFiles.
        if (!item.is_regular_file() || item.path().extension() != ".milk") {
            continue;
        }
        // Counted before the checks below, so milkFiles includes files that are then rejected.
        ++report.milkFiles;
        const fs::path relative = item.path().lexically_relative(root);
        // Resolving symlinks shows where a file really lives. A link leading out of the root
        // yields a relative path starting with "..", and the file is rejected.
        const fs::path resolved = fs::canonical(item.path());
        const auto inside = resolved.lexically_relative(root);
        const bool staysInside = !inside.empty() && *inside.begin() != "..";
        if (!staysInside || relative.is_absolute() || item.file_size() > kMaxPresetBytes) {
            ++report.rejected;
            continue;
        }
        Candidate candidate;
        // Files directly in the root get an empty folder, which ranks after every listed folder.
        candidate.folder =
            relative.has_parent_path() ? relative.parent_path().generic_string() : "";
        candidate.fileName = relative.filename().string();
        // generic_string uses '/' on every platform, so paths match those stored in earlier
        // catalog.json and failing-presets.json files.
        candidate.path = relative.generic_string();
        candidate.absolute = item.path();
        candidate.content = readFile(item.path());
        files.push_back(std::move(candidate));
    }
    // Sorting by folder rank, then path, puts the preferred copy of a name first, which dedupe
    // relies on since it keeps the first one it sees.
    std::sort(files.begin(), files.end(), [](const Candidate& a, const Candidate& b) {
        const int rankA = folderRank(a.folder);
        const int rankB = folderRank(b.folder);
        if (rankA != rankB) {
            return rankA < rankB;
        }
        return a.path < b.path;
    });
    return files;
}

// Keeps the first file of each case-insensitive file name and of each normalized content. A file
// dropped as a content duplicate has still claimed its name, so a later file of that name counts
// as a duplicate name.
std::vector<Candidate> dedupe(std::vector<Candidate> files, GeneratorReport& report) {
    std::set<std::string> names;
    std::set<std::string> contents;
    std::vector<Candidate> kept;
    for (auto& file : files) {
        if (!names.insert(lower(file.fileName)).second) {
            ++report.duplicateNames;
            continue;
        }
        if (!contents.insert(normalizedContent(file.content)).second) {
            ++report.duplicateContents;
            continue;
        }
        kept.push_back(std::move(file));
    }
    return kept;
}

// Spelling variants of one author ("flexi", "Flexi") become the most frequent spelling.
void canonicalizeAuthors(std::vector<NamedPreset>& presets, const Overrides& overrides) {
    // Lower-cased author, then each exact spelling, then how many presets use it.
    std::map<std::string, std::map<std::string, int>> spellings;
    for (auto& preset : presets) {
        // Overrides apply before counting, so the mapped spelling adds to the tally of its target.
        const auto alias = overrides.authors.find(lower(preset.author));
        if (alias != overrides.authors.end()) {
            preset.author = alias->second;
        }
        ++spellings[lower(preset.author)][preset.author];
    }
    std::map<std::string, std::string> canonical;
    for (const auto& [key, counts] : spellings) {
        // The highest count wins; on a tie the comparator treats the larger string as smaller, so
        // the alphabetically first spelling wins. "Flexi" beats "flexi" at 3 presets each, since
        // 'F' sorts before 'f'.
        const auto best = std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) {
            return a.second < b.second || (a.second == b.second && a.first > b.first);
        });
        canonical[key] = best->first;
    }
    for (auto& preset : presets) {
        preset.author = canonical[lower(preset.author)];
    }
}

// '/' becomes '-' because the category string uses '/' between top category and folder, and
// retiredIds splits at the first '/'.
std::string folderName(const std::string& author) {
    std::string name;
    for (const char c : author) {
        name += (c == '/') ? '-' : c;
    }
    return name.empty() ? std::string("Various") : name;
}

// Maps each path in the previous catalog.json to its id; an entry lacking "path" or "id" makes
// at() throw.
std::map<std::string, std::string> previousIdsByPath(const fs::path& outputDir) {
    std::map<std::string, std::string> ids;
    const auto json = readJsonIfPresent(outputDir / "catalog.json");
    if (!json || !json->is_array()) {
        return ids;
    }
    for (const auto& entry : *json) {
        ids[entry.at("path").get<std::string>()] = entry.at("id").get<std::string>();
    }
    return ids;
}

// The "id" of every entry of a list file the last run wrote; none when there is no such list.
std::set<std::string> previousIdsIn(const fs::path& file) {
    std::set<std::string> ids;
    const auto json = readJsonIfPresent(file);
    if (json && json->is_array()) {
        for (const auto& entry : *json) {
            // An entry without a string "id" makes at() or get throw, aborting the run.
            ids.insert(entry.at("id").get<std::string>());
        }
    }
    return ids;
}

// Every id the previous run published in catalog.json.
std::set<std::string> previousIds(const fs::path& outputDir) {
    return previousIdsIn(outputDir / "catalog.json");
}

// Ids the previous run already kept as retired.
std::set<std::string> previousRetired(const fs::path& outputDir) {
    return previousIdsIn(outputDir / "retired-presets.json");
}

}  // namespace

// Reads key=value lines with lower-cased, trimmed keys and trimmed values, skipping lines with no
// '='. The split is at the first '=', so "per_pixel_1=zoom=zoom*1.01" keeps "zoom=zoom*1.01" as
// value. Later lines overwrite scalar fields, while code lines accumulate. Shape and wave fields
// are gathered per index and summed after the loop, since their lines can come in any order.
MilkFeatures parseMilk(const std::string& content) {
    MilkFeatures features;
    std::map<int, bool> shapeEnabled;
    std::map<int, int> shapeInstances;
    std::map<int, bool> shapeTextured;
    std::map<int, bool> waveEnabled;
    std::map<int, bool> waveDots;
    std::map<int, bool> waveSpectrum;
    std::istringstream lines(content);
    std::string line;
    while (std::getline(lines, line)) {
        const auto equals = line.find('=');
        if (equals == std::string::npos) {
            continue;
        }
        const std::string key = lower(trim(line.substr(0, equals)));
        const std::string value = trim(line.substr(equals + 1));
        if (key == "zoom") {
            features.zoom = number(value);
        } else if (key == "rot") {
            features.rot = number(value);
        } else if (key == "warp") {
            features.warp = number(value);
        } else if (key == "fwavealpha") {
            features.waveAlpha = number(value);
        } else if (key == "fvideoechoalpha") {
            features.echoAlpha = number(value);
        } else if (key == "nvideoechoorientation") {
            // The cast truncates toward zero, so "1.9" gives 1.
            features.echoOrientation = static_cast<int>(number(value));
        } else if (key == "bwavedots") {
            features.waveDots = number(value) != 0;
        } else if (key == "mv_a") {
            features.motionVectorAlpha = number(value);
        } else if (startsWith(key, "per_pixel_")) {
            // Code lines are lower-cased and joined with ';' so classifyByContent and iconFor can
            // use plain substring searches.
            features.perPixel += lower(value) + ";";
        } else if (startsWith(key, "per_frame_")) {
            features.perFrame += lower(value) + ";";
        } else if (startsWith(key, "warp_")) {
            // The exact key "warp" was matched above, so only keys longer than "warp_" reach here;
            // warp and comp code share one shaderCode string.
            features.hasWarpShader = true;
            features.shaderCode += lower(value) + "\n";
        } else if (startsWith(key, "comp_")) {
            features.hasCompShader = true;
            features.shaderCode += lower(value) + "\n";
        } else if (startsWith(key, "shapecode_") || startsWith(key, "wavecode_")) {
            const bool shape = startsWith(key, "shapecode_");
            // 10 and 9 are the lengths of "shapecode_" and "wavecode_". "shapecode_2_num_inst"
            // gives rest "2_num_inst", index 2 and field "num_inst". A rest without '_' yields an
            // empty field that matches nothing.
            const auto rest = key.substr(shape ? 10 : 9);
            const int index = std::atoi(rest.c_str());
            const auto field =
                rest.substr(rest.find('_') == std::string::npos ? rest.size() : rest.find('_') + 1);
            const bool on = number(value) != 0;
            if (shape && field == "enabled") {
                shapeEnabled[index] = on;
            } else if (shape && field == "num_inst") {
                shapeInstances[index] = static_cast<int>(number(value));
            } else if (shape && field == "textured") {
                shapeTextured[index] = on;
            } else if (!shape && field == "enabled") {
                waveEnabled[index] = on;
            } else if (!shape && field == "busedots") {
                waveDots[index] = on;
            } else if (!shape && field == "bspectrum") {
                waveSpectrum[index] = on;
            }
        }
    }
    // Only enabled shapes count. operator[] yields 0 or false for fields never given, so a shape
    // with no num_inst adds max(0, -1) = 0 extra instances, and num_inst 10 adds 9.
    for (const auto& [index, on] : shapeEnabled) {
        if (!on) {
            continue;
        }
        ++features.shapesEnabled;
        features.shapeInstances += std::max(0, shapeInstances[index] - 1);
        features.texturedShapes += shapeTextured[index] ? 1 : 0;
    }
    // Enabled waves only; dot and spectrum flags of disabled waves are ignored.
    for (const auto& [index, on] : waveEnabled) {
        if (!on) {
            continue;
        }
        ++features.wavesEnabled;
        features.dottedWaves += waveDots[index] ? 1 : 0;
        features.spectrumWaves += waveSpectrum[index] ? 1 : 0;
    }
    return features;
}

// Lower-cased alphanumeric runs joined by single dashes, with none at either end. "Flexi -
// Mind_Blown!" becomes "flexi-mind-blown"; text without any alphanumeric gives "preset".
std::string slug(const std::string& text) {
    std::string result;
    bool dash = false;
    for (const unsigned char c : text) {
        if (std::isalnum(c)) {
            if (dash && !result.empty()) {
                result += '-';
            }
            result += static_cast<char>(std::tolower(c));
            dash = false;
        } else {
            dash = true;
        }
    }
    return result.empty() ? std::string("preset") : result;
}

std::string cleanTitle(const std::string& stemAfterAuthor) {
    std::string text;
    for (const char c : stemAfterAuthor) {
        // Underscores act as spaces, so "ocean_of_light" reads "ocean of light".
        text += (c == '_') ? ' ' : c;
    }
    text = trim(text);
    // Numbered series ("317 - Ocean of Light") keep only the words.
    std::size_t at = 0;
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) {
        ++at;
    }
    // Needs digits followed by exactly " - ": "317 - Ocean of Light" loses its number, while "317
    // Ocean" is kept whole.
    if (at > 0 && text.compare(at, 3, " - ") == 0) {
        text = text.substr(at + 3);
    }
    // Collapses each run of whitespace inside the title into one space.
    std::string collapsed;
    bool space = false;
    for (const char c : trim(text)) {
        if (std::isspace(static_cast<unsigned char>(c))) {
            space = true;
            continue;
        }
        if (space && !collapsed.empty()) {
            collapsed += ' ';
        }
        collapsed += c;
        space = false;
    }
    if (collapsed.empty()) {
        return "Untitled";
    }
    // A title made only of digits, like "42", becomes "Untitled 42".
    const bool digitsOnly = std::all_of(collapsed.begin(), collapsed.end(),
                                        [](unsigned char c) { return std::isdigit(c); });
    if (digitsOnly) {
        return "Untitled " + collapsed;
    }
    // Only the first character is capitalized; the rest keeps its case.
    collapsed[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(collapsed[0])));
    return collapsed;
}

// The dedupe key for contents: each line trimmed (CRLF and LF agree), blank lines and any-case
// "fRating=" lines dropped, and the rest joined with '\n'.
std::string normalizedContent(const std::string& content) {
    std::istringstream lines(content);
    std::string line;
    std::string result;
    while (std::getline(lines, line)) {
        line = trim(line);
        if (line.empty() || startsWith(lower(line), "frating=")) {
            continue;
        }
        result += line;
        result += '\n';
    }
    return result;
}

std::string classifyByName(const std::string& lowerStem) {
    struct Rule {
        const char* category;
        std::vector<const char*> keywords;
    };
    // Rules are tried in this order and the first hit wins, so "star tunnel" is Tunnels although
    // "star" also names Nature & space. Keywords ending in a space, like "dot ", need a following
    // space.
    static const std::vector<Rule> rules = {
        {"Tunnels",
         {"tunnel", "tube", "worm", "vortex", "corridor", "portal", "passage", "voyage", "journey",
          "hyperspace", "zoom", "descent", "inside"}},
        {"Drive & flight",
         {"drive", "flight", "fly", "flying", "road", "race", "racing", "rocket", "cruise",
          "cruzin", "speed"}},
        {"Fractal",
         {"fractal", "mandel", "julia", "recurs", "nested", "infinit", "fibonacci", "sierpinski",
          "spiral", "feedback"}},
        {"Kaleidoscope", {"kaleid", "caleid", "mirror", "symmetr", "mandala", "prism", "reflect"}},
        {"Particles",
         {"particle", "dots", "dot ", "spark", "firework", "swarm", "bubble", "snow", "confetti",
          "dust", "glitter", "pixel", "point", "stars", "starfield", "rain"}},
        {"Liquid & flow",
         {"liquid", "water", "ocean", "sea ", "fluid", "flow", "drip", "ink", "smoke", "river",
          "wet", "melt", "silk", "plasma", "lava", "tide", "wave"}},
        {"Nature & space",
         {"space",  "nebula",  "galax", "planet", "cosm",     "sun",    "moon",    "star",
          "flower", "fire",    "flame", "cloud",  "aurora",   "sky",    "tree",    "forest",
          "garden", "earth",   "solar", "comet",  "universe", "astral", "eclipse", "storm",
          "ice",    "crystal", "bloom", "jelly",  "fish"}},
        {"Geometric", {"geometr", "cube", "square", "triang", "grid",   "poly",   "circle",
                       "ring",    "hex",  "box",    "shape",  "line",   "matrix", "lattice",
                       "tile",    "cell", "web",    "net",    "sphere", "disc",   "octa"}},
        {"Waveform",
         {"scope", "spectrum", "oscill", "beat", "bass", "sound", "audio", "equaliz", "signal",
          "frequenc", "pulse", "vibra"}},
    };
    for (const auto& rule : rules) {
        for (const char* keyword : rule.keywords) {
            if (hasWordPrefix(lowerStem, keyword)) {
                return rule.category;
            }
        }
    }
    // An empty string means no keyword matched, and classify then falls back to the content rules.
    return {};
}

std::string classifyByContent(const MilkFeatures& f) {
    // "rad" anywhere in per-pixel or shader code counts as polar coordinates.
    const bool polar = f.perPixel.find("rad") != std::string::npos ||
                       f.shaderCode.find("rad") != std::string::npos;
    const bool perPixelZoom = f.perPixel.find("zoom") != std::string::npos;
    const bool perPixelWarp =
        f.perPixel.find("dx") != std::string::npos || f.perPixel.find("dy") != std::string::npos;
    if (f.shapeInstances >= 8 || f.dottedWaves > 0 ||
        (f.motionVectorAlpha > 0.2 && f.shapesEnabled == 0)) {
        return "Particles";
    }
    if (f.zoom >= 1.04 || (perPixelZoom && polar && f.zoom >= 1.0)) {
        return "Tunnels";
    }
    if (f.echoAlpha >= 0.3 && f.echoOrientation != 0) {
        return "Kaleidoscope";
    }
    if (f.zoom <= 0.97 || std::abs(f.rot) >= 0.05) {
        return "Fractal";
    }
    if (f.warp >= 0.75 || perPixelWarp ||
        (f.hasWarpShader && f.shaderCode.find("noise") != std::string::npos)) {
        return "Liquid & flow";
    }
    if (f.shapesEnabled > 0) {
        return "Geometric";
    }
    if (f.wavesEnabled > 0 || f.waveDots) {
        return "Waveform";
    }
    // A comp shader alone, with no shapes or waves enabled, reads as Liquid & flow rather than the
    // Waveform default.
    if (f.hasCompShader) {
        return "Liquid & flow";
    }
    return "Waveform";
}

// An icon per top category, varied by features. A top that no branch names, such as an override
// category outside this list, gets "rainbow".
std::string iconFor(const std::string& top, const MilkFeatures& f) {
    if (top == "Tunnels") {
        return std::abs(f.rot) >= 0.05 || f.perPixel.find("rot") != std::string::npos
                   ? "tornado"
                   : "circle.dotted.circle";
    }
    if (top == "Drive & flight") {
        return "bolt.horizontal";
    }
    if (top == "Fractal") {
        return "snowflake";
    }
    if (top == "Kaleidoscope") {
        return "asterisk";
    }
    if (top == "Particles") {
        return f.shapeInstances > 0 ? "burst" : "sparkles";
    }
    if (top == "Liquid & flow") {
        return f.warp >= 0.75 ? "water.waves" : "drop";
    }
    if (top == "Nature & space") {
        return "sun.horizon";
    }
    if (top == "Geometric") {
        return f.motionVectorAlpha > 0.2 ? "square.grid.3x3" : "cube";
    }
    if (top == "Waveform") {
        return f.spectrumWaves > 0 ? "wave.3.right" : "waveform";
    }
    return "rainbow";
}

// Built once on first call; writeOutputs stores it under "icons" in naming.json.
const std::vector<std::string>& rotatingIcons() {
    static const std::vector<std::string> icons = {
        "sparkles", "burst",    "atom",        "asterisk",     "drop",      "tornado",
        "rainbow",  "infinity", "water.waves", "wave.3.right", "snowflake", "cube"};
    return icons;
}

namespace {

// Every readable, distinct .milk file below the presets folder that is not known to fail, with
// its author, title and the features the category rules read.
std::vector<NamedPreset> readPresets(const GeneratorInput& input,
                                     const std::set<std::string>& failing,
                                     GeneratorReport& report) {
    // The same canonical root as collect, so isFailing compares against the same absolute
    // spellings.
    const fs::path root = fs::canonical(input.presetsDir);
    std::vector<Candidate> files = collect(input.presetsDir, report);
    std::erase_if(files, [&](const Candidate& file) {
        const bool skip = isFailing(failing, file, root);
        report.failing += skip ? 1 : 0;
        return skip;
    });
    // Dedupe runs after failing files are removed, so a failing copy never blocks a working
    // duplicate from another folder.
    files = dedupe(std::move(files), report);

    std::vector<NamedPreset> presets;
    for (auto& file : files) {
        NamedPreset preset;
        // stem() drops only the final ".milk", keeping dots inside the name.
        preset.stem = fs::path(file.fileName).stem().string();
        std::tie(preset.author, preset.titlePart) = splitAuthor(preset.stem);
        preset.features = parseMilk(file.content);
        // Features are already extracted and nothing later reads the text, so the content is freed
        // here.
        file.content.clear();
        preset.file = std::move(file);
        presets.push_back(std::move(preset));
    }
    return presets;
}

// The top category of each preset: the override, else its name, else its content.
void classify(std::vector<NamedPreset>& presets, const Overrides& overrides) {
    for (auto& preset : presets) {
        // Override keys are the full stem, author part included.
        const auto forced = overrides.categories.find(preset.stem);
        if (forced != overrides.categories.end()) {
            preset.top = forced->second;
            continue;
        }
        // The name rules see only the lower-cased title part, not the author.
        preset.top = classifyByName(lower(preset.titlePart));
        if (preset.top.empty()) {
            preset.top = classifyByContent(preset.features);
        }
    }
}

// The presets by file name, then path: the order in which ids and titles are handed out.
std::vector<const NamedPreset*> handOutOrder(const std::vector<NamedPreset>& presets) {
    // Pointers into presets: the vector must not grow or reorder while order or the id map is in
    // use.
    std::vector<const NamedPreset*> order;
    for (const auto& preset : presets) {
        order.push_back(&preset);
    }
    std::sort(order.begin(), order.end(), [](const NamedPreset* a, const NamedPreset* b) {
        return a->stem < b->stem || (a->stem == b->stem && a->file.path < b->file.path);
    });
    return order;
}

// Ids: the previous id of the same file when there is one, else a slug of the file name.
std::map<const NamedPreset*, std::string> assignIds(const std::vector<const NamedPreset*>& order,
                                                    const fs::path& outputDir) {
    // Two passes: first every preset whose path kept an id from the previous catalogue reclaims
    // it, then the rest get fresh ids. A new file that slugs to an old id then gets a suffix, and
    // the existing file keeps its id. Previous ids starting with "native:" are not reused.
    const auto previousPaths = previousIdsByPath(outputDir);
    std::set<std::string> usedIds;
    std::map<const NamedPreset*, std::string> ids;
    for (const auto* preset : order) {
        const auto previous = previousPaths.find(preset->file.path);
        if (previous != previousPaths.end() && !startsWith(previous->second, "native:") &&
            usedIds.insert(previous->second).second) {
            ids[preset] = previous->second;
        }
    }
    for (const auto* preset : order) {
        if (ids.count(preset)) {
            continue;
        }
        const std::string base = kIdPrefix + slug(preset->stem);
        std::string id = base;
        // Suffixes count from 2 until free: with "milk:ocean" taken the next is "milk:ocean-2",
        // then "milk:ocean-3".
        for (int n = 2; !usedIds.insert(id).second; ++n) {
            id = base + "-" + std::to_string(n);
        }
        ids[preset] = id;
    }
    return ids;
}

// One entry per preset, in hand-out order, with its folder, icon and a title no other entry has.
std::vector<CatalogueEntry> makeEntries(const std::vector<NamedPreset>& presets,
                                        const std::vector<const NamedPreset*>& order,
                                        const std::map<const NamedPreset*, std::string>& ids) {
    // Authors with only a few presets in a category share one folder, so menus stay short.
    std::map<std::pair<std::string, std::string>, std::size_t> perAuthor;
    // Counted over all presets before hand-out, so every copy of a shared title, the first
    // included, gets its author appended.
    std::map<std::string, int> titleUses;
    for (const auto& preset : presets) {
        ++perAuthor[{preset.top, preset.author}];
        ++titleUses[cleanTitle(preset.titlePart)];
    }
    std::set<std::string> usedTitles;
    std::vector<CatalogueEntry> entries;
    for (const auto* preset : order) {
        CatalogueEntry entry;
        entry.id = ids.at(preset);
        entry.path = preset->file.path;
        entry.originalTitle = preset->stem;
        const std::string author = folderName(preset->author);
        const bool ownFolder =
            !preset->author.empty() && perAuthor[{preset->top, preset->author}] >= kMinAuthorFolder;
        // Gives "Tunnels/Geiss" for an author with three or more tunnel presets, otherwise
        // "Tunnels/Various".
        entry.category = preset->top + "/" + (ownFolder ? author : std::string("Various"));
        entry.icon = iconFor(preset->top, preset->features);
        std::string title = cleanTitle(preset->titlePart);
        // Two "Ocean of light" presets by Geiss and Flexi become "Ocean of light (Geiss)" and
        // "Ocean of light (Flexi)".
        if (titleUses[title] > 1 && !preset->author.empty()) {
            title += " (" + preset->author + ")";
        }
        std::string unique = title;
        // Titles still equal, such as the same author twice or authorless presets, become "X", "X
        // 2", "X 3" in hand-out order.
        for (int n = 2; !usedTitles.insert(unique).second; ++n) {
            unique = title + " " + std::to_string(n);
        }
        entry.title = unique;
        entries.push_back(std::move(entry));
    }
    return entries;
}

// Drops the entries whose id is known to fail and sorts the rest by category, title and id.
void settleEntries(std::vector<CatalogueEntry>& entries, const std::set<std::string>& failing,
                   GeneratorReport& report) {
    // Second failing check, by id, for failing-list items that name ids rather than paths; these
    // also count in report.failing.
    std::erase_if(entries, [&](const CatalogueEntry& entry) {
        const bool skip = failing.count(entry.id) > 0;
        report.failing += skip ? 1 : 0;
        return skip;
    });
    // The id breaks ties, so equal category and title still sort the same way on every run.
    std::sort(entries.begin(), entries.end(), [](const CatalogueEntry& a, const CatalogueEntry& b) {
        return std::tie(a.category, a.title, a.id) < std::tie(b.category, b.title, b.id);
    });
}

// Ids that were in the previous catalogue and are gone now retire, so stored favorites and
// projects that name them keep opening; an id that came back is no longer retired.
std::set<std::string> retiredIds(const std::vector<CatalogueEntry>& entries,
                                 const fs::path& outputDir, GeneratorReport& report) {
    // Also tallies entries per top category, the text before the first '/'.
    std::set<std::string> current;
    for (const auto& entry : entries) {
        current.insert(entry.id);
        ++report.perCategory[entry.category.substr(0, entry.category.find('/'))];
    }
    std::set<std::string> retired = previousRetired(outputDir);
    for (const auto& id : previousIds(outputDir)) {
        // Only ids that were not retired before count in retiredNow.
        if (!current.count(id) && retired.insert(id).second) {
            ++report.retiredNow;
        }
    }
    // An id published again leaves the retired set.
    for (const auto& id : current) {
        retired.erase(id);
    }
    return retired;
}

// ordered_json keeps keys in insertion order, so every entry lists id, path, title, category,
// originalTitle and icon in that order.
void writeOutputs(const fs::path& outputDir, const std::vector<CatalogueEntry>& entries,
                  const std::set<std::string>& retired) {
    ordered_json catalogue = ordered_json::array();
    for (const auto& entry : entries) {
        ordered_json item;
        item["id"] = entry.id;
        item["path"] = entry.path;
        item["title"] = entry.title;
        item["category"] = entry.category;
        item["originalTitle"] = entry.originalTitle;
        item["icon"] = entry.icon;
        catalogue.push_back(std::move(item));
    }
    ordered_json retiredJson = ordered_json::array();
    for (const auto& id : retired) {
        // Stored as objects with an "id" key, the form previousIdsIn reads back on the next run.
        retiredJson.push_back(ordered_json{{"id", id}});
    }
    ordered_json naming;
    naming["icons"] = rotatingIcons();

    fs::create_directories(outputDir);
    // The oldest index scheme is fixed once: the first catalogue's ids in their order.
    if (!fs::exists(outputDir / "legacy-identities.json")) {
        ordered_json legacy = ordered_json::array();
        for (const auto& entry : entries) {
            legacy.push_back(entry.id);
        }
        // Written only when absent and never rewritten afterwards.
        writeFile(outputDir / "legacy-identities.json", dumpJson(legacy));
    }
    // Each file is replaced on its own via temp file and rename; a failure partway leaves some
    // files from this run and some from the last.
    writeFile(outputDir / "catalog.json", dumpJson(catalogue));
    writeFile(outputDir / "naming.json", dumpJson(naming));
    writeFile(outputDir / "retired-presets.json", dumpJson(retiredJson));
}

}  // namespace

// The order is required: assignIds and retiredIds read the previous catalog.json and
// retired-presets.json, and both run (retiredIds as an argument) before writeOutputs overwrites
// them. Authors are merged before makeEntries counts presets per author.
GeneratorReport generateCatalogue(const GeneratorInput& input) {
    GeneratorReport report;
    const Overrides overrides = readOverrides(input.overridesFile);
    const std::set<std::string> failing = readFailing(input.outputDir);
    std::vector<NamedPreset> presets = readPresets(input, failing, report);
    canonicalizeAuthors(presets, overrides);
    classify(presets, overrides);
    const auto order = handOutOrder(presets);
    std::vector<CatalogueEntry> entries =
        makeEntries(presets, order, assignIds(order, input.outputDir));
    settleEntries(entries, failing, report);
    writeOutputs(input.outputDir, entries, retiredIds(entries, input.outputDir, report));
    report.entries = std::move(entries);
    return report;
}

}  // namespace tess::gen
