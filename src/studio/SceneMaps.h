#pragma once

#include "library/PresetCatalogue.h"
#include "visuals/VisualPreset.h"

#include <nlohmann/json_fwd.hpp>

#include <map>

namespace tess {

// Scene index to stored look.
using LookTable = std::map<int, VisualPreset>;

// The JSON form of maps keyed by scene index, shared by the stored looks and the project
// document: an object whose member names are the indices in decimal ("101"). Reading throws a
// nlohmann::json exception when the value is not an object, a member name is not a decimal
// integer within 32 bits, two names stand for one index ("7" and "07"), or a value has the wrong
// form, so the enclosing document fails as a whole. Writing a look that cannot be written (a
// non-finite value) throws std::invalid_argument.
nlohmann::json lookTableToJson(const LookTable& looks);
LookTable lookTableFromJson(const nlohmann::json& json);
nlohmann::json identityTableToJson(const IdentityTable& identities);
IdentityTable identityTableFromJson(const nlohmann::json& json);

}  // namespace tess
