#pragma once

#include "library/PresetCatalogue.h"
#include "platform/Expected.h"
#include "studio/SceneMaps.h"
#include "studio/StudioError.h"
#include "studio/StudioSegment.h"
#include "visuals/VisualPreset.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tess {

// A project document: which soundtrack (by reference, never the audio), the live visualizer and
// its look, the canvas shape and export format, the Studio timeline with its mode and bars per
// section, and the stored looks of every visualizer. One JSON file with the extension
// "tessaluvine", keys named after the fields; optional fields that are none are left out.
struct RavellineProject {
    std::int64_t version = 1;
    // The soundtrack's absolute URL text ("file:…"); none for the built-in song or no soundtrack.
    std::optional<std::string> soundtrack;
    int scene = 0;
    VisualPreset appearance;
    std::string aspect;  // the display text of a canvas shape
    std::int64_t resolution = 0;
    std::int64_t fps = 0;
    std::optional<std::vector<StudioSegment>> timeline;
    std::optional<bool> studioEnabled;
    std::optional<LookTable> visualPresets;
    std::optional<std::int64_t> barsPerSection;
    std::optional<IdentityTable> effectIdentities;
    std::optional<std::string> bundledSoundtrack;
    std::optional<std::vector<std::uint8_t>> soundtrackBookmark;
    std::optional<bool> loopPlayback;

    bool operator==(const RavellineProject&) const = default;

    // The document's text: pretty-printed, keys sorted at every level. Fails when a number cannot
    // be written (a look or a section bound that is not finite).
    Expected<std::string, StudioError> encoded() const;

    // Reads a document. Absent or null optional keys are none and unknown keys are ignored; a
    // missing required key, a wrong type, a map key that is not a decimal scene index, an invalid
    // section or look, a soundtrack that is not a URL or a bookmark that is not Base64 fails the
    // whole document with the reader's description. Nothing is range-checked here.
    static Expected<RavellineProject, StudioError> decode(std::string_view text);

    // A copy whose scene indices are today's, migrated through `effectIdentities` (the legacy
    // rules when absent): the scene, every section's scene and the looks' keys. When the stored
    // scene was retired, the appearance becomes the new scene's stored look or its defaults. The
    // identities are rebuilt for the indices the document still mentions. Fails with the
    // catalogue's message, or the corrupt-file message when two looks land on one visualizer.
    Expected<RavellineProject, StudioError> remapped(const PresetCatalogue& catalogue) const;

    // The soundtrack as a local file: none when absent or when the URL is not a "file:" URL with
    // a path the system can name (no encoded NUL).
    std::optional<std::filesystem::path> soundtrackFile() const;
};

// The JSON form, for documents that embed a project.
void to_json(nlohmann::json& json, const RavellineProject& project);
void from_json(const nlohmann::json& json, RavellineProject& project);

}  // namespace tess
