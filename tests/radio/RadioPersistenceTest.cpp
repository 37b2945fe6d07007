/*
 * Checks what the controller reads from the settings store when it is built, and what it writes
 * back. This covers the bar count, the volume, the catalogue address and the favorite songs list.
 * Out-of-range or wrongly typed values are replaced or clamped and then stored, while unreadable
 * favorites are set aside under another key. Each case uses a fresh harness, so every store starts
 * empty apart from the value the test plants.
 */
#include "RadioFakes.h"

#include "radiolibrary/FavoriteRadioSong.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <limits>

namespace tess::testing {
namespace {

using C = RadioController;

TEST(RadioPersistenceTest, FirstRunStoresTheBarCountButNotTheVolume) {
    RadioHarness h;
    auto& radio = h.make();
    EXPECT_EQ(radio.barsPerVisualizer(), 4);
    EXPECT_EQ(h.store->intValue(C::kBarsKey), 4);
    EXPECT_FLOAT_EQ(radio.volume(), 0.7f);
    // The default volume is only reported; nothing is written until a volume is set or a stored
    // one needs correcting.
    EXPECT_FALSE(h.store->contains(C::kVolumeKey));
    EXPECT_TRUE(radio.shuffle());
    EXPECT_EQ(radio.status(), "Choose a radio library to begin");
    EXPECT_EQ(radio.stationTitle(), "All Music");
}

TEST(RadioPersistenceTest, StoredBarCountsAreReadWithinTheChoices) {
    // 1 and 16 are kept. 3 and 32 are not allowed counts and fall back to 4, and the text "8" is
    // not read as a number.
    const std::pair<SettingsValue, int> cases[] = {
        {std::int64_t{3}, 4},  {std::int64_t{16}, 16}, {std::int64_t{1}, 1},
        {std::int64_t{32}, 4}, {std::string("8"), 4},
    };
    for (const auto& [stored, expected] : cases) {
        RadioHarness h;
        h.store->set(C::kBarsKey, stored);
        EXPECT_EQ(h.make().barsPerVisualizer(), expected);
        EXPECT_EQ(h.store->intValue(C::kBarsKey), expected) << "written back";
    }
}

TEST(RadioPersistenceTest, StoredVolumesAreLimitedAndWrittenBack) {
    const double inf = std::numeric_limits<double>::infinity();
    // Each case gives the stored value, the volume read and the value expected in the store
    // afterwards; nullopt means the stored text stays as it was.
    const std::tuple<SettingsValue, float, std::optional<double>> cases[] = {
        {1.5, 1.0f, 1.0},    {-0.2, 0.0f, 0.0},
        {inf, 0.7f, 0.7f},   {std::int64_t{1}, 1.0f, 1.0},
        {0.25, 0.25f, 0.25}, {std::string("loud"), 0.7f, std::nullopt},
    };
    for (const auto& [stored, expected, written] : cases) {
        RadioHarness h;
        h.store->set(C::kVolumeKey, stored);
        EXPECT_FLOAT_EQ(h.make().volume(), expected);
        if (written) {
            EXPECT_NEAR(h.store->doubleValue(C::kVolumeKey).value_or(-1), *written, 1e-6);
        } else {
            EXPECT_EQ(h.store->stringValue(C::kVolumeKey), "loud") << "a text is left alone";
        }
    }
}

TEST(RadioPersistenceTest, SourceTextPrefersTheStoredAddressThenTheInfoKeyThenTheDefault) {
    {
        RadioHarness h;
        // The key holds an empty string, which counts as stored and so beats the info address.
        h.store->setString(C::kCatalogURLKey, "");
        EXPECT_EQ(h.make("https://info.test/stations.json").sourceText(), "")
            << "an empty stored address still wins";
    }
    {
        RadioHarness h;
        EXPECT_EQ(h.make("https://info.test/stations.json").sourceText(),
                  "https://info.test/stations.json");
    }
    {
        RadioHarness h;
        auto& radio = h.make();
        EXPECT_EQ(radio.sourceText(), C::kDefaultStationDirectory);
        EXPECT_TRUE(radio.sourceText().endsWith("/stations.json"));
        EXPECT_EQ(radio.studioMusicSource().scheme(), "https");
    }
}

TEST(RadioPersistenceTest, AssignmentsAreStoredAndKeptInRange) {
    RadioHarness h;
    auto& radio = h.make();
    // 3 is not an allowed count, so the value stays at 4; 8 is accepted and stored.
    radio.setBarsPerVisualizer(3);
    EXPECT_EQ(radio.barsPerVisualizer(), 4);
    radio.setBarsPerVisualizer(8);
    EXPECT_EQ(h.store->intValue(C::kBarsKey), 8);
    radio.setVolume(2.5f);
    EXPECT_FLOAT_EQ(radio.volume(), 1.0f);
    EXPECT_NEAR(*h.store->doubleValue(C::kVolumeKey), 1.0, 1e-6);
    // The controller is not active here, so its volume is not passed to the audio.
    EXPECT_FLOAT_EQ(h.audio().volumeValue, 0.7f) << "outside Radio the soundtrack keeps its volume";
}

FavoriteRadioSong favorite(const RadioTrack& track) {
    // Both addresses are the harness catalogue URL, which passes the source check that an http
    // address fails below.
    return {track, RadioHarness::catalogURL(), RadioHarness::catalogURL(), "all-music", {}};
}

// Produces a JSON array of the songs' records, in the form the controller reads from
// kFavoriteSongsKey.
std::string encodeList(const std::vector<FavoriteRadioSong>& songs) {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& song : songs) {
        list.push_back(song.toJson());
    }
    return list.dump();
}

TEST(RadioPersistenceTest, StoredFavoritesAreFilteredOrIgnoredWhole) {
    const auto tracks = makeCatalogue(3).tracks;
    auto invalid = favorite(tracks[2]);
    invalid.sourceURL = QUrl("http://insecure.test/stations.json");
    auto renamed = favorite(tracks[0]);
    renamed.track.title = "Second copy";
    {
        RadioHarness h;
        h.store->setBytes(C::kFavoriteSongsKey,
                          encodeList({favorite(tracks[0]), renamed, favorite(tracks[1]), invalid}));
        const auto& songs = h.make().favoriteSongs();
        ASSERT_EQ(songs.size(), 2u) << "the first of a track id wins; invalid records go";
        EXPECT_EQ(songs[0].track.title, tracks[0].title);
        EXPECT_EQ(songs[1].id(), tracks[1].id);
    }
    std::string padded = encodeList({favorite(tracks[0])});
    // Spaces go before the closing bracket, so the text stays valid JSON. It grows from n bytes by
    // kMaxFavoriteSongsBytes − n, making its length exactly the limit.
    padded.insert(padded.size() - 1, std::string(C::kMaxFavoriteSongsBytes - padded.size(), ' '));
    // The inputs are text that is not JSON, an object where an array is expected, and one byte
    // more than the limit; each is rejected whole.
    const std::string ignored[] = {"not json", "{\"track\": 1}", padded + " "};
    for (const auto& data : ignored) {
        RadioHarness h;
        h.store->setBytes(C::kFavoriteSongsKey, data);
        auto& radio = h.make();
        EXPECT_TRUE(radio.favoriteSongs().empty()) << data.size();
        EXPECT_TRUE(h.store->contains(std::string(C::kFavoriteSongsKey) + ".unreadable"))
            << "kept aside before a change overwrites it";
    }
    {
        RadioHarness h;
        h.store->setBytes(C::kFavoriteSongsKey, padded);
        EXPECT_EQ(h.make().favoriteSongs().size(), 1u) << "exactly the limit is read";
    }
}

}  // namespace
}  // namespace tess::testing
