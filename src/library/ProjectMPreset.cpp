/*
 * Converts presets between their JSON catalogue objects and ProjectMPreset values, decodes whole
 * preset lists entry by entry, and checks preset paths by their text. fromJson sorts each key as
 * fitting or not through two local helpers. decodePresetList calls fromJson on each element and
 * records the positions it refuses, so a damaged file still yields its good entries.
 */
#include "library/ProjectMPreset.h"

#include <nlohmann/json.hpp>

#include <string_view>

namespace tess {

namespace {

// A present key that holds null, a number or an object does not fit, so the whole entry is
// refused.
std::optional<std::string> requiredString(const nlohmann::json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_string()) {
        return std::nullopt;
    }
    return found->get<std::string>();
}

// Missing or null gives an absent value; any other non-string makes the entry unreadable.
bool optionalString(const nlohmann::json& object, const char* key,
                    std::optional<std::string>& out) {
    const auto found = object.find(key);
    if (found == object.end() || found->is_null()) {
        out.reset();
        return true;
    }
    if (!found->is_string()) {
        return false;
    }
    out = found->get<std::string>();
    return true;
}

}  // namespace

// Checked first, so only objects reach the key lookups below.
std::optional<ProjectMPreset> ProjectMPreset::fromJson(const nlohmann::json& object) {
    if (!object.is_object()) {
        return std::nullopt;
    }
    auto id = requiredString(object, "id");
    auto path = requiredString(object, "path");
    auto title = requiredString(object, "title");
    auto category = requiredString(object, "category");
    if (!id || !path || !title || !category) {
        return std::nullopt;
    }
    // The optionals start empty; optionalString fills them, or resets them for a missing or null
    // key.
    ProjectMPreset preset{std::move(*id),       std::move(*path), std::move(*title),
                          std::move(*category), std::nullopt,     std::nullopt};
    if (!optionalString(object, "originalTitle", preset.originalTitle) ||
        !optionalString(object, "icon", preset.icon)) {
        return std::nullopt;
    }
    return preset;
}

// Absent optionals are left out rather than written as null; fromJson reads both forms as absent,
// so a round trip gives back an equal preset.
nlohmann::json ProjectMPreset::toJson() const {
    nlohmann::json object = {{"id", id}, {"path", path}, {"title", title}, {"category", category}};
    if (originalTitle) {
        object["originalTitle"] = *originalTitle;
    }
    if (icon) {
        object["icon"] = *icon;
    }
    return object;
}

std::optional<PresetListDecoding> decodePresetList(const nlohmann::json& document) {
    if (!document.is_array()) {
        return std::nullopt;
    }
    PresetListDecoding list;
    list.presets.reserve(document.size());
    // k is the element's position in the document, so skipped holds original positions: [good, 5,
    // good] gives two presets and skipped {1}.
    for (std::size_t k = 0; k < document.size(); ++k) {
        if (auto preset = ProjectMPreset::fromJson(document[k])) {
            list.presets.push_back(std::move(*preset));
        } else {
            list.skipped.push_back(k);
        }
    }
    return list;
}

bool isSafeRelativePath(const std::string& path) {
    // A leading slash would make the joined path absolute; an embedded NUL is refused as well.
    if (path.empty() || path.front() == '/' || path.find('\0') != std::string::npos) {
        return false;
    }
    std::string_view rest = path;
    // Walks one component at a time. "a/b.milk" checks "a", then "b.milk", and returns true.
    // "a//b" meets an empty component, and so does "a/" once its last slash is removed, so both
    // give false.
    while (true) {
        const auto slash = rest.find('/');
        const std::string_view component = rest.substr(0, slash);
        if (component.empty() || component == "." || component == "..") {
            return false;
        }
        if (slash == std::string_view::npos) {
            return true;
        }
        rest.remove_prefix(slash + 1);
    }
}

}  // namespace tess
