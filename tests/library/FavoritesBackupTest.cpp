/*
 * Tests FavoritesBackup's reader, writer and date handling using small JSON builders. document()
 * assembles a backup object whose format, version and favorites can be varied, and favorite()
 * yields an entry holding only an id. outcomeOf() reduces a ReadResult to one Outcome, so a table
 * of inputs can be checked in a single loop. The tests pin the reader's limits: 10,000,000 bytes,
 * 100,000 favorites and ids of 1 to 4096 bytes. They also check that a bad look costs only its own
 * favorite, that the writer produces sorted, pretty output that reads back unchanged, and which
 * date-time forms are accepted.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "library/FavoritesBackup.h"
#include "library/LibraryStrings.h"

namespace tess {
namespace {

namespace lib = strings::library;
using namespace std::chrono;

// Builds the UTC instant from calendar fields through sys_days, with no time zone involved, so
// at(2025, 3, 14, 9, 26, 53) equals the instant written "2025-03-14T09:26:53Z".
FavoritesBackup::Time at(int year, unsigned month, unsigned day, int hour, int minute, int second) {
    return sys_days(year_month_day(std::chrono::year(year), std::chrono::month(month),
                                   std::chrono::day(day))) +
           hours(hour) + minutes(minute) + seconds(second);
}

// Goes through VisualPreset's JSON conversion, so a look that fails validation, such as palette 5,
// can still be written out and handed to the reader.
nlohmann::json lookJson(const VisualPreset& look) {
    nlohmann::json json = look;
    return json;
}

// The defaults, version 2 and the library's format string, give a document the reader accepts.
// version and format are JSON values rather than an int and a string, so a case can pass the text
// "2" to reach the reader's type checks. savedAt is always the same fixed instant.
nlohmann::json document(nlohmann::json favorites, nlohmann::json version = 2,
                        nlohmann::json format = lib::kBackupFormat) {
    return {{"format", std::move(format)},
            {"version", std::move(version)},
            {"savedAt", "2025-03-14T09:26:53Z"},
            {"favorites", std::move(favorites)}};
}

nlohmann::json favorite(const std::string& id) {
    return {{"id", id}};
}

// One value per distinct result that the case table checks. decoding collects every error the
// reader reports as a decoding error.
enum class Outcome {
    ok,
    oneLookUnreadable,
    tooLarge,
    unsupported,
    tooMany,
    invalidIdentities,
    decoding
};

// A result with a backup maps by its count of unreadable favorites: 0 gives ok, 1 gives
// oneLookUnreadable, and any higher count gives decoding. No successful read in the table expects
// more than one.
Outcome outcomeOf(const FavoritesBackup::ReadResult& result) {
    if (result.backup) {
        EXPECT_FALSE(result.error);
        return result.unreadableFavorites == 0   ? Outcome::ok
               : result.unreadableFavorites == 1 ? Outcome::oneLookUnreadable
                                                 : Outcome::decoding;
    }
    // Without a backup the result is expected to carry an error. Decoding errors are told apart by
    // isDecodingError. Every other error is expected in the backup domain with code 1 and is
    // distinguished only by its message.
    const auto& error = *result.error;
    if (error.isDecodingError()) {
        return Outcome::decoding;
    }
    EXPECT_EQ(error.domain, lib::kBackupErrorDomain);
    EXPECT_EQ(error.code, 1);
    if (error.message == lib::kBackupTooLarge) {
        return Outcome::tooLarge;
    }
    if (error.message == lib::kBackupUnsupported) {
        return Outcome::unsupported;
    }
    if (error.message == lib::kBackupTooManyFavorites) {
        return Outcome::tooMany;
    }
    // Any message not matched above is expected to be the invalid-identities one. A different
    // message fails this expectation but still maps to invalidIdentities.
    EXPECT_EQ(error.message, lib::kBackupInvalidIdentities);
    return Outcome::invalidIdentities;
}

// Appends spaces until the text is exactly size bytes. Trailing whitespace keeps the JSON valid,
// so only the byte limit is exercised. size must be at least the dumped length, or the unsigned
// subtraction wraps and append throws std::length_error.
std::string padded(const nlohmann::json& json, std::size_t size) {
    std::string text = json.dump();
    text.append(size - text.size(), ' ');
    return text;
}

TEST(FavoritesBackup, ReaderChecksSizeFormatVersionIdentitiesAndLooks) {
    // These looks serialize without trouble but fail the reader's range checks: palette 5 and a
    // halo count of 0.
    VisualPreset badPalette;
    badPalette.palette = 5;
    VisualPreset badHalo;
    badHalo.haloCount = 0;
    nlohmann::json withoutDate = document(nlohmann::json::array());
    withoutDate.erase("savedAt");
    nlohmann::json badDate = document(nlohmann::json::array());
    badDate["savedAt"] = "14 March 2025";
    nlohmann::json fractionalDate = document(nlohmann::json::array());
    fractionalDate["savedAt"] = "2025-03-14T09:26:53.120Z";
    nlohmann::json offsetDate = document(nlohmann::json::array());
    offsetDate["savedAt"] = "2025-03-14T10:26:53+01:00";
    // Every entry uses the id "a", so duplicates are not what is tested. Only the count matters:
    // 100,000 is accepted and one more is refused.
    nlohmann::json manyOk = nlohmann::json::array();
    for (int i = 0; i < 100'000; ++i) {
        manyOk.push_back(favorite("a"));
    }
    nlohmann::json manyTooMany = manyOk;
    manyTooMany.push_back(favorite("a"));
    // Two favorites without looks, one with a native-style id and one with a plain id. Both are
    // accepted ids.
    const nlohmann::json lookless = nlohmann::json::array({favorite("native:1"), favorite("p")});

    // The boundaries pinned here: the size limit is inclusive at 10,000,000 bytes; versions 1 and
    // 2 are read and 3 is unsupported; the format string must match case for case; an id may hold
    // other non-ASCII text but no tab, line feed or zero-width space. Looks that fail a range or
    // type check cost one favorite each. Deep nesting, a bad or missing savedAt, a missing id, a
    // text version and non-object input are decoding errors. A savedAt with an offset is read, but
    // one with fractional seconds is not.
    const struct {
        const char* name;
        std::string data;
        Outcome outcome;
    } cases[] = {
        {"exactly the size limit", padded(document(lookless), 10'000'000), Outcome::ok},
        {"one byte over", padded(document(lookless), 10'000'001), Outcome::tooLarge},
        {"version 1", document(lookless, 1).dump(), Outcome::ok},
        {"version 3", document(lookless, 3).dump(), Outcome::unsupported},
        {"format in other case", document(lookless, 2, "tessaluvine favorites").dump(),
         Outcome::unsupported},
        {"100,000 favorites", document(manyOk).dump(), Outcome::ok},
        {"100,001 favorites", document(manyTooMany).dump(), Outcome::tooMany},
        {"id of 4096 bytes", document({favorite(std::string(4096, 'a'))}).dump(), Outcome::ok},
        {"id of 4097 bytes", document({favorite(std::string(4097, 'a'))}).dump(),
         Outcome::invalidIdentities},
        {"empty id", document({favorite("")}).dump(), Outcome::invalidIdentities},
        {"tab in id", document({favorite("a\tb")}).dump(), Outcome::invalidIdentities},
        {"line feed in id", document({favorite("a\nb")}).dump(), Outcome::invalidIdentities},
        {"zero-width space in id", document({favorite("a\u200Bb")}).dump(),
         Outcome::invalidIdentities},
        {"non-ASCII id", document({favorite("caf\u00E9")}).dump(), Outcome::ok},
        {"palette out of range",
         document({{{"id", "a"}, {"appearance", lookJson(badPalette)}}}).dump(),
         Outcome::oneLookUnreadable},
        {"halo count out of range",
         document({{{"id", "a"}, {"appearance", lookJson(badHalo)}}, favorite("b")}).dump(),
         Outcome::oneLookUnreadable},
        {"null name and look",
         document({{{"id", "a"}, {"name", nullptr}, {"appearance", nullptr}}}).dump(), Outcome::ok},
        {"look of the wrong type", document({{{"id", "a"}, {"appearance", 3}}}).dump(),
         Outcome::oneLookUnreadable},
        {"look with a field of the wrong type",
         document({favorite("b"), {{"id", "a"}, {"appearance", {{"palette", "red"}}}}}).dump(),
         Outcome::oneLookUnreadable},
        {"look nested too deeply",
         "{\"format\":\"Tessaluvine Favorites\",\"version\":2,\"savedAt\":"
         "\"2025-03-14T09:26:53Z\",\"favorites\":[{\"id\":\"a\",\"appearance\":" +
             std::string(100'000, '[') + std::string(100'000, ']') + "}]}",
         Outcome::decoding},
        {"without savedAt", withoutDate.dump(), Outcome::decoding},
        {"savedAt not a date-time", badDate.dump(), Outcome::decoding},
        {"savedAt with fractional seconds", fractionalDate.dump(), Outcome::decoding},
        {"savedAt with an offset", offsetDate.dump(), Outcome::ok},
        {"id missing", document({{{"name", "x"}}}).dump(), Outcome::decoding},
        {"version as text", document(lookless, "2").dump(), Outcome::decoding},
        {"not JSON", "{\"format\":", Outcome::decoding},
        {"not an object", "[]", Outcome::decoding},
    };
    // Each case is reported by name when its outcome differs.
    for (const auto& c : cases) {
        EXPECT_EQ(outcomeOf(FavoritesBackup::read(c.data)), c.outcome) << c.name;
    }
}

TEST(FavoritesBackup, ReadingKeepsTheDocumentsContent) {
    VisualPreset look;
    look.palette = 3;
    look.speed = 1.25f;
    // "b" appears twice to show that the reader keeps duplicates and keeps the document's order.
    const nlohmann::json favorites =
        nlohmann::json::array({favorite("b"),
                               {{"id", "a"}, {"name", "Alpha"}, {"appearance", lookJson(look)}},
                               favorite("b")});
    // A version 1 document reports version 1 rather than being raised to the current version.
    const auto result = FavoritesBackup::read(document(favorites, 1).dump());
    ASSERT_TRUE(result.backup);
    EXPECT_EQ(result.backup->version, 1);
    EXPECT_EQ(result.backup->savedAt, at(2025, 3, 14, 9, 26, 53));
    ASSERT_EQ(result.backup->favorites.size(), 3u);
    EXPECT_EQ(result.backup->favorites[0].id, "b");
    EXPECT_EQ(result.backup->favorites[1].name, "Alpha");
    EXPECT_EQ(result.backup->favorites[1].appearance, look);
    // A favorite written without "appearance" reads back with no look at all, not a default one.
    EXPECT_EQ(result.backup->favorites[2].appearance, std::nullopt);
}

TEST(FavoritesBackup, AnUnreadableLookLeavesOutOnlyItsFavorite) {
    VisualPreset look;
    look.palette = 2;
    VisualPreset badPalette;
    badPalette.palette = 9;
    // Four favorites: "a" has a valid look, "b" has palette 9, which is out of range, "c" has
    // speed as text, which is the wrong type, and "d" has no look.
    const nlohmann::json favorites =
        nlohmann::json::array({{{"id", "a"}, {"appearance", lookJson(look)}},
                               {{"id", "b"}, {"appearance", lookJson(badPalette)}},
                               {{"id", "c"}, {"appearance", {{"speed", "fast"}}}},
                               favorite("d")});
    const auto result = FavoritesBackup::read(document(favorites).dump());
    ASSERT_TRUE(result.backup);
    // "b" and "c" are dropped and counted. The survivors keep their relative order, and the
    // favorite with no look is unaffected.
    EXPECT_EQ(result.unreadableFavorites, 2u);
    ASSERT_EQ(result.backup->favorites.size(), 2u);
    EXPECT_EQ(result.backup->favorites[0].id, "a");
    EXPECT_EQ(result.backup->favorites[0].appearance, look);
    EXPECT_EQ(result.backup->favorites[1].id, "d");
}

TEST(FavoritesBackup, WritesPrettySortedDocuments) {
    // The looks map is keyed by id. "unused" is not in the favorite list, so it never appears in
    // the output. The name function returns a name only for "a/b", and only that entry gains a
    // "name" key.
    const FavoritesBackup backup(
        {"native:3", "a/b"}, {{"a/b", VisualPreset{}}, {"unused", VisualPreset{}}},
        [](const std::string& id) {
            return id == "a/b" ? std::optional<std::string>("Alpha") : std::nullopt;
        },
        at(2025, 3, 14, 9, 26, 53));
    // Keys are sorted at every level. Favorites are ordered by id, so "a/b" comes before
    // "native:3" although it was listed second. Indentation is two spaces with " : " between key
    // and value, there is no trailing newline, and absent names and looks are left out. The
    // appearance shows VisualPreset's default field values.
    const char* expected = R"({
  "favorites" : [
    {
      "appearance" : {
        "brightness" : 1,
        "chaos" : 0.5,
        "fog" : 0.5,
        "haloCount" : 6,
        "liquidDetail" : 0.6,
        "motionBlur" : 0,
        "palette" : 0,
        "particleSize" : 1,
        "rotation" : 0,
        "speed" : 1,
        "strobeEnabled" : false,
        "strobeSensitivity" : 1,
        "strobeStrength" : 1,
        "zoom" : 1,
        "zoomSpeed" : 1.5
      },
      "id" : "a/b",
      "name" : "Alpha"
    },
    {
      "id" : "native:3"
    }
  ],
  "format" : "Tessaluvine Favorites",
  "savedAt" : "2025-03-14T09:26:53Z",
  "version" : 2
})";
    ASSERT_TRUE(backup.encoded());
    EXPECT_EQ(*backup.encoded(), expected);
    // Reading the encoded text back yields the same favorites the backup was built with.
    const auto reread = FavoritesBackup::read(*backup.encoded());
    ASSERT_TRUE(reread.backup);
    EXPECT_EQ(reread.backup->favorites, backup.favorites);

    VisualPreset broken;
    // An infinite speed has no JSON number form, so encoded() gives nullopt instead of text.
    broken.speed = std::numeric_limits<float>::infinity();
    const FavoritesBackup unwritable(
        {"a"}, {{"a", broken}}, [](const std::string&) { return std::nullopt; },
        at(2025, 1, 1, 0, 0, 0));
    EXPECT_EQ(unwritable.encoded(), std::nullopt);
}

TEST(FavoritesBackup, DatesAreInternetDateTimesInUtc) {
    // Both Z and numeric offsets are parsed into UTC, so 01:00 at -05:00 becomes 06:00Z. 29
    // February is checked against leap years, and hour 24 is rejected. A space separator, a
    // missing zone and a one-digit month are refused.
    const struct {
        const char* text;
        std::optional<FavoritesBackup::Time> time;
    } cases[] = {
        {"2025-03-14T09:26:53Z", at(2025, 3, 14, 9, 26, 53)},
        {"2024-02-29T23:59:59Z", at(2024, 2, 29, 23, 59, 59)},
        {"2025-03-14T01:00:00-05:00", at(2025, 3, 14, 6, 0, 0)},
        {"2025-02-29T00:00:00Z", std::nullopt},
        {"2025-03-14T24:00:00Z", std::nullopt},
        {"2025-03-14 09:26:53Z", std::nullopt},
        {"2025-03-14T09:26:53", std::nullopt},
        {"2025-3-14T09:26:53Z", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FavoritesBackup::parseDate(c.text), c.time) << c.text;
        // formatDate is compared only for Z inputs, because the text with an offset would not come
        // back as the same string.
        if (c.time && std::string(c.text).back() == 'Z') {
            EXPECT_EQ(FavoritesBackup::formatDate(*c.time), c.text);
        }
    }
}

}  // namespace
}  // namespace tess
