/*
 * Tests the controller's favorite songs and its visual schedule against the harness fakes. Each
 * test starts with a two-scene visualizer pool and a bare three-song catalogue that has been
 * loaded and answered. The favorite tests cover list order, storage, the size limit, refresh and
 * playing a favorite, answering the fake library's requests by hand. RadioVisualsTest goes
 * further: it starts song 0 and delivers it. The fake audio then gives a 32 s song in half-second
 * beats, so the tests can check exact span times.
 */
#include "RadioFakes.h"

#include "studio/StudioTimeline.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>

namespace tess::testing {
namespace {

using C = RadioController;

class RadioFavoritesTest : public ::testing::Test {
protected:
    void SetUp() override {
        h.make();
        // The pool is set before the catalogue loads, so the controller never plans with the
        // preset library's full favorites.
        h.limitVisualizers(activeScenes(2));
        h.loadBare(makeCatalogue(3));
    }
    RadioController& radio() { return h.radio(); }
    // Requires a loaded catalogue; SetUp guarantees one.
    const RadioTrack& track(int i) {
        return radio().catalog()->tracks[static_cast<std::size_t>(i)];
    }
    std::vector<std::string> ids() {
        std::vector<std::string> result;
        for (const auto& song : radio().favoriteSongs()) {
            result.push_back(song.id());
        }
        return result;
    }

