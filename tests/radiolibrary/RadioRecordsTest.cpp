// Station directories, catalogues and favorites: strict JSON, every validation rule, and where
// references may point.

#include "radiolibrary/FavoriteRadioSong.h"
#include "radiolibrary/RadioCatalog.h"
#include "radiolibrary/RadioStationDirectory.h"
#include "radiolibrary/RadioStrings.h"

#include "RadioTestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>

namespace tess {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

enum class Outcome { ok, invalid, decoding };

const QUrl kRemoteCatalogue("https://radio.example/lib/catalog.json");
const QUrl kRemoteDirectory("https://radio.example/lib/stations.json");

json validTrack(int n) {
    char id[40];
    std::snprintf(id, sizeof id, "%08X-ABCD-4EF0-8123-0123456789AB", n);
    return json{{"id", id},
                {"title", "Song " + std::to_string(n)},
                {"genre", "Pop"},
                {"duration", 180.5},
                {"audio", "songs/" + std::to_string(n) + ".m4a"},
                {"sha256", std::string(64, 'a')},
                {"byteCount", 1000}};
}

json validCatalogue(int tracks = 2) {
    json list = json::array();
    for (int i = 0; i < tracks; ++i) {
        list.push_back(validTrack(i));
    }
    return json{{"version", 1}, {"title", "Library"}, {"tracks", list}};
}

json validDirectory(int stations = 2) {
    json list = json::array();
    for (int i = 0; i < stations; ++i) {
        list.push_back(json{{"id", "station-" + std::to_string(i)},
                            {"title", "Station"},
                            {"description", "Songs"},
                            {"catalog", "catalog-" + std::to_string(i) + ".json"}});
    }
    return json{{"version", 1}, {"stations", list}};
}

Outcome outcomeOf(const RadioFailure& failure) {
    if (const auto* radio = std::get_if<RadioError>(&failure)) {
        EXPECT_EQ(*radio, RadioError::invalidCatalog());
        return Outcome::invalid;
    }
    EXPECT_TRUE(std::holds_alternative<DecodingError>(failure)) << testing::kindOf(failure);
    return Outcome::decoding;
}

template <class Document>
Outcome decodeOutcome(const std::string& text, const QUrl& url) {
    const auto decoded = Document::decode(text, url);
    return decoded ? Outcome::ok : outcomeOf(decoded.error());
}

struct CatalogueCase {
    const char* name;
    std::function<void(json&)> change;
    Outcome expected;
};

class CatalogueRules : public ::testing::TestWithParam<CatalogueCase> {};

TEST_P(CatalogueRules, DecideTheWholeDocument) {
    json document = validCatalogue();
    GetParam().change(document);
    EXPECT_EQ(decodeOutcome<RadioCatalog>(document.dump(), kRemoteCatalogue), GetParam().expected);
}

void setTrack(json& d, const char* key, json value) {
    d["tracks"][1][key] = std::move(value);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CatalogueRules,
    ::testing::Values(
        CatalogueCase{"valid", [](json&) {}, Outcome::ok},
        CatalogueCase{"noTracks", [](json& d) { d["tracks"] = json::array(); }, Outcome::ok},
        CatalogueCase{"fiveHundredTracks", [](json& d) { d = validCatalogue(500); }, Outcome::ok},
        CatalogueCase{"fiveHundredOneTracks", [](json& d) { d = validCatalogue(501); },
                    Outcome::invalid},
        CatalogueCase{"version2", [](json& d) { d["version"] = 2; }, Outcome::invalid},
        CatalogueCase{"versionAsText", [](json& d) { d["version"] = "1"; }, Outcome::decoding},
        CatalogueCase{"versionFraction", [](json& d) { d["version"] = 1.5; }, Outcome::decoding},
        CatalogueCase{"emptyTitle", [](json& d) { d["title"] = ""; }, Outcome::invalid},
        CatalogueCase{"spaceTitle", [](json& d) { d["title"] = " "; }, Outcome::ok},
        CatalogueCase{"missingTitle", [](json& d) { d.erase("title"); }, Outcome::decoding},
        CatalogueCase{"nullTitle", [](json& d) { d["title"] = nullptr; }, Outcome::decoding},
        CatalogueCase{"tracksNotArray", [](json& d) { d["tracks"] = json::object(); },
                    Outcome::decoding},
        CatalogueCase{"unknownKeysIgnored", [](json& d) { d["extra"] = {1, 2}; setTrack(d, "x", 1); },
                    Outcome::ok},
        CatalogueCase{"duplicateIds",
                    [](json& d) { d["tracks"][1]["id"] = d["tracks"][0]["id"]; },
                    Outcome::invalid},
        CatalogueCase{"sameUuidOtherCase",
                    [](json& d) {
                        std::string id = d["tracks"][0]["id"];
                        std::transform(id.begin(), id.end(), id.begin(), ::tolower);
                        d["tracks"][1]["id"] = id;
                    },
                    Outcome::ok},
        CatalogueCase{"lowerCaseUuid",
                    [](json& d) { setTrack(d, "id", "0a1b2c3d-abcd-4ef0-8123-0123456789ab"); },
                    Outcome::ok},
        CatalogueCase{"uuidInBraces",
                    [](json& d) { setTrack(d, "id", "{0A1B2C3D-ABCD-4EF0-8123-0123456789AB}"); },
                    Outcome::invalid},
        CatalogueCase{"uuidWithoutHyphens",
                    [](json& d) { setTrack(d, "id", "0A1B2C3DABCD4EF081230123456789AB"); },
                    Outcome::invalid},
        CatalogueCase{"uuidNotHex",
                    [](json& d) { setTrack(d, "id", "0A1B2C3D-ABCD-4EF0-8123-0123456789AG"); },
                    Outcome::invalid},
        CatalogueCase{"emptyTrackTitle", [](json& d) { setTrack(d, "title", ""); }, Outcome::invalid},
        CatalogueCase{"emptyGenre", [](json& d) { setTrack(d, "genre", ""); }, Outcome::ok},
        CatalogueCase{"duration7200", [](json& d) { setTrack(d, "duration", 7200); }, Outcome::ok},
        CatalogueCase{"durationInteger", [](json& d) { setTrack(d, "duration", 3); }, Outcome::ok},
        CatalogueCase{"durationOver", [](json& d) { setTrack(d, "duration", 7200.0001); },
                    Outcome::invalid},
        CatalogueCase{"durationZero", [](json& d) { setTrack(d, "duration", 0); }, Outcome::invalid},
        CatalogueCase{"durationNegative", [](json& d) { setTrack(d, "duration", -1); },
                    Outcome::invalid},
        CatalogueCase{"durationText", [](json& d) { setTrack(d, "duration", "3"); },
                    Outcome::decoding},
        CatalogueCase{"byteCountOne", [](json& d) { setTrack(d, "byteCount", 1); }, Outcome::ok},
        CatalogueCase{"byteCountMax", [](json& d) { setTrack(d, "byteCount", 100000000); },
                    Outcome::ok},
        CatalogueCase{"byteCountZero", [](json& d) { setTrack(d, "byteCount", 0); },
                    Outcome::invalid},
        CatalogueCase{"byteCountOver", [](json& d) { setTrack(d, "byteCount", 100000001); },
                    Outcome::invalid},
        CatalogueCase{"byteCountFraction", [](json& d) { setTrack(d, "byteCount", 10.5); },
                    Outcome::decoding},
        CatalogueCase{"byteCountBeyond64Bits",
                    [](json& d) { setTrack(d, "byteCount", 18446744073709551615ull); },
                    Outcome::decoding},
        CatalogueCase{"upperCaseDigest", [](json& d) { setTrack(d, "sha256", std::string(64, 'F')); },
                    Outcome::ok},
        CatalogueCase{"digest63", [](json& d) { setTrack(d, "sha256", std::string(63, 'a')); },
                    Outcome::invalid},
        CatalogueCase{"digest65", [](json& d) { setTrack(d, "sha256", std::string(65, 'a')); },
                    Outcome::invalid},
        CatalogueCase{"digestFullWidthDigit",
                    [](json& d) { setTrack(d, "sha256", std::string(61, 'a') + "\xEF\xBC\x91"); },
                    Outcome::invalid},
        CatalogueCase{"digestNotHex", [](json& d) { setTrack(d, "sha256", std::string(64, 'g')); },
                    Outcome::invalid},
        CatalogueCase{"missingSha", [](json& d) { d["tracks"][1].erase("sha256"); },
                    Outcome::decoding},
        CatalogueCase{"trackNotObject", [](json& d) { d["tracks"][1] = "song"; },
                    Outcome::decoding},
        CatalogueCase{"lastOfManyInvalid",
                    [](json& d) {
                        d = validCatalogue(40);
                        d["tracks"][39]["audio"] = "http://radio.example/a.m4a";
                    },
                    Outcome::invalid},
        CatalogueCase{"notAnObject", [](json& d) { d = json::array(); }, Outcome::decoding},
        // Even in an ignored key, nesting beyond reason makes the document unreadable.
        CatalogueCase{"nestedTooDeeply",
                    [](json& d) {
                        json deep = json::array();
                        for (int i = 0; i < 200; ++i) {
                            deep = json::array({deep});
                        }
                        d["extra"] = deep;
                    },
                    Outcome::decoding}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RadioCatalog, SizeLimitIsTestedBeforeParsing) {
    // Padding with spaces keeps the JSON valid, so only the size decides.
    const std::string base = validCatalogue().dump();
    const std::string atLimit = base + std::string(2'000'000 - base.size(), ' ');
    EXPECT_EQ(decodeOutcome<RadioCatalog>(atLimit, kRemoteCatalogue), Outcome::ok);
    EXPECT_EQ(decodeOutcome<RadioCatalog>(atLimit + " ", kRemoteCatalogue), Outcome::invalid);
    // Past the limit even broken JSON is an invalid catalogue: it is never parsed.
    EXPECT_EQ(decodeOutcome<RadioCatalog>(std::string(2'000'001, '{'), kRemoteCatalogue),
              Outcome::invalid);
    EXPECT_EQ(decodeOutcome<RadioCatalog>("{\"version\": 1,", kRemoteCatalogue), Outcome::decoding);
    EXPECT_EQ(decodeOutcome<RadioCatalog>("", kRemoteCatalogue), Outcome::decoding);
}

TEST(RadioCatalog, DecodesExactlyWhatWasWrittenAndRoundTrips) {
    json document = validCatalogue(1);
    document["tracks"][0]["sha256"] = std::string(32, 'A') + std::string(32, 'b');
    const auto decoded = RadioCatalog::decode(document.dump(), kRemoteCatalogue);
    ASSERT_TRUE(decoded);
    const RadioTrack& track = decoded->tracks.at(0);
    EXPECT_EQ(track.sha256, std::string(32, 'A') + std::string(32, 'b'));
    EXPECT_EQ(track.title, "Song 0");
    EXPECT_EQ(track.duration, 180.5);
    EXPECT_EQ(track.byteCount, 1000);
    EXPECT_EQ(track.audio, "songs/0.m4a");
    const auto encoded = decoded->encode();
    ASSERT_TRUE(encoded);
    const auto again = RadioCatalog::decode(*encoded, kRemoteCatalogue);
    ASSERT_TRUE(again);
    EXPECT_EQ(*again, *decoded);
}

TEST(RadioCatalog, DecodingErrorsNameTheMissingOrMistypedField) {
    json missing = validCatalogue();
    missing["tracks"][1].erase("byteCount");
    const auto a = RadioCatalog::decode(missing.dump(), kRemoteCatalogue);
    ASSERT_FALSE(a);
    EXPECT_EQ(std::get<DecodingError>(a.error()),
              (DecodingError{radio_strings::kDataMissing, "tracks[1].byteCount"}));
    json mistyped = validCatalogue();
    mistyped["tracks"][0]["title"] = 5;
    const auto b = RadioCatalog::decode(mistyped.dump(), kRemoteCatalogue);
    ASSERT_FALSE(b);
    EXPECT_EQ(std::get<DecodingError>(b.error()),
              (DecodingError{radio_strings::kDataWrongFormat, "tracks[0].title"}));
}

// A document the JSON reader refuses is a decoding error of the whole document, before any
// field is looked at: too deep to walk safely, or cut at a NUL byte by a parser that stops there.
TEST(RadioCatalog, DocumentsTheReaderRefusesDoNotDecode) {
    const std::string valid = validCatalogue().dump();
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"bytes after a NUL", valid + '\0' + "{\"tracks\": 5}"},
        {"nested too deeply", valid.substr(0, valid.size() - 1) + ",\"extra\":" +
                                  std::string(100'000, '[') + std::string(100'000, ']') + "}"},
    };
    for (const auto& c : cases) {
        const auto decoded = RadioCatalog::decode(c.text, kRemoteCatalogue);
        ASSERT_FALSE(decoded) << c.name;
        EXPECT_EQ(std::get<DecodingError>(decoded.error()),
                  (DecodingError{radio_strings::kDataWrongFormat, "document"}))
            << c.name;
    }
}

struct DirectoryCase {
    const char* name;
    std::function<void(json&)> change;
    Outcome expected;
};

class DirectoryRules : public ::testing::TestWithParam<DirectoryCase> {};

TEST_P(DirectoryRules, DecideTheWholeDocument) {
    json document = validDirectory();
    GetParam().change(document);
    EXPECT_EQ(decodeOutcome<RadioStationDirectory>(document.dump(), kRemoteDirectory),
              GetParam().expected);
}

std::string repeated(const char* character, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) {
        out += character;
    }
    return out;
}

