/*
 * Maps each Kind to its JSON case key through one table used in both directions, builds the menu
 * titles from library strings, and writes and reads the single-key coding shape. decode returns a
 * separate error string for unparsable or mistyped data, for a wrong number of case keys, and for
 * a category without its name. The hash mixes the category name with the kind.
 */
#include "library/VisualizerRandomizerGroup.h"

#include <array>
#include <functional>
#include <nlohmann/json.hpp>

#include "library/LibraryStrings.h"
#include "platform/JsonReader.h"
#include "platform/JsonWriter.h"

namespace tess {

namespace lib = strings::library;

namespace {

// The only place the key names appear: caseKey and decode both go through it, so renaming an entry
// changes what is written and stops values with the old key from decoding.
constexpr std::array<std::pair<const char*, VisualizerRandomizerGroup::Kind>, 4> kCaseKeys = {{
    {"all", VisualizerRandomizerGroup::Kind::all},
    {"favorites", VisualizerRandomizerGroup::Kind::favorites},
    {"category", VisualizerRandomizerGroup::Kind::category},
    {"custom", VisualizerRandomizerGroup::Kind::custom},
}};

// Linear search over the four entries; the "all" fallback is reached only for a Kind value outside
// the table.
const char* caseKey(VisualizerRandomizerGroup::Kind kind) {
    for (const auto& [key, candidate] : kCaseKeys) {
        if (candidate == kind) {
            return key;
        }
    }
    return "all";
}

}  // namespace

std::string VisualizerRandomizerGroup::title() const {
    switch (kind_) {
        case Kind::all:
            return lib::kRandomizeAll;
        case Kind::favorites:
            return lib::kRandomizeFavorites;
        case Kind::category:
            // The name is appended to the prefix as given; no separator is added here.
            return lib::kRandomizePrefix + name_;
        case Kind::custom:
            return lib::kRandomizePool;
    }
    return lib::kRandomizeAll;
}

std::string VisualizerRandomizerGroup::encoded() const {
    nlohmann::json payload = nlohmann::json::object();
    // Only the category case carries a payload: favorites encodes as {"favorites":{}}, category
    // "Ambient" as {"category":{"_0":"Ambient"}}.
    if (kind_ == Kind::category) {
        payload["_0"] = name_;
    }
    const nlohmann::json object = {{caseKey(kind_), payload}};
    return JsonWriter::write(object, JsonWriter::Style::compact).text.value_or(std::string());
}

VisualizerRandomizerGroup::DecodeResult VisualizerRandomizerGroup::decode(std::string_view json) {
    const auto read = JsonReader::parse(json);
    if (!read.ok() || !read.document->is_object()) {
        return {std::nullopt, lib::kDecodingCorrupt};
    }
    const nlohmann::json& object = *read.document;
    std::optional<Kind> kind;
    // Every case key is counted, so an object holding both "all" and "custom" is rejected rather
    // than one being picked; other keys are ignored.
    int found = 0;
    for (const auto& [key, candidate] : kCaseKeys) {
        if (object.contains(key)) {
            ++found;
            kind = candidate;
        }
    }
    if (found != 1) {
        return {std::nullopt, lib::kGroupKeyCount};
    }
    const auto& payload = object.at(caseKey(*kind));
    // Even cases without data need an object: {"all":true} is corrupt.
    if (!payload.is_object()) {
        return {std::nullopt, lib::kDecodingCorrupt};
    }
    if (*kind != Kind::category) {
        // Any contents of a non-category payload are ignored.
        return {VisualizerRandomizerGroup(*kind, {}), {}};
    }
    const auto name = payload.find("_0");
    // An absent name and a name of the wrong type are reported with different errors.
    if (name == payload.end()) {
        return {std::nullopt, lib::kDecodingMissing};
    }
    if (!name->is_string()) {
        return {std::nullopt, lib::kDecodingCorrupt};
    }
    return {category(name->get<std::string>()), {}};
}

std::size_t VisualizerRandomizerGroupHash::operator()(
    const VisualizerRandomizerGroup& group) const {
    // Non-category kinds all have an empty name, so their hashes differ only by the kind's
    // ordinal.
    return std::hash<std::string>()(group.categoryName()) * 31 +
           static_cast<std::size_t>(group.kind());
}

}  // namespace tess
