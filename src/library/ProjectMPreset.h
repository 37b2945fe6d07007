#pragma once

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>
#include <vector>

namespace tess {

// One MilkDrop preset of the library: its stable identity, its file below its folder, and the
// names and icon the library shows for it.
struct ProjectMPreset {
    std::string id;
    std::string path;  // relative to the preset folder; may hold "/"
    std::string title;
    std::string category;  // "/"-separated: a top-level category, then sub-folders
    std::optional<std::string> originalTitle;
    std::optional<std::string> icon;

    bool operator==(const ProjectMPreset&) const = default;

    // The preset from its JSON object: "id", "path", "title" and "category" must be strings;
    // "originalTitle" and "icon" may be missing or null; other keys are ignored. Nothing when
    // the object does not fit.
    static std::optional<ProjectMPreset> fromJson(const nlohmann::json& object);
    // The JSON object with the same keys, absent optionals left out.
    nlohmann::json toJson() const;
};

// A list of presets as a catalogue file holds it: the entries that fit, in order, and the
// positions of those that do not, which are skipped so that one bad entry costs only itself.
struct PresetListDecoding {
    std::vector<ProjectMPreset> presets;
    std::vector<std::size_t> skipped;
};
// Nothing when the value is not an array.
std::optional<PresetListDecoding> decodePresetList(const nlohmann::json& document);

// Whether a preset path may be joined to its folder: relative, not empty, and without "." or
// ".." components or empty components, so that it cannot name anything outside the folder by
// its text alone.
bool isSafeRelativePath(const std::string& path);

}  // namespace tess
