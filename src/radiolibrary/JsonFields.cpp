/*
 * Reads typed fields from one JSON object and records the first failure with the dotted path of
 * the key that caused it. Every typed reader goes through find, which stops once a failure is
 * recorded, so after that readers return 0, an empty string or nullptr without looking further.
 * Callers read all their fields and then check ok() or result() once.
 */
#include "radiolibrary/JsonFields.h"

#include "platform/JsonReader.h"
#include "radiolibrary/RadioStrings.h"

#include <limits>

namespace tess {

JsonFields::JsonFields(const nlohmann::json& value, std::string where)
    : value_(value), where_(std::move(where)) {
    if (!value_.is_object()) {
        // An object without a name is reported as "document".
        fail(wrongFormat(where_.empty() ? "document" : where_));
    }
}

DecodingError JsonFields::missing(std::string where) {
    return {radio_strings::kDataMissing, std::move(where)};
}

DecodingError JsonFields::wrongFormat(std::string where) {
    return {radio_strings::kDataWrongFormat, std::move(where)};
}

void JsonFields::fail(const DecodingError& error) {
    // Later failures are dropped, so error() points at the earliest problem.
    if (!error_) {
        error_ = error;
    }
}

std::string JsonFields::path(std::string_view key) const {
    // Example: where_ "tracks[3]" and key "title" give "tracks[3].title"; at the top level the
    // path is just "title".
    return where_.empty() ? std::string(key) : where_ + "." + std::string(key);
}

const nlohmann::json* JsonFields::find(std::string_view key) {
    if (!ok()) {
        return nullptr;
    }
    const auto it = value_.find(key);
    // A JSON null counts as absent, so {"title": null} is reported as missing, not as wrong
    // format.
    if (it == value_.end() || it->is_null()) {
        fail(missing(path(key)));
        return nullptr;
    }
    return &*it;
}

std::string JsonFields::text(std::string_view key) {
    const nlohmann::json* found = find(key);
    if (found == nullptr) {
        return {};
    }
    if (!found->is_string()) {
        fail(wrongFormat(path(key)));
        return {};
    }
    return found->get<std::string>();
}

std::int64_t JsonFields::integer(std::string_view key) {
    const nlohmann::json* found = find(key);
    if (found == nullptr) {
        return 0;
    }
    // Non-negative integers are held as unsigned. A value such as 2^63 exceeds the int64 maximum
    // and fails as wrong format instead of wrapping to a negative number.
    if (found->is_number_unsigned()) {
        const auto value = found->get<std::uint64_t>();
        if (value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            fail(wrongFormat(path(key)));
            return 0;
        }
        return static_cast<std::int64_t>(value);
    }
    // Floating values such as 3.0 fail here; only integer JSON numbers pass.
    if (!found->is_number_integer()) {
        fail(wrongFormat(path(key)));
        return 0;
    }
    return found->get<std::int64_t>();
}

double JsonFields::number(std::string_view key) {
    const nlohmann::json* found = find(key);
    if (found == nullptr) {
        return 0;
    }
    if (!found->is_number()) {
        fail(wrongFormat(path(key)));
        return 0;
    }
    return found->get<double>();
}

const nlohmann::json* JsonFields::array(std::string_view key) {
    const nlohmann::json* found = find(key);
    // A missing key has already failed in find, so this adds only the type check.
    if (found != nullptr && !found->is_array()) {
        fail(wrongFormat(path(key)));
        return nullptr;
    }
    return found;
}

const nlohmann::json* JsonFields::member(std::string_view key) {
    return find(key);
}

const nlohmann::json* JsonFields::optionalMember(std::string_view key) {
    if (!ok()) {
        return nullptr;
    }
    const auto it = value_.find(key);
    // Unlike member, an absent or null key records no failure, but an earlier failure still yields
    // nullptr.
    return it == value_.end() || it->is_null() ? nullptr : &*it;
}

Expected<nlohmann::json, DecodingError> JsonFields::parse(std::string_view data) {
    // The checks every outside document gets: nesting depth, NUL bytes, numbers past a double.
    auto read = JsonReader::parse(data);
    if (!read.ok()) {
        // The reader's own details are dropped, and every rejection becomes wrong format at
        // "document".
        return Unexpected(wrongFormat("document"));
    }
    return std::move(*read.document);
}

}  // namespace tess