    RadioHarness h;
};

TEST_F(RadioFavoritesTest, TogglingAddsAtTheEndRemovesAndStoresEveryChange) {
    radio().toggleFavoriteSong(track(0));
    radio().toggleFavoriteSong(track(1));
    EXPECT_TRUE(radio().isFavoriteSong(track(1)));
    // Removing and adding track 0 again moves it behind track 1, which shows that adding always
    // appends.
    radio().toggleFavoriteSong(track(0));
    radio().toggleFavoriteSong(track(0));
    EXPECT_EQ(ids(), (std::vector<std::string>{track(1).id, track(0).id}));
    const auto& song = radio().favoriteSongs().back();
    EXPECT_EQ(song.sourceURL, RadioHarness::catalogURL());
    EXPECT_EQ(song.catalogURL, RadioHarness::catalogURL());
    EXPECT_EQ(song.stationId, C::kAllMusic);

    // What is stored reads back as the same list.
    RadioHarness again;
    // A second harness reads the bytes the first one stored, so this checks the saved form and not
    // the list held in memory.
    again.store->setBytes(C::kFavoriteSongsKey, *h.store->bytesValue(C::kFavoriteSongsKey));
    EXPECT_EQ(again.make().favoriteSongs(), radio().favoriteSongs());

    RadioTrack stranger = track(2);
    stranger.id = "99999999-1111-4222-8333-444444444444";
    radio().toggleFavoriteSong(stranger);
    EXPECT_EQ(ids().size(), 2u) << "a song the loaded catalogue lacks is not added";
}

TEST_F(RadioFavoritesTest, TheListHoldsAtMostTwoThousandSongs) {
    // Favorites of another library, so loading this one keeps them.
    const QUrl other("https://other.test/catalog.json");
    nlohmann::json list = nlohmann::json::array();
    // The ids run from "00000010-…" to "00002009-…" and end in twelve fours. makeCatalogue ids end
    // in a digit from i / 10, so these never match a track of the loaded catalogue.
    for (int i = 0; i < 2000; ++i) {
        FavoriteRadioSong song{track(0), other, other, "all-music", {}};
        char id[40];
        std::snprintf(id, sizeof id, "%08d-1111-4222-8333-444444444444", i + 10);
        song.track.id = id;
        list.push_back(song.toJson());
    }
    RadioHarness fullHarness;
    fullHarness.store->setBytes(C::kFavoriteSongsKey, list.dump());
    auto& radio = fullHarness.make();
    fullHarness.limitVisualizers(activeScenes(1));
    fullHarness.loadBare(makeCatalogue(3));
    ASSERT_EQ(radio.favoriteSongs().size(), 2000u);
    // The list is full at 2000, so adding a song of the loaded catalogue leaves it unchanged.
    radio.toggleFavoriteSong(radio.catalog()->tracks[1]);
    EXPECT_EQ(radio.favoriteSongs().size(), 2000u);
    // A favorite of another library can still be removed, unlike the stranger of the test above,
    // which could not be added.
    radio.toggleFavoriteSong(radio.favoriteSongs()[5].track);
    EXPECT_EQ(radio.favoriteSongs().size(), 1999u);
}

TEST_F(RadioFavoritesTest, ARefreshFetchesEachLibraryOnceAndFollowsIt) {
    radio().toggleFavoriteSong(track(0));
    radio().toggleFavoriteSong(track(1));
    radio().refreshFavoriteSongs();
    radio().refreshFavoriteSongs();
    // Two back-to-back refreshes make one request, because both favorites name the same library
    // and the first refresh is still waiting.
    ASSERT_EQ(h.library.completes.size(), 1u);
    auto updated = makeCatalogue(1);
    updated.tracks[0].title = "New title";
    // The updated library has only song 1, which has the same id as track 0 because makeCatalogue
    // is deterministic. Track 1's favorite is dropped and track 0's takes the new title.
    FakeSongSource::answer(h.library.completes, 0,
                           RadioResult<CompleteCatalog>(
                               CompleteCatalog{updated, RadioHarness::catalogURL(), C::kAllMusic}));
    EXPECT_TRUE(h.library.completes.empty()) << "both favorites share one library";
    ASSERT_EQ(ids(), std::vector<std::string>{track(0).id});
    EXPECT_EQ(radio().favoriteSongs()[0].track.title, "New title");
    radio().refreshFavoriteSongs();
    EXPECT_EQ(h.library.completes.size(), 1u) << "a finished refresh lets the next one run";
}

TEST_F(RadioFavoritesTest, PlayingAFavoriteLoadsItsLibraryAndSaysWhenItCannot) {
    radio().toggleFavoriteSong(track(1));
    const auto favorite = radio().favoriteSongs()[0];
    radio().playFavoriteSong(favorite);
    // Index 0 is the favorite's catalogue request, because SetUp's loadBare already answered and
    // removed its own.
    FakeSongSource::answer(h.library.catalogues, 0,
                           RadioResult<RadioCatalog>(Unexpected(RadioError::download())));
    const QString down = RadioError::download().description();
    EXPECT_EQ(radio().status(), down);
    EXPECT_EQ(radio().catalogError(), down);
    EXPECT_EQ(radio().favoritePlaybackError(), down);

    // Retrying clears the previous error before the new answer arrives.
    radio().playFavoriteSong(favorite);
    EXPECT_FALSE(radio().favoritePlaybackError());
    // A one-song catalogue lacks track 1's id, so the favorite cannot be found there.
    FakeSongSource::answer(h.library.catalogues, 0, RadioResult<RadioCatalog>(makeCatalogue(1)));
    EXPECT_EQ(radio().status(), "This favorite is no longer available in its radio library.");
    EXPECT_EQ(radio().favoritePlaybackError(), radio().status());

    radio().playFavoriteSong(favorite);
    FakeSongSource::answer(h.library.catalogues, 0, RadioResult<RadioCatalog>(makeCatalogue(3)));
    EXPECT_TRUE(radio().isActive());
    EXPECT_EQ(radio().status().toStdString(), "Preparing " + favorite.track.title + "…");
}

// The visual schedule on the controller: songs of 32 s, sections of half-second beats.
class RadioVisualsTest : public RadioFavoritesTest {
protected:
    // The pool is widened to three scenes that start after the two of the base SetUp. Song 0 is
    // then requested and delivered, so the fake audio installs it with its 32 s duration.
    void SetUp() override {
        RadioFavoritesTest::SetUp();
        h.limitVisualizers(activeScenes(3, 2));
        radio().start(0);
        h.deliver(track(0).id);
        ASSERT_TRUE(radio().isActive());
    }
    int sceneAt(double time) {
        // An index outside the plan gives -1, which the tests compare against as it stands.
        const auto span = StudioTimeline::index(time, radio().segments());
        return span ? radio().segments()[static_cast<std::size_t>(*span)].scene : -1;
    }
};

TEST_F(RadioVisualsTest, APlanCoversTheSongInSpansOfTheChosenBars) {
    const auto& plan = radio().segments();
    // With the default of 4 bars and 4 half-second beats per bar, the fake plan puts boundaries at
    // 0, 8, 16, 24 and 32.
    ASSERT_EQ(plan.size(), 4u) << "4 bars of 4 half-second beats: 8 s spans";
    EXPECT_EQ(plan.front().start, 0);
    EXPECT_EQ(plan.back().end, 32);
    for (std::size_t i = 1; i < plan.size(); ++i) {
        EXPECT_EQ(plan[i].start, plan[i - 1].end);
        EXPECT_NE(plan[i].scene, plan[i - 1].scene);
    }
    // The times include one before the song and one past its end, besides points inside spans.
    for (const double time : {-3.0, 0.0, 9.0, 40.0}) {
        radio().follow(time);
        EXPECT_EQ(radio().visualizer().scene(), sceneAt(time)) << time;
        EXPECT_FALSE(radio().sceneTitle().isEmpty());
    }
}

TEST_F(RadioVisualsTest, ChangingTheBarsCutsTheCurrentSpanAtTheNewGrid) {
    h.audio().moveTo(3);
    radio().follow(3);
    const int onScreen = radio().visualizer().scene();
    // With 1 bar, the grid steps every 2 s. The first step after the 3 s playhead is 4, so the
    // span on screen ends there and keeps its scene.
    radio().setBarsPerVisualizer(1);  // 2 s spans
    const auto& plan = radio().segments();
    ASSERT_GE(plan.size(), 2u);
    EXPECT_EQ(plan[0].start, 0);
    EXPECT_EQ(plan[0].end, 4) << "the first boundary of the new grid after the playhead";
    EXPECT_EQ(plan[0].scene, onScreen);
    EXPECT_EQ(plan[1].start, 4);
    EXPECT_EQ(plan[1].end, 6);
    EXPECT_EQ(plan[1].bars, 1);
    EXPECT_EQ(plan.back().end, 32);
}

TEST_F(RadioVisualsTest, LimitingThePoolReplacesAVisualizerNoLongerAllowedAtOnce) {
    // At 10 s the playhead lies in span 1, from 8 to 16.
    h.audio().moveTo(10);
    radio().follow(10);
    const int onScreen = radio().visualizer().scene();
    const auto spanEnd = radio().segments()[1].end;
    // Removing the scene on screen from the favorites narrows the pool; settle lets the controller
    // react to it.
    h.presets().toggleFavorite(onScreen, std::nullopt);
    h.settle();
    EXPECT_NE(radio().visualizer().scene(), onScreen);
    EXPECT_EQ(std::count(radio().visualizerChoices().begin(), radio().visualizerChoices().end(),
                         onScreen),
              0);
    EXPECT_EQ(radio().segments()[1].end, spanEnd) << "the current span keeps its end";
    for (const auto& segment : radio().segments()) {
        if (segment.start >= spanEnd) {
            EXPECT_NE(segment.scene, onScreen);
        }
    }
}

// The pool holds three scenes, so two randomizations can each pick a scene not yet shown before
// the pool runs out.
TEST_F(RadioVisualsTest, RandomizingPrefersScenesNotYetShown) {
    radio().follow(0);
    const int first = radio().visualizer().scene();
    ASSERT_TRUE(radio().canRandomizeVisualizer());
    radio().randomizeCurrentVisualizer();
    EXPECT_NE(radio().visualizer().scene(), first);
    const int second = radio().visualizer().scene();
    radio().randomizeCurrentVisualizer();
    const int third = radio().visualizer().scene();
    EXPECT_NE(third, first) << "the one scene not yet shown";
    EXPECT_NE(third, second);
    radio().randomizeCurrentVisualizer();
    EXPECT_NE(radio().visualizer().scene(), third) << "all shown: any other one";

    // Only one allowed scene, on screen: nothing to change.
    h.limitVisualizers({radio().visualizer().scene()});
    EXPECT_EQ(radio().visualizerChoices(), std::vector<int>{radio().visualizer().scene()});
    const int only = radio().visualizer().scene();
    EXPECT_FALSE(radio().canRandomizeVisualizer());
    radio().randomizeCurrentVisualizer();
    EXPECT_EQ(radio().visualizer().scene(), only);
}

}  // namespace
}  // namespace tess::testing
