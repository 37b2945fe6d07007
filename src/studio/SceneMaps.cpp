#include "studio/SceneMaps.h"

#include "studio/StudioJson.h"

#include <nlohmann/json.hpp>

#include <string>

namespace tess {
namespace {

using nlohmann::json;

// Reads every member of an object keyed by scene index with `read`.
template <typename Value, typename Read>
std::map<int, Value> sceneMapFromJson(const json& object, Read read) {
    if (!object.is_object()) {
        throw json::type_error::create(302, "a scene map must be an object", &object);
    }
    std::map<int, Value> map;
    for (const auto& [name, value] : object.items()) {
        const auto scene = studio_json::parseSceneKey(name);
        if (!scene) {
            throw json::type_error::create(302, "\"" + name + "\" is not a scene index", &object);
        }
        if (!map.emplace(*scene, read(value)).second) {
            throw json::type_error::create(302, "scene " + name + " appears twice", &object);
        }
    }
    return map;
}

}  // namespace

json lookTableToJson(const LookTable& looks) {
    json object = json::object();
    for (const auto& [scene, look] : looks) {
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
        if (!value.is_string()) {
            throw nlohmann::json::type_error::create(302, "an identity must be a string", &value);
        }
        return value.get<std::string>();
    });
}

}  // namespace tess
