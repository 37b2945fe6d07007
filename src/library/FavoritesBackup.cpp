/*
 * Converts the favorites backup document to and from JSON, and checks a foreign one before
 * accepting it. Reading runs in a fixed order: byte limit, JSON parse, the four required top-level
 * members, per-favorite decoding, then format name, version, favorite count and each identity. The
 * first failure ends the read with one error. Favorites whose looks cannot be read are dropped and
 * counted instead of failing the document. Dates are written as UTC text and parsed back, and a
 * UTC offset is accepted.
 */
#include "library/FavoritesBackup.h"

#include <QChar>
#include <QList>
#include <QString>

#include <cstdio>
#include <nlohmann/json.hpp>

#include "library/LibraryStrings.h"
#include "platform/JsonReader.h"
#include "platform/JsonWriter.h"

namespace tess {

namespace lib = strings::library;

namespace {

// Builds the error for a document that parses but is not a supported backup, in the backup domain
// with code 1.
FavoritesBackupError invalid(const char* message) {
    return {lib::kBackupErrorDomain, 1, message};
}

// Builds the error for malformed JSON or a missing or ill-typed value, in the decoding domain.
FavoritesBackupError decodingError(const char* message) {
    return {FavoritesBackupError::kDecodingDomain, 1, message};
}

// Looks up a required member: a missing key and a wrong type are the decoder's two errors.
const nlohmann::json* member(const nlohmann::json& object, const char* key,
                             std::optional<FavoritesBackupError>& error) {
    const auto found = object.find(key);
    // A JSON null counts as missing, so it gives the same error as an absent key.
    if (found == object.end() || found->is_null()) {
        error = decodingError(lib::kDecodingMissing);
        return nullptr;
    }
    return &*found;
}

// Accepts whole numbers that fit in 32 bits, written either as integers or as floats with no
// fraction: 2 and 2.0 give 2, while 2.5 and 3000000000 give nothing.
std::optional<int> integer(const nlohmann::json& value) {
    if (value.is_number_integer()) {
        const auto number = value.get<long long>();
        if (number < INT32_MIN || number > INT32_MAX) {
            return std::nullopt;
        }
        return static_cast<int>(number);
    }
    if (value.is_number_float()) {
        const double number = value.get<double>();
        // The range test comes before the cast because converting an out-of-range double to int is
        // undefined.
        if (number >= INT32_MIN && number <= INT32_MAX && number == static_cast<int>(number)) {
            return static_cast<int>(number);
        }
    }
    return std::nullopt;
}

bool hasControlCharacter(const std::string& id) {
    const QString text = QString::fromUtf8(id.data(), static_cast<qsizetype>(id.size()));
    // Converted to code points so that a character outside the basic plane is tested whole, not as
    // two surrogate halves; control (Cc) and format (Cf) characters both count.
    for (const char32_t scalar : text.toUcs4()) {
        const auto category = QChar::category(scalar);
        if (category == QChar::Other_Control || category == QChar::Other_Format) {
            return true;
        }
    }
    return false;
}

// One favorite. A look that does not decode, or decodes but is not valid, sets `lookUnreadable`:
// that favorite cannot be read, but the document can.
std::optional<FavoritesBackup::Favorite> decodeFavorite(const nlohmann::json& item,
                                                        std::optional<FavoritesBackupError>& error,
                                                        bool& lookUnreadable) {
    if (!item.is_object()) {
        error = decodingError(lib::kDecodingCorrupt);
        return std::nullopt;
    }
    const auto* id = member(item, "id", error);
    if (!id) {
        return std::nullopt;
    }
    if (!id->is_string()) {
        error = decodingError(lib::kDecodingCorrupt);
        return std::nullopt;
    }
    // name and appearance are optional: absent or null leaves them empty, but a present non-string
    // name rejects the whole document.
    FavoritesBackup::Favorite favorite{id->get<std::string>(), std::nullopt, std::nullopt};
    if (const auto name = item.find("name"); name != item.end() && !name->is_null()) {
        if (!name->is_string()) {
            error = decodingError(lib::kDecodingCorrupt);
            return std::nullopt;
        }
        favorite.name = name->get<std::string>();
    }
    if (const auto look = item.find("appearance"); look != item.end() && !look->is_null()) {
        favorite.appearance = decodeVisualPreset(*look);
        // A look that decodes but fails isValid is flagged the same as one that does not decode;
        // the caller then drops this favorite.
        lookUnreadable = !favorite.appearance || !favorite.appearance->isValid();
    }
    return favorite;
}

// Valid means 1 to kMaxIdentityBytes bytes, counted in bytes and not characters, with no control
// or format character.
bool validIdentity(const std::string& id) {
    return !id.empty() && id.size() <= FavoritesBackup::kMaxIdentityBytes &&
           !hasControlCharacter(id);
}

}  // namespace

FavoritesBackup::FavoritesBackup(
    const std::set<std::string>& ids, const std::map<std::string, VisualPreset>& appearances,
    const std::function<std::optional<std::string>(const std::string&)>& name, Time now)
    : format(lib::kBackupFormat), version(kVersion), savedAt(now) {
    // ids is a std::set, so favorites come out ascending with no repeats; name is called once per
    // id, and a look is attached only when appearances has one.
    favorites.reserve(ids.size());
    for (const auto& id : ids) {
        const auto look = appearances.find(id);
        favorites.push_back(
            {id, name(id),
             look == appearances.end() ? std::nullopt : std::optional<VisualPreset>(look->second)});
    }
}

std::optional<std::string> FavoritesBackup::encoded() const {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& favorite : favorites) {
        nlohmann::json item = {{"id", favorite.id}};
        if (favorite.name) {
            item["name"] = *favorite.name;
        }
        if (favorite.appearance) {
            // A single look that JSON cannot carry makes the whole document unencodable; that
            // favorite is not dropped.
            if (!favorite.appearance->isEncodable()) {
                return std::nullopt;
            }
            item["appearance"] = *favorite.appearance;
        }
        list.push_back(std::move(item));
    }
    const nlohmann::json document = {{"format", format},
                                     {"version", version},
                                     {"savedAt", formatDate(savedAt)},
                                     {"favorites", std::move(list)}};
    return JsonWriter::write(document, JsonWriter::Style::pretty).text;
}