INSTANTIATE_TEST_SUITE_P(
    Table, DirectoryRules,
    ::testing::Values(
        DirectoryCase{"valid", [](json&) {}, Outcome::ok},
        DirectoryCase{"oneStation", [](json& d) { d = validDirectory(1); }, Outcome::ok},
        DirectoryCase{"hundredStations", [](json& d) { d = validDirectory(100); }, Outcome::ok},
        DirectoryCase{"noStations", [](json& d) { d = validDirectory(0); }, Outcome::invalid},
        DirectoryCase{"hundredOneStations", [](json& d) { d = validDirectory(101); },
                      Outcome::invalid},
        DirectoryCase{"version0", [](json& d) { d["version"] = 0; }, Outcome::invalid},
        DirectoryCase{"duplicateIds",
                      [](json& d) { d["stations"][1]["id"] = d["stations"][0]["id"]; },
                      Outcome::invalid},
        DirectoryCase{"emptyId", [](json& d) { d["stations"][0]["id"] = ""; }, Outcome::invalid},
        DirectoryCase{"id80", [](json& d) { d["stations"][0]["id"] = repeated("x", 80); },
                      Outcome::ok},
        DirectoryCase{"id81", [](json& d) { d["stations"][0]["id"] = repeated("x", 81); },
                      Outcome::invalid},
        // An accented letter written as e + combining acute: two code points, one character.
        DirectoryCase{"id80Clusters",
                      [](json& d) { d["stations"][0]["id"] = repeated("e\xCC\x81", 80); },
                      Outcome::ok},
        DirectoryCase{"id81Clusters",
                      [](json& d) { d["stations"][0]["id"] = repeated("e\xCC\x81", 81); },
                      Outcome::invalid},
        DirectoryCase{"id80Emoji",
                      [](json& d) { d["stations"][0]["id"] = repeated("\xF0\x9F\x8E\xB5", 80); },
                      Outcome::ok},
        DirectoryCase{"emptyDescription", [](json& d) { d["stations"][0]["description"] = ""; },
                      Outcome::ok},
        DirectoryCase{"missingDescription", [](json& d) { d["stations"][0].erase("description"); },
                      Outcome::decoding},
        DirectoryCase{"emptyTitle", [](json& d) { d["stations"][1]["title"] = ""; },
                      Outcome::invalid},
        DirectoryCase{"httpCatalog",
                      [](json& d) { d["stations"][1]["catalog"] = "http://radio.example/c.json"; },
                      Outcome::invalid},
        DirectoryCase{"stationsMissing", [](json& d) { d.erase("stations"); }, Outcome::decoding}),
    [](const auto& info) { return std::string(info.param.name); });

