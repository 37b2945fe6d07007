#pragma once

#include "radiolibrary/RadioFailure.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tess {

// Strict reading of one JSON object of a radio document: every required key must be there with
// exactly the JSON type its field has; keys nobody asks for are ignored. The first problem sticks:
// later reads return empty values and error() tells what went wrong where.
class JsonFields {
public:
    // `where` names the object in messages ("tracks[3]"); a value that is no object fails at once.
    JsonFields(const nlohmann::json& value, std::string where);

    std::string text(std::string_view key);
    // A JSON integer that fits 64 bits.
    std::int64_t integer(std::string_view key);
    // Any JSON number.
    double number(std::string_view key);
    // A member that must be an array; nullptr after a failure.
    const nlohmann::json* array(std::string_view key);
    // A member that must be present and not null; nullptr after a failure.
    const nlohmann::json* member(std::string_view key);
    // A member that may be absent or null (then nullptr, without failure).
    const nlohmann::json* optionalMember(std::string_view key);

    bool ok() const { return !error_.has_value(); }
    const DecodingError& error() const { return *error_; }
    // Records a problem found by the caller (the first one sticks).
    void fail(const DecodingError& error);
    std::string path(std::string_view key) const;

    // Parses a whole document; a syntax error is a DecodingError.
    static Expected<nlohmann::json, DecodingError> parse(std::string_view data);
    static DecodingError missing(std::string where);
    static DecodingError wrongFormat(std::string where);

    // `record` as read, or the first problem met while reading it.
    template <class Record>
    Expected<Record, DecodingError> result(Record record) const {
        if (!ok()) {
            return Unexpected(error());
        }
        return record;
    }

    // Every entry of an array member, each read with Entry::fromJson(value, "key[i]").
    template <class Entry>
    std::vector<Entry> list(std::string_view key) {
        std::vector<Entry> entries;
        const nlohmann::json* values = array(key);
        if (values == nullptr) {
            return entries;
        }
        entries.reserve(values->size());
        for (std::size_t i = 0; i < values->size() && ok(); ++i) {
            auto entry = Entry::fromJson((*values)[i], path(key) + "[" + std::to_string(i) + "]");
            if (!entry) {
                fail(entry.error());
            } else {
                entries.push_back(std::move(entry).value());
            }
        }
        return entries;
    }

private:
    const nlohmann::json* find(std::string_view key);

    const nlohmann::json& value_;
    std::string where_;
    std::optional<DecodingError> error_;
};

}  // namespace tess
