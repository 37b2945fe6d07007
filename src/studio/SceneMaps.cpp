/*
 * Reads and writes the scene-keyed tables of a project as JSON objects whose member names are
 * decimal indices. Both readers share sceneMapFromJson and differ only in how each value is read.
 */
#include "studio/SceneMaps.h"

#include "platform/DocumentFieldError.h"
#include "studio/StudioJson.h"
#include "studio/StudioStrings.h"

#include <nlohmann/json.hpp>

#include <string>

namespace tess {
namespace {

using nlohmann::json;

// Reads every member of an object keyed by scene index with `read`.
template <typename Value, typename Read>
std::map<int, Value> sceneMapFromJson(const json& object, Read read) {
    if (!object.is_object()) {
        throw DocumentFieldError::sentence(strings::studio::kSceneMapNotObject);
    }
    std::map<int, Value> map;
    for (const auto& [name, value] : object.items()) {
        const auto scene = studio_json::parseSceneKey(name);
        if (!scene) {
            throw DocumentFieldError::sentence(
                studio_json::filled(strings::studio::kNotASceneNumber, name));
        }
        // The value is read before the index is stored, so a bad value fails first. emplace
        // refuses a second name for one index, such as "07" after "7", since parseSceneKey maps
        // both to 7.
        if (!map.emplace(*scene, read(value)).second) {
            throw DocumentFieldError::sentence(
                studio_json::filled(strings::studio::kSceneTwice, name));
        }
    }
    return map;
}

}  // namespace

json lookTableToJson(const LookTable& looks) {
    json object = json::object();
    for (const auto& [scene, look] : looks) {
        // std::to_string writes the plain form, such as -3 as "-3", so a written table reads back
        // with the same indices.
        object[std::to_string(scene)] = look;
    }
    return object;
}

LookTable lookTableFromJson(const json& object) {
    return sceneMapFromJson<VisualPreset>(
        object, [](const auto& value) { return value.template get<VisualPreset>(); });
}

json identityTableToJson(const IdentityTable& identities) {
    json object = json::object();
    for (const auto& [scene, identity] : identities) {
        object[std::to_string(scene)] = identity;
    }
    return object;
}

IdentityTable identityTableFromJson(const json& object) {
    return sceneMapFromJson<std::string>(object, [](const nlohmann::json& value) {
        // A non-text identity fails with its own sentence rather than the library's type message.
        if (!value.is_string()) {
            throw DocumentFieldError::sentence(strings::studio::kIdentityNotText);
        }
        return value.get<std::string>();
    });
}

}  // namespace tess