struct ReferenceCase {
    const char* reference;
    const char* resolved;  // nullptr: refused
};

void PrintTo(const ReferenceCase& c, std::ostream* out) {
    *out << '"' << c.reference << '"';
}

class RemoteReferences : public ::testing::TestWithParam<ReferenceCase> {};

TEST_P(RemoteReferences, ResolveAgainstTheDocument) {
    RadioTrack track = testing::trackFor(GetParam().reference, "x");
    const auto resolved = track.resolvedURL(kRemoteCatalogue);
    if (GetParam().resolved == nullptr) {
        ASSERT_FALSE(resolved) << resolved->toString().toStdString();
        EXPECT_EQ(resolved.error(), RadioError::invalidCatalog());
        EXPECT_FALSE(track.isValid(kRemoteCatalogue));
    } else {
        ASSERT_TRUE(resolved);
        EXPECT_EQ(resolved->toString().toStdString(), GetParam().resolved);
        EXPECT_TRUE(track.isValid(kRemoteCatalogue));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, RemoteReferences,
    ::testing::Values(ReferenceCase{"sub/a.m4a", "https://radio.example/lib/sub/a.m4a"},
                      ReferenceCase{"../a.m4a", "https://radio.example/a.m4a"},
                      ReferenceCase{"/other/a.m4a", "https://radio.example/other/a.m4a"},
                      ReferenceCase{"//cdn.example/a.m4a", "https://cdn.example/a.m4a"},
                      ReferenceCase{"https://cdn.example/a.m4a?x=1",
                                    "https://cdn.example/a.m4a?x=1"},
                      ReferenceCase{"http://radio.example/a.m4a", nullptr},
                      ReferenceCase{"HTTPS://radio.example/a.m4a", nullptr},
                      ReferenceCase{"Https://radio.example/a.m4a", nullptr},
                      ReferenceCase{"https://user@radio.example/a.m4a", nullptr},
                      ReferenceCase{"https://user:secret@radio.example/a.m4a", nullptr},
                      ReferenceCase{"https://:secret@radio.example/a.m4a", nullptr},
                      ReferenceCase{"https:///a.m4a", nullptr},
                      ReferenceCase{"https:a.m4a", nullptr},
                      ReferenceCase{"file:///etc/passwd", nullptr},
                      ReferenceCase{"ftp://radio.example/a.m4a", nullptr},
                      ReferenceCase{"a b.m4a", nullptr}, ReferenceCase{"", nullptr}));

class LocalReferences : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = testing::freshFolder();
        library_ = root_ / "library";
        fs::create_directories(library_ / "sub");
        testing::writeFile(library_ / "sub" / "a.m4a", "a");
        testing::writeFile(root_ / "outside.m4a", "o");
        fs::create_symlink(root_, library_ / "out");
        fs::create_symlink(library_ / "sub", library_ / "in");
        catalog_ = testing::fileUrl(library_ / "catalog.json");
    }

    bool accepts(const std::string& reference) const {
        return testing::trackFor(reference, "x").resolvedURL(catalog_).has_value();
    }

    fs::path root_, library_;
    QUrl catalog_;
};

