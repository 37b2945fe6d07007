#include "studio/StudioJson.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace tess::studio_json {
namespace {

using nlohmann::json;

[[noreturn]] void typeError(const json& object, const char* key, const char* expected) {
    throw json::type_error::create(302, std::string("key \"") + key + "\" must be " + expected,
                                   &object);
}

// The whole number a JSON number stands for, when it has no fraction and fits 64 bits.
std::optional<std::int64_t> wholeNumber(const json& value) {
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            return std::nullopt;
        }
        return static_cast<std::int64_t>(number);
    }
    if (value.is_number_integer()) {
        return value.get<std::int64_t>();
    }
    if (value.is_number_float()) {
        const double number = value.get<double>();
        // 2^63 itself is out of range; every double below it converts exactly.
        if (std::trunc(number) == number && number >= -0x1p63 && number < 0x1p63) {
            return static_cast<std::int64_t>(number);
        }
    }
    return std::nullopt;
}

}  // namespace

const json* member(const json& object, const char* key, bool required) {
    if (!object.is_object()) {
        throw json::type_error::create(302, "a record must be an object", &object);
    }
    const auto it = object.find(key);
    if (it == object.end() || (!required && it->is_null())) {
        if (required) {
            throw json::out_of_range::create(403, std::string("key \"") + key + "\" not found",
                                             &object);
        }
        return nullptr;
    }
    return &*it;
}

double readNumber(const json& object, const char* key) {
    const json& value = *member(object, key, true);
    if (!value.is_number()) {
        typeError(object, key, "a number");
    }
    return value.get<double>();
}

std::int64_t readInt64(const json& object, const char* key) {
    const auto number = wholeNumber(*member(object, key, true));
    if (!number) {
        typeError(object, key, "a whole number within 64 bits");
    }
    return *number;
}

std::optional<std::int64_t> readOptionalInt64(const json& object, const char* key) {
    const json* value = member(object, key, false);
    if (!value) {
        return std::nullopt;
    }
    const auto number = wholeNumber(*value);
    if (!number) {
        typeError(object, key, "a whole number within 64 bits");
    }
    return number;
}

int readScene(const json& object, const char* key) {
    const auto number = wholeNumber(*member(object, key, true));
    if (!number || *number < std::numeric_limits<int>::min() ||
        *number > std::numeric_limits<int>::max()) {
        typeError(object, key, "a whole number within 32 bits");
    }
    return static_cast<int>(*number);
}

bool readBool(const json& object, const char* key) {
    const json& value = *member(object, key, true);
    if (!value.is_boolean()) {
        typeError(object, key, "true or false");
    }
    return value.get<bool>();
}

std::string readString(const json& object, const char* key) {
    const json& value = *member(object, key, true);
    if (!value.is_string()) {
        typeError(object, key, "a string");
    }
    return value.get<std::string>();
}

std::optional<int> parseSceneKey(std::string_view name) {
    std::string_view digits = name;
    bool negative = false;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    if (digits.empty()) {
        return std::nullopt;
    }
    for (const char c : digits) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
    }
    long long value = 0;
    const auto [end, status] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (status != std::errc() || end != digits.data() + digits.size()) {
        return std::nullopt;
    }
    value = negative ? -value : value;
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
        return std::nullopt;
    }
    return static_cast<int>(value);
}

}  // namespace tess::studio_json