FavoritesBackup::ReadResult FavoritesBackup::read(std::string_view data) {
    if (data.size() > kMaxBytes) {
        return {std::nullopt, invalid(lib::kBackupTooLarge)};
    }
    const auto read = JsonReader::parse(data);
    if (!read.ok() || !read.document->is_object()) {
        return {std::nullopt, decodingError(lib::kDecodingCorrupt)};
    }
    const nlohmann::json& document = *read.document;
    std::optional<FavoritesBackupError> error;
    const auto* format = member(document, "format", error);
    // Each lookup runs only if the previous one succeeded, so error holds the first missing
    // member's error and favorites is null whenever any of the four is missing.
    const auto* version = format ? member(document, "version", error) : nullptr;
    const auto* savedAt = version ? member(document, "savedAt", error) : nullptr;
    const auto* favorites = savedAt ? member(document, "favorites", error) : nullptr;
    if (!favorites) {
        return {std::nullopt, error};
    }
    const auto versionNumber = integer(*version);
    const auto date = savedAt->is_string() ? parseDate(savedAt->get<std::string>()) : std::nullopt;
    if (!format->is_string() || !versionNumber || !date || !favorites->is_array()) {
        return {std::nullopt, decodingError(lib::kDecodingCorrupt)};
    }
    FavoritesBackup backup;
    backup.format = format->get<std::string>();
    backup.version = *versionNumber;
    backup.savedAt = *date;
    // Capped so that a huge array cannot force a huge reservation; the count limit is enforced
    // later.
    backup.favorites.reserve(std::min(favorites->size(), kMaxFavorites + 1));
    std::size_t unreadable = 0;
    for (const auto& item : *favorites) {
        bool lookUnreadable = false;
        // A favorite that fails to decode aborts the whole read. error is shared with member, so
        // the matching message comes back.
        auto favorite = decodeFavorite(item, error, lookUnreadable);
        if (!favorite) {
            return {std::nullopt, error};
        }
        if (lookUnreadable) {
            ++unreadable;
            continue;
        }
        backup.favorites.push_back(std::move(*favorite));
    }

    // These checks follow decoding, so a malformed document reports a decoding error even when its
    // format or version is also wrong. Versions 1 and 2 are both read.
    if (backup.format != lib::kBackupFormat || (backup.version != 1 && backup.version != 2)) {
        return {std::nullopt, invalid(lib::kBackupUnsupported)};
    }
    // Counts the raw array, including favorites dropped for unreadable looks.
    if (favorites->size() > kMaxFavorites) {
        return {std::nullopt, invalid(lib::kBackupTooManyFavorites)};
    }
    // Only kept favorites are checked; a dropped favorite with a bad identity does not fail the
    // read.
    for (const auto& favorite : backup.favorites) {
        if (!validIdentity(favorite.id)) {
            return {std::nullopt, invalid(lib::kBackupInvalidIdentities)};
        }
    }
    return {std::move(backup), std::nullopt, unreadable};
}