TEST_F(LocalReferences, StayInsideTheDocumentsFolder) {
    EXPECT_TRUE(accepts("sub/a.m4a"));
    EXPECT_TRUE(accepts("sub/not-yet-there.m4a"));
    EXPECT_TRUE(accepts("in/a.m4a"));  // a link that stays inside
    EXPECT_TRUE(accepts(testing::fileUrl(library_ / "sub" / "a.m4a").toString().toStdString()));
    EXPECT_FALSE(accepts("../outside.m4a"));
    EXPECT_FALSE(accepts("%2e%2e/outside.m4a"));
    EXPECT_FALSE(accepts("sub/..%2F..%2Foutside.m4a"));
    EXPECT_FALSE(accepts("out/outside.m4a"));  // a link inside that leads outside
    EXPECT_FALSE(accepts(testing::fileUrl(root_ / "outside.m4a").toString().toStdString()));
    EXPECT_FALSE(accepts("https://radio.example/a.m4a"));
    EXPECT_FALSE(accepts("//host/a.m4a"));
    EXPECT_FALSE(accepts("."));
}

TEST_F(LocalReferences, StationsOfALocalDirectoryToo) {
    const RadioStation inside{"pop", "Pop", "", "sub/catalog.json"};
    const RadioStation outside{"pop", "Pop", "", "out/catalog.json"};
    const QUrl directory = testing::fileUrl(library_ / "stations.json");
    EXPECT_TRUE(inside.resolvedURL(directory));
    EXPECT_FALSE(outside.resolvedURL(directory));
}

