/*
 * Checks, serializes and parses one catalogue track. A valid track has a UUID id, a finite
 * duration above 0 and up to 7200 seconds, a byte count from 1 to 100,000,000, a 64-digit
 * hexadecimal digest and an audio reference that RadioReference::resolve accepts against the
 * catalogue's URL. isUuidText and isSha256Text check the text character by character, without
 * allocating.
 */
#include "radiolibrary/RadioTrack.h"

#include "radiolibrary/JsonFields.h"
#include "radiolibrary/RadioReference.h"

#include <cmath>
#include <utility>

namespace tess {
namespace {

bool isHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

}  // namespace

// Positions 8, 13, 18 and 23 must be hyphens and the other 32 hexadecimal, as in
// "123e4567-e89b-12d3-a456-426614174000"; the version and variant digits are not checked.
bool isUuidText(std::string_view text) {
    if (text.size() != 36) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
        if (hyphen ? text[i] != '-' : !isHexDigit(text[i])) {
            return false;
        }
    }
    return true;
}

// Letter case is accepted as written and not normalised here.
bool isSha256Text(std::string_view text) {
    if (text.size() != 64) {
        return false;
    }
    for (const char c : text) {
        if (!isHexDigit(c)) {
            return false;
        }
    }
    return true;
}

Expected<QUrl, RadioError> RadioTrack::resolvedURL(const QUrl& catalog) const {
    return RadioReference::resolve(audio, catalog);
}

bool RadioTrack::isValid(const QUrl& catalog) const {
    // isfinite rejects NaN and infinity. The audio reference is resolved last, only once every
    // other check has passed.
    return isUuidText(id) && !title.empty() && std::isfinite(duration) && duration > 0 &&
           duration <= kMaxDuration && byteCount >= 1 && byteCount <= kMaxByteCount &&
           isSha256Text(sha256) && resolvedURL(catalog).has_value();
}

nlohmann::json RadioTrack::toJson() const {
    return nlohmann::json{
        {"id", id},       {"title", title},   {"genre", genre},        {"duration", duration},
        {"audio", audio}, {"sha256", sha256}, {"byteCount", byteCount}};
}

Expected<RadioTrack, DecodingError> RadioTrack::fromJson(const nlohmann::json& value,
                                                         const std::string& where) {
    JsonFields fields(value, where);
    RadioTrack track;
    track.id = fields.text("id");
    track.title = fields.text("title");
    track.genre = fields.text("genre");
    // The duration is read as a number and may be fractional; the byte count below is read as an
    // integer.
    track.duration = fields.number("duration");
    track.audio = fields.text("audio");
    track.sha256 = fields.text("sha256");
    track.byteCount = fields.integer("byteCount");
    return fields.result(std::move(track));
}

}  // namespace tess
