/*
 * Checks that every symbol name the application can ask for resolves through SymbolMap to an icon
 * file that Resources can find. Names come from four places: a hand-kept list of screen symbols, a
 * regex scan of the source tree, NativeEffects::iconNames(), and any "icon" value in the preset
 * catalogue JSON. All of them go through expectMapped, so a missing icon fails only its own name.
 * The table itself must be sorted with no duplicates, and its lookups are pinned by example.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "platform/Resources.h"
#include "platform/views/SymbolMap.h"

#include "visuals/NativeEffects.h"

namespace fs = std::filesystem;

namespace tess {
namespace {

// Symbol names the application's screens name for their buttons, menus and status lines.
const char* const kViewSymbols[] = {
    "antenna.radiowaves.left.and.right",
    "arrow.down.circle",
    "arrow.down.right.and.arrow.up.left",
    "arrow.right",
    "arrow.triangle.2.circlepath",
    "arrow.up.left.and.arrow.down.right",
    "arrow.up.right",
    "asterisk",
    "atom",
    "backward.end.fill",
    "bolt.fill",
    "bolt.horizontal",
    "bubble.left.and.bubble.right",
    "burst",
    "checkmark",
    "checkmark.circle",
    "checkmark.circle.fill",
    "chevron.down",
    "chevron.left",
    "circle.dotted.circle",
    "circle.hexagongrid",
    "circle.hexagonpath",
    "cube",
    "cup.and.saucer",
    "dice.fill",
    "dot.radiowaves.left.and.right",
    "drop",
    "exclamationmark.circle",
    "film",
    "flask",
    "folder",
    "folder.badge.music.note",
    "forward.end.fill",
    "gearshape",
    "heart",
    "heart.circle",
    "heart.fill",
    "infinity",
    "line.3.horizontal.decrease.circle",
    "line.3.horizontal.decrease.circle.fill",
    "magnifyingglass",
    "minus",
    "music.note",
    "music.note.list",
    "pause.fill",
    "play.circle",
    "play.circle.fill",
    "play.fill",
    "play.rectangle.fill",
    "plus",
    "plus.circle.fill",
    "questionmark",
    "rainbow",
    "rectangle.split.3x1",
    "rectangle.stack",
    "repeat",
    "shuffle",
    "slider.horizontal.3",
    "snowflake",
    "sparkles",
    "speaker.wave.2",
    "speaker.wave.2.fill",
    "square.and.arrow.down",
    "square.and.arrow.up",
    "square.grid.2x2",
    "square.grid.3x3",
    "square.grid.4x3.fill",
    "star",
    "star.bubble",
    "sun.horizon",
    "tornado",
    "tray.and.arrow.down.fill",
    "water.waves",
    "wave.3.right",
    "waveform",
    "waveform.badge.plus",
    "wifi.exclamationmark",
    "xmark",
    "xmark.circle.fill",
};

// Reads the whole file as bytes; a file that fails to open yields an empty string.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Symbol names written in the source tree as arguments or values of something named for an
// icon or a symbol: setSymbol("heart"), .icon = "bolt.fill", IconProvider::pixmap("xmark", …).
std::set<std::string> symbolsInSources() {
    // The pattern takes a word containing Symbol, symbol, Icon or icon, then one of ( = { or a
    // comma, then an optional QStringLiteral( or std::string(, then a quoted name of lower-case
    // dot-separated parts starting with a letter; group 1 is the name. For .icon = "bolt.fill" it
    // captures bolt.fill, while quoted text with capitals or spaces is not taken as a symbol.
    const std::regex use(
        R"((?:[Ss]ymbol|[Ii]con)\w*\s*(?:\(|=|\{|,)\s*(?:QStringLiteral\(|std::string\()?"([a-z][a-z0-9]*(?:\.[a-z0-9]+)*)\")");
    std::set<std::string> found;
    const fs::path src = fs::path(TESS_SOURCE_DIR) / "src";
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        const auto ext = entry.path().extension();
        if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) {
            continue;
        }
        if (entry.path().filename() == "SymbolMap.cpp") {
            continue;
        }
        const std::string text = readFile(entry.path());
        // Every match in a file counts, including several on one line, and the set keeps a name
        // found in more than one file only once.
        for (std::sregex_iterator it(text.begin(), text.end(), use), end; it != end; ++it) {
            found.insert((*it)[1].str());
        }
    }
    return found;
}

// The ASSERT stops only this helper, so the calling loop goes on to report other names; only a
// name that maps to a path is then looked up in the bundled resources.
void expectMapped(const std::string& symbol, const std::string& where) {
    const auto path = SymbolMap::resourcePath(symbol);
    ASSERT_TRUE(path.has_value()) << where << " uses \"" << symbol << "\", which has no icon";
    EXPECT_TRUE(Resources::find(*path).has_value())
        << where << ": \"" << symbol << "\" maps to the missing file " << *path;
}

TEST(SymbolMapTest, TableIsSortedUniqueAndEveryFileIsBundled) {
    const auto all = SymbolMap::all();
    ASSERT_FALSE(all.empty());
    // Strict less-than between neighbours means the table is sorted ascending with no name
    // appearing twice.
    for (size_t i = 1; i < all.size(); ++i) {
        EXPECT_LT(all[i - 1].symbol, all[i].symbol) << "at " << all[i].symbol;
    }
    for (const SymbolMapping& m : all) {
        expectMapped(std::string(m.symbol), "the table");
    }
    EXPECT_TRUE(Resources::find("icons/bootstrap/COPYRIGHT").has_value());
}

TEST(SymbolMapTest, LookupsOfKnownAndUnknownNames) {
    EXPECT_EQ(SymbolMap::iconFile("heart.fill"), std::optional<std::string_view>("heart-fill"));
    // The two lookups pin the forms: iconFile gives the file's stem, and resourcePath gives the
    // full resource path under icons/bootstrap ending in .svg.
    EXPECT_EQ(SymbolMap::resourcePath("xmark"), "icons/bootstrap/x-lg.svg");
    // Near misses such as a trailing dot, a capital letter or an unknown name, as well as very
    // short strings, all find nothing.
    for (const char* unknown : {"", "heart.", "no.such.symbol", "Heart", "zzz", "a"}) {
        EXPECT_FALSE(SymbolMap::iconFile(unknown).has_value()) << unknown;
        EXPECT_FALSE(SymbolMap::resourcePath(unknown).has_value()) << unknown;
    }
}

TEST(SymbolMapTest, EveryViewSymbolMaps) {
    for (const char* symbol : kViewSymbols) {
        expectMapped(symbol, "a screen");
    }
}

TEST(SymbolMapTest, EverySymbolNamedInTheSourcesMaps) {
    for (const std::string& symbol : symbolsInSources()) {
        expectMapped(symbol, "the sources");
    }
}

TEST(SymbolMapTest, EveryNativeSceneIconMaps) {
    const auto icons = NativeEffects::iconNames();
    EXPECT_FALSE(icons.empty());
    for (const auto& icon : icons) {
        expectMapped(std::string(icon), "the native scene catalogue");
    }
}

// Preset icons of the catalogue; any "icon" value anywhere in the document counts.
void collectIcons(const nlohmann::json& node, std::set<std::string>& out) {
    if (node.is_object()) {
        for (const auto& [key, value] : node.items()) {
            if (key == "icon" && value.is_string()) {
                out.insert(value.get<std::string>());
            } else {
                collectIcons(value, out);
            }
        }
    } else if (node.is_array()) {
        for (const auto& value : node) {
            collectIcons(value, out);
        }
    }
}

TEST(SymbolMapTest, EveryPresetCatalogueIconMaps) {
    for (const char* file : {"ProjectM/catalog.json", "ProjectM/naming.json"}) {
        const auto path = Resources::find(file);
        if (!path) {
            continue;  // a catalogue not yet generated names no icons
        }
        // Parsing with no callback and exceptions turned off gives a discarded value for bad JSON,
        // which the assert reports by file name.
        const auto doc = nlohmann::json::parse(readFile(*path), nullptr, false);
        ASSERT_FALSE(doc.is_discarded()) << file << " is not JSON";
        std::set<std::string> icons;
        collectIcons(doc, icons);
        for (const std::string& icon : icons) {
            expectMapped(icon, file);
        }
    }
}

}  // namespace
}  // namespace tess