FavoriteRadioSong favorite(const QUrl& source, const QUrl& catalog, const std::string& audio) {
    return FavoriteRadioSong{testing::trackFor(audio, "song"), source, catalog, "all-music",
                             std::nullopt};
}

TEST(FavoriteRadioSong, IsValidWhenItsCatalogueWouldAcceptItsTrack) {
    const fs::path folder = testing::freshFolder();
    const QUrl localCatalogue = testing::fileUrl(folder / "catalog.json");
    const QUrl localSource = testing::fileUrl(folder / "a.m4a");
    const QUrl remoteSource("https://radio.example/lib/a.m4a");

    EXPECT_TRUE(favorite(remoteSource, kRemoteCatalogue, "a.m4a").isValid());
    EXPECT_TRUE(favorite(localSource, localCatalogue, "a.m4a").isValid());
    EXPECT_FALSE(favorite(localSource, kRemoteCatalogue, "a.m4a").isValid());
    EXPECT_FALSE(favorite(remoteSource, localCatalogue, "a.m4a").isValid());
    EXPECT_FALSE(favorite(QUrl("http://radio.example/a.m4a"), kRemoteCatalogue, "a.m4a").isValid());
    EXPECT_FALSE(
        favorite(QUrl("https://u:p@radio.example/a.m4a"), kRemoteCatalogue, "a.m4a").isValid());
    EXPECT_FALSE(favorite(remoteSource, kRemoteCatalogue, "http://radio.example/a.m4a").isValid());

    FavoriteRadioSong badDigest = favorite(remoteSource, kRemoteCatalogue, "a.m4a");
    badDigest.track.sha256.pop_back();
    EXPECT_FALSE(badDigest.isValid());
    FavoriteRadioSong notEncodable = favorite(remoteSource, kRemoteCatalogue, "a.m4a");
    notEncodable.track.duration = std::nan("");
    EXPECT_FALSE(notEncodable.isValid());
}

