/*
 * Typed readers for the members of JSON records. Each turns a missing member or a value of the
 * wrong kind into a DocumentFieldError worded for the user through fieldWords and filled. member
 * is the shared first step: it checks that the record is an object and finds the member, and each
 * reader then checks the kind. wholeNumber decides what counts as an integer, and parseSceneKey
 * does the same for member names used as scene indices.
 */
#include "studio/StudioJson.h"

#include "platform/DocumentFieldError.h"
#include "studio/StudioStrings.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace tess::studio_json {
namespace {

using nlohmann::json;
namespace text = strings::studio;

// Marked noreturn, so callers need no return after a failed check.
[[noreturn]] void typeError(const char* key, const char* expected) {
    throw DocumentFieldError::wrongKind(fieldWords(key), expected);
}

// The whole number a JSON number stands for, when it has no fraction and fits 64 bits.
std::optional<std::int64_t> wholeNumber(const json& value) {
    // Large positive integers are held as unsigned, so they are checked first: 9223372036854775808
    // exceeds the int64 maximum and gives none.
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
    // A float counts when it has no fraction: 3.0 gives 3 and 2.5 gives none. NaN fails the
    // equality, and infinities fail the range.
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
        throw DocumentFieldError::sentence(text::kRecordNotObject);
    }
    const auto it = object.find(key);
    // A null optional member counts as absent. A null required member is returned and then fails
    // its reader's kind check, so it is reported as a wrong type, not as missing.
    if (it == object.end() || (!required && it->is_null())) {
        if (required) {
            throw DocumentFieldError::missing(fieldWords(key));
        }
        return nullptr;
    }
    return &*it;
}

double readNumber(const json& object, const char* key) {
    const json& value = *member(object, key, true);
    if (!value.is_number()) {
        typeError(key, text::kANumber);
    }
    return value.get<double>();
}

std::int64_t readInt64(const json& object, const char* key) {
    const auto number = wholeNumber(*member(object, key, true));
    if (!number) {
        typeError(key, text::kAWholeNumber);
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
        typeError(key, text::kAWholeNumber);
    }
    return number;
}

int readScene(const json& object, const char* key) {
    const auto number = wholeNumber(*member(object, key, true));
    // 3000000000 is a whole number but exceeds int, so it fails as not a small whole number.
    if (!number || *number < std::numeric_limits<int>::min() ||
        *number > std::numeric_limits<int>::max()) {
        typeError(key, text::kASmallWholeNumber);
    }
    return static_cast<int>(*number);
}

bool readBool(const json& object, const char* key) {
    const json& value = *member(object, key, true);
    if (!value.is_boolean()) {
        typeError(key, text::kTrueOrFalse);
    }
    return value.get<bool>();
}

std::string readString(const json& object, const char* key) {
    const json& value = *member(object, key, true);
    if (!value.is_string()) {
        typeError(key, text::kText);
    }
    return value.get<std::string>();
}

std::string fieldWords(std::string_view key) {
    // A key missing from the field-name table is described through the unknown-field pattern,
    // filled with the key.
    for (const auto& name : text::kFieldNames) {
        if (key == name.key) {
            return name.words;
        }
    }
    return filled(text::kUnknownField, key);
}

std::string filled(std::string_view pattern, std::string_view value) {
    std::string result(pattern);
    // Only the first "%1" is replaced; a pattern without one comes back unchanged.
    if (const auto at = result.find("%1"); at != std::string::npos) {
        result.replace(at, 2, value);
    }
    return result;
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
    // The digits are checked before from_chars because, after one sign is removed, from_chars
    // would still take a second '-', as in "+-5". Leading zeros pass, so "007" gives 7.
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
    // The magnitude was parsed without its sign and negated just above, so "-2147483648" fits
    // while "2147483648" gives none.
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
        return std::nullopt;
    }
    return static_cast<int>(value);
}

}  // namespace tess::studio_json
