/*
 * Translates the symbol names that views use into Bootstrap Icons file names, and into the
 * relative path of each icon's SVG, from a constant table sorted by symbol name. iconFile finds an
 * entry by binary search, so it depends on kMappings staying in the order that std::string_view's
 * operator< gives. resourcePath is built on iconFile, and all exposes the same table unchanged.
 * Every function is static and only reads constant data, so they can be called in any order.
 * Several symbols share one file (both "sparkle" and "sparkles" give "stars"), so a file name
 * cannot be turned back into a single symbol.
 */
#include "platform/views/SymbolMap.h"

#include <algorithm>
#include <array>
#include <string>

namespace tess {
namespace {

// Symbol name → Bootstrap Icons file. Kept sorted by symbol name (checked by the tests), so a
// lookup is a binary search.
constexpr std::array kMappings = std::to_array<SymbolMapping>({
    {"airplane", "airplane"},
    {"antenna.radiowaves.left.and.right", "broadcast"},
    {"arrow.down.circle", "arrow-down-circle"},
    {"arrow.down.right.and.arrow.up.left", "arrows-angle-contract"},
    {"arrow.right", "arrow-right"},
    {"arrow.triangle.2.circlepath", "arrow-repeat"},
    {"arrow.up.left.and.arrow.down.right", "arrows-angle-expand"},
    {"arrow.up.right", "arrow-up-right"},
    {"asterisk", "asterisk"},
    {"atom", "radioactive"},
    {"backward.end.fill", "skip-backward-fill"},
    {"bolt", "lightning"},
    {"bolt.fill", "lightning-fill"},
    {"bolt.horizontal", "lightning-charge"},
    {"bubble.left.and.bubble.right", "chat-dots"},
    {"building.2", "buildings"},
    {"building.columns", "bank"},
    {"burst", "brightness-high"},
    {"camera.filters", "circle-half"},
    {"camera.macro", "flower1"},
    {"car", "car-front"},
    {"checkmark", "check-lg"},
    {"checkmark.circle", "check-circle"},
    {"checkmark.circle.fill", "check-circle-fill"},
    {"chevron.down", "chevron-down"},
    {"chevron.left", "chevron-left"},
    {"chevron.right", "chevron-right"},
    {"circle", "circle"},
    {"circle.dashed", "circle"},
    {"circle.dotted.circle", "record-circle"},
    {"circle.grid.cross", "grid-3x3-gap"},
    {"circle.hexagongrid", "hexagon-half"},
    {"circle.hexagonpath", "hexagon"},
    {"circle.lefthalf.filled", "circle-half"},
    {"cloud", "cloud"},
    {"cloud.bolt", "cloud-lightning"},
    {"cloud.fog", "cloud-fog2"},
    {"cone", "cone-striped"},
    {"cpu", "cpu"},
    {"cube", "box"},
    {"cube.transparent", "box-seam"},
    {"cup.and.saucer", "cup-hot"},
    {"diamond", "diamond"},
    {"dice.fill", "dice-5-fill"},
    {"dot.radiowaves.left.and.right", "broadcast-pin"},
    {"drop", "droplet"},
    {"exclamationmark.circle", "exclamation-circle"},
    {"eye", "eye"},
    {"fan", "fan"},
    {"fanblades", "fan"},
    {"figure.dance", "universal-access"},
    {"film", "film"},
    {"flame", "fire"},
    {"flask", "eyedropper"},
    {"folder", "folder"},
    {"folder.badge.music.note", "folder-plus"},
    {"forward.end.fill", "skip-forward-fill"},
    {"gearshape", "gear"},
    {"gearshape.2", "gear-wide-connected"},
    {"globe", "globe2"},
    {"globe.americas", "globe-americas"},
    {"heart", "heart"},
    {"heart.circle", "suit-heart"},
    {"heart.fill", "heart-fill"},
    {"hexagon", "hexagon"},
    {"hurricane", "hurricane"},
    {"infinity", "infinity"},
    {"leaf", "tree"},
    {"lightbulb", "lightbulb"},
    {"line.3.horizontal.decrease.circle", "funnel"},
    {"line.3.horizontal.decrease.circle.fill", "funnel-fill"},
    {"magnifyingglass", "search"},
    {"minus", "dash-lg"},
    {"moon.stars", "moon-stars"},
    {"music.mic", "mic"},
    {"music.note", "music-note"},
    {"music.note.list", "music-note-list"},
    {"octagon", "octagon"},
    {"paintbrush", "brush"},
    {"paintpalette", "palette"},
    {"party.popper", "balloon"},
    {"pause.fill", "pause-fill"},
    {"play.circle", "play-circle"},
    {"play.circle.fill", "play-circle-fill"},
    {"play.fill", "play-fill"},
    {"play.rectangle.fill", "play-btn-fill"},
    {"plus", "plus-lg"},
    {"plus.circle.fill", "plus-circle-fill"},
    {"puzzlepiece", "puzzle"},
    {"questionmark", "question-lg"},
    {"rainbow", "rainbow"},
    {"rectangle.split.3x1", "layout-three-columns"},
    {"rectangle.stack", "layers"},
    {"repeat", "repeat"},
    {"scope", "bullseye"},
    {"scribble", "bezier2"},
    {"shuffle", "shuffle"},
    {"slider.horizontal.3", "sliders"},
    {"smoke", "cloud-haze2"},
    {"snowflake", "snow"},
    {"sparkle", "stars"},
    {"sparkles", "stars"},
    {"speaker.wave.2", "volume-up"},
    {"speaker.wave.2.fill", "volume-up-fill"},
    {"speedometer", "speedometer2"},
    {"square.3.layers.3d", "layers-fill"},
    {"square.and.arrow.down", "box-arrow-in-down"},
    {"square.and.arrow.up", "box-arrow-up"},
    {"square.grid.2x2", "grid"},
    {"square.grid.3x3", "grid-3x3"},
    {"square.grid.4x3.fill", "grid-3x2-gap-fill"},
    {"square.stack.3d.up", "boxes"},
    {"star", "star"},
    {"star.bubble", "chat-square-heart"},
    {"star.fill", "star-fill"},
    {"sun.horizon", "sunrise"},
    {"sun.max", "sun"},
    {"target", "bullseye"},
    {"theatermasks", "mask"},
    {"thermometer.sun", "thermometer-sun"},
    {"timeline.selection", "distribute-horizontal"},
    {"tornado", "tornado"},
    {"tram", "train-front"},
    {"tray.and.arrow.down.fill", "inbox-fill"},
    {"tree", "tree"},
    {"triangle", "triangle"},
    {"tropicalstorm", "tropical-storm"},
    {"wand.and.stars", "magic"},
    {"water.waves", "water"},
    {"wave.3.right", "soundwave"},
    {"waveform", "soundwave"},
    {"waveform.badge.plus", "file-earmark-music"},
    {"waveform.path.ecg", "activity"},
    {"wifi.exclamationmark", "wifi-off"},
    {"wind", "wind"},
    {"xmark", "x-lg"},
    {"xmark.circle.fill", "x-circle-fill"},
});

}  // namespace

// The span covers the static table itself, and the table holds string literals, so the span and
// every view in it stay valid for the whole run.
std::span<const SymbolMapping> SymbolMap::all() {
    return kMappings;
}

// Returns a view into the table, not a copy. For example, "heart.fill" finds its own entry and
// gives "heart-fill".
std::optional<std::string_view> SymbolMap::iconFile(std::string_view symbol) {
    // The comparator takes the table element first and the searched name second, as
    // std::lower_bound requires. Its ordering must match the table's sort order, or some present
    // names would be reported as missing.
    const auto it = std::lower_bound(
        kMappings.begin(), kMappings.end(), symbol,
        [](const SymbolMapping& m, std::string_view name) { return m.symbol < name; });
    // lower_bound returns the place where the name would be inserted, so the name still has to be
    // compared. "heart.empty" sorts before "heart.fill" and lands on that entry, but the names
    // differ, so the result is nothing. "zzz" sorts after every entry and lands on end(), which
    // must not be dereferenced.
    if (it == kMappings.end() || it->symbol != symbol) {
        return std::nullopt;
    }
    // The view points into a string literal in the table, so the caller may keep it.
    return it->iconFile;
}

// An unknown symbol gives nothing rather than a path to a file that is not there. For example,
// "star.fill" maps to "star-fill" and becomes "icons/bootstrap/star-fill.svg".
std::optional<std::string> SymbolMap::resourcePath(std::string_view symbol) {
    const auto file = iconFile(symbol);
    if (!file) {
        return std::nullopt;
    }
    // The view is copied into an owned string because the result must outlive this call's
    // temporaries.
    return "icons/bootstrap/" + std::string(*file) + ".svg";
}

}  // namespace tess