TEST(FavoriteRadioSong, JsonRoundTripWithAndWithoutBookmark) {
    FavoriteRadioSong song =
        favorite(QUrl("https://radio.example/lib/a%20b.m4a"), kRemoteCatalogue, "a%20b.m4a");
    const json plain = song.toJson();
    EXPECT_FALSE(plain.contains("folderBookmark"));
    EXPECT_EQ(plain["sourceURL"], "https://radio.example/lib/a%20b.m4a");
    EXPECT_EQ(plain["stationID"], "all-music");
    auto back = FavoriteRadioSong::fromJson(plain, "");
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, song);

    song.folderBookmark = Bookmark{0, 1, 2, 250, 255};
    const json marked = song.toJson();
    EXPECT_EQ(marked["folderBookmark"], "AAEC+v8=");
    back = FavoriteRadioSong::fromJson(marked, "");
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, song);
}

TEST(FavoriteRadioSong, StrictAboutUrlsAndBookmarks) {
    const json good =
        favorite(QUrl("https://radio.example/a.m4a"), kRemoteCatalogue, "a.m4a").toJson();
    const std::vector<std::function<void(json&)>> breakers = {
        [](json& j) { j["folderBookmark"] = "not base64!"; },
        [](json& j) { j["folderBookmark"] = 12; },
        [](json& j) { j["sourceURL"] = ""; },
        [](json& j) { j["sourceURL"] = "https://radio example/"; },
        [](json& j) { j["catalogURL"] = 5; },
        [](json& j) { j.erase("stationID"); },
        [](json& j) { j["track"].erase("genre"); },
    };
    for (std::size_t i = 0; i < breakers.size(); ++i) {
        json broken = good;
        breakers[i](broken);
        EXPECT_FALSE(FavoriteRadioSong::fromJson(broken, "")) << i;
    }
    json nullBookmark = good;
    nullBookmark["folderBookmark"] = nullptr;
    const auto read = FavoriteRadioSong::fromJson(nullBookmark, "");
    ASSERT_TRUE(read);
    EXPECT_FALSE(read->folderBookmark.has_value());
}

TEST(RadioError, DescriptionsAreTheUserFacingTexts) {
    EXPECT_STREQ(
        RadioError::invalidCatalog().description(),
        "This radio catalog is invalid. Choose a version 1 catalog with HTTPS audio URLs.");
    EXPECT_STREQ(
        RadioError::download().description(),
        "The radio library could not be downloaded. Check your connection and catalog URL.");
    EXPECT_STREQ(RadioError::integrity().description(),
                 "A radio track did not match the catalog. Refresh the library and try again.");
    EXPECT_STREQ(RadioError::allUnavailable().description(),
                 "None of the radio tracks could be played. Check the library and try again.");
    EXPECT_LT(RadioError::invalidCatalog(), RadioError::download());
    EXPECT_LT(RadioError::integrity(), RadioError::allUnavailable());
}

}  // namespace
}  // namespace tess
