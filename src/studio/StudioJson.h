#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tess::studio_json {

// Typed member reading. Each throws a DocumentFieldError (a nlohmann::json exception) naming the
// field in plain words on a missing required member or a wrong type, so the record that holds it
// fails to decode as a whole.
double readNumber(const nlohmann::json& object, const char* key);
// A whole number within 64 bits; a number with a fraction or outside the range is a wrong type.
std::int64_t readInt64(const nlohmann::json& object, const char* key);
// The same, but absent or null gives none.
std::optional<std::int64_t> readOptionalInt64(const nlohmann::json& object, const char* key);
// A scene index: a whole number within 32 bits, like every scene index of the application.
int readScene(const nlohmann::json& object, const char* key);
bool readBool(const nlohmann::json& object, const char* key);
std::string readString(const nlohmann::json& object, const char* key);
// The member itself, throwing when it is missing; nullptr when it is absent or null and optional.
const nlohmann::json* member(const nlohmann::json& object, const char* key, bool required);

// The field `key` in plain words ("the frame rate"), for messages.
std::string fieldWords(std::string_view key);
// `pattern` with its "%1" replaced by `value`.
std::string filled(std::string_view pattern, std::string_view value);

// A member name that stands for a scene index: an optional sign and decimal digits, within 32
// bits. Nothing for any other text.
std::optional<int> parseSceneKey(std::string_view name);

}  // namespace tess::studio_json