std::string FavoritesBackup::formatDate(Time time) {
    // floor rounds toward earlier days even before the epoch, so time - days stays within one day
    // and hh_mm_ss gets a non-negative value.
    const auto days = std::chrono::floor<std::chrono::days>(time);
    const std::chrono::year_month_day date{days};
    const std::chrono::hh_mm_ss clock{time - days};
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02dZ",
                  static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                  static_cast<unsigned>(date.day()), static_cast<int>(clock.hours().count()),
                  static_cast<int>(clock.minutes().count()),
                  static_cast<int>(clock.seconds().count()));
    return text;
}

// Accepts exactly 20 characters ending in Z, or 25 ending in an offset. The offset is subtracted
// to reach UTC: 12:30:00+02:00 has an offset of 120 minutes, so minutes(30 - 120) puts it at
// 10:30:00 UTC on the same day.
std::optional<FavoritesBackup::Time> FavoritesBackup::parseDate(std::string_view text) {
    // yyyy-MM-ddTHH:mm:ss followed by Z or ±hh:mm.
    const auto digits = [&text](std::size_t at, std::size_t count) -> std::optional<int> {
        if (at + count > text.size()) {
            return std::nullopt;
        }
        int value = 0;
        for (std::size_t i = at; i < at + count; ++i) {
            if (text[i] < '0' || text[i] > '9') {
                return std::nullopt;
            }
            value = value * 10 + (text[i] - '0');
        }
        return value;
    };
    const auto at = [&text](std::size_t index, char expected) {
        return index < text.size() && text[index] == expected;
    };
    const auto year = digits(0, 4);
    const auto month = digits(5, 2);
    const auto day = digits(8, 2);
    const auto hour = digits(11, 2);
    const auto minute = digits(14, 2);
    const auto second = digits(17, 2);
    // All six fields are read before any separator is checked, so a short text fails through
    // digits and never reads past the end.
    if (!year || !month || !day || !hour || !minute || !second || !at(4, '-') || !at(7, '-') ||
        !at(10, 'T') || !at(13, ':') || !at(16, ':')) {
        return std::nullopt;
    }
    int offsetMinutes = 0;
    if (text.size() == 20 && at(19, 'Z')) {
        offsetMinutes = 0;
    } else if (text.size() == 25 && (at(19, '+') || at(19, '-')) && at(22, ':')) {
        const auto offsetHours = digits(20, 2);
        const auto offsetRest = digits(23, 2);
        // Offsets up to 23:59 either side of UTC are accepted.
        if (!offsetHours || !offsetRest || *offsetHours > 23 || *offsetRest > 59) {
            return std::nullopt;
        }
        offsetMinutes = (*offsetHours * 60 + *offsetRest) * (at(19, '-') ? -1 : 1);
    } else {
        return std::nullopt;
    }
    const std::chrono::year_month_day date{std::chrono::year(*year),
                                           std::chrono::month(static_cast<unsigned>(*month)),
                                           std::chrono::day(static_cast<unsigned>(*day))};
    // date.ok rejects impossible days, such as day 31 in a 30-day month, and month 13; seconds
    // stop at 59, so a leap second is refused.
    if (!date.ok() || *hour > 23 || *minute > 59 || *second > 59) {
        return std::nullopt;
    }
    return std::chrono::sys_days(date) + std::chrono::hours(*hour) +
           std::chrono::minutes(*minute - offsetMinutes) + std::chrono::seconds(*second);
}

}  // namespace tess
