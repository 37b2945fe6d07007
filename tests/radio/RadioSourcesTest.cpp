/*
 * Checks how RadioController chooses and loads its music sources: catalogue URLs, station
 * directories, personal folder imports, favorites and the saved source. Requests go to a
 * FakeSongSource, and the tests answer them by hand. The tests check which of two overlapping
 * loads wins, what a failed load keeps, which station a directory opens on, when favorites are
 * rewritten, and that an import's new copy is loaded before the old one is removed. Settings are
 * read back from the harness store to check what is persisted.
 */
#include "RadioFakes.h"
#include "RadioTestSupport.h"

#include "radiolibrary/PersonalRadioMusic.h"

#include <gtest/gtest.h>

namespace tess::testing {
namespace {

using C = RadioController;

// Each station gets the title "Station <id>" and the relative catalogue path "<id>/catalog.json";
// the tests compare stationTitle with that title.
RadioStationDirectory directory(const std::vector<std::string>& ids) {
    RadioStationDirectory result;
    for (const auto& id : ids) {
        result.stations.push_back({id, "Station " + id, "About " + id, id + "/catalog.json"});
    }
    return result;
}

// Answers the newest pending request of one kind. An ASSERT failure on an empty list returns only
// from this helper.
template <class T>
void answerLast(std::vector<PendingRequest<T>>& list, RadioResult<T> result) {
    ASSERT_FALSE(list.empty());
    FakeSongSource::answer(list, list.size() - 1, std::move(result));
}

class RadioSourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        h.make();
        h.limitVisualizers(activeScenes(2));
    }
    RadioController& radio() { return h.radio(); }
    FakeSongSource& library() { return h.library; }

    RadioHarness h;
};

// Runs twice, answering the newer load first and then last. In both orders the b.test catalogue is
// applied, stored as the catalogue URL, and shown as a single All Music station.
TEST_F(RadioSourcesTest, OnlyTheLatestOfTwoLoadsIsApplied) {
    for (const bool newerFirst : {true, false}) {
        radio().loadCatalog(QUrl("https://a.test/catalog.json"));
        radio().loadCatalog(QUrl("https://b.test/catalog.json"));
        ASSERT_EQ(library().catalogues.size(), 2u);
        if (newerFirst) {
            FakeSongSource::answer(library().catalogues, 1,
                                   RadioResult<RadioCatalog>(makeCatalogue(2, "B")));
            FakeSongSource::answer(library().catalogues, 0,
                                   RadioResult<RadioCatalog>(makeCatalogue(5, "A")));
        } else {
            // Both answers use index 0 because an answered request leaves the list, which moves
            // B's request to the front.
            FakeSongSource::answer(library().catalogues, 0,
                                   RadioResult<RadioCatalog>(makeCatalogue(5, "A")));
            FakeSongSource::answer(library().catalogues, 0,
                                   RadioResult<RadioCatalog>(makeCatalogue(2, "B")));
        }
        h.settle();
        library().completes.clear();
        ASSERT_TRUE(radio().catalog());
        EXPECT_EQ(radio().catalog()->title, "B");
        EXPECT_EQ(radio().status(), "2 songs · Ready to play");
        EXPECT_EQ(h.store->stringValue(C::kCatalogURLKey), "https://b.test/catalog.json");
        EXPECT_EQ(radio().stationTitle(), "All Music");
        EXPECT_EQ(radio().stations().size(), 1u);
    }
}

// A failed download keeps the three-song catalogue and the stored URL of the earlier load. The
// error is reported as both status and catalogError, and Radio cannot start while the load runs.
TEST_F(RadioSourcesTest, AFailedLoadKeepsTheLibraryAndSaysWhy) {
    h.loadBare(makeCatalogue(3));
    radio().loadCatalog(QUrl("https://down.test/catalog.json"));
    EXPECT_TRUE(radio().isCatalogLoading());
    EXPECT_FALSE(radio().canStart());
    answerLast(library().catalogues, RadioResult<RadioCatalog>(Unexpected(RadioError::download())));
    EXPECT_FALSE(radio().isCatalogLoading());
    EXPECT_EQ(radio().status(), RadioError::download().description());
    EXPECT_EQ(radio().catalogError(), QString(RadioError::download().description()));
    EXPECT_EQ(radio().catalog()->tracks.size(), 3u);
    EXPECT_EQ(h.store->stringValue(C::kCatalogURLKey),
              RadioHarness::catalogURL().toString().toStdString());
}

// A stored station id that exists is used. An id missing from the directory ("gone"), or no stored
// id at all, falls back to the first station, rock.
TEST_F(RadioSourcesTest, ADirectoryOpensOnTheStoredStationOrItsFirst) {
    struct Case {
        std::optional<std::string> stored;
        std::string expected;
    };
    for (const Case& c : {Case{"jazz", "jazz"}, Case{"gone", "rock"}, Case{std::nullopt, "rock"}}) {
        if (c.stored) {
            h.store->setString(C::kStationKey, *c.stored);
        } else {
            h.store->remove(C::kStationKey);
        }
        radio().loadCatalog(RadioHarness::stationsURL());
        answerLast(library().directories,
                   RadioResult<RadioStationDirectory>(directory({"rock", "jazz", "all-music"})));
        ASSERT_FALSE(library().catalogues.empty());
        // The station's relative catalogue path is resolved against the directory's URL.
        EXPECT_EQ(library().catalogues.back().url.toString().toStdString(),
                  "https://radio.test/library/" + c.expected + "/catalog.json");
        answerLast(library().catalogues, RadioResult<RadioCatalog>(makeCatalogue(2)));
        h.settle();
        library().completes.clear();
        EXPECT_EQ(radio().stationID(), c.expected);
        EXPECT_EQ(radio().stationTitle().toStdString(), "Station " + c.expected);
        EXPECT_EQ(radio().stations().size(), 3u);
    }
}

// Favorites are rewritten only from a catalogue loaded as the whole library. On all-music, the
// favorite of track 0 takes the new title and station, and the favorite saved from the bare
// catalogue keeps its source URL.
TEST_F(RadioSourcesTest, FavoritesFollowOnlyACompleteCatalogue) {
    // A favorite of this library whose song has since left it.
    h.loadBare(makeCatalogue(3));
    // This favorite comes from the bare catalogue, a different source than the station directory.
    radio().toggleFavoriteSong(radio().catalog()->tracks[2]);
    ASSERT_EQ(radio().favoriteSongs().size(), 1u);
    const auto stationsFavorite = [&](const std::string& station) {
        radio().loadCatalog(RadioHarness::stationsURL(), nullptr, station);
        answerLast(library().directories,
                   RadioResult<RadioStationDirectory>(directory({"rock", "jazz", "all-music"})));
        answerLast(library().catalogues, RadioResult<RadioCatalog>(makeCatalogue(2)));
        h.settle();
        library().completes.clear();
        radio().toggleFavoriteSong(radio().catalog()->tracks[0]);
    };
    stationsFavorite("rock");
    ASSERT_EQ(radio().favoriteSongs().size(), 2u);
    EXPECT_EQ(radio().favoriteSongs()[1].stationId, "rock");
    // Loaded on one station of three, the catalogue is not the whole library: nothing changes.
    radio().loadCatalog(RadioHarness::stationsURL(), nullptr, std::string("jazz"));
    answerLast(library().directories,
               RadioResult<RadioStationDirectory>(directory({"rock", "jazz", "all-music"})));
    answerLast(library().catalogues, RadioResult<RadioCatalog>(makeCatalogue(1)));
    EXPECT_EQ(radio().favoriteSongs().size(), 2u);
    // On "all-music" the song that left goes and the other is updated to the new station.
    radio().loadCatalog(RadioHarness::stationsURL(), nullptr, std::string("all-music"));
    answerLast(library().directories,
               RadioResult<RadioStationDirectory>(directory({"rock", "jazz", "all-music"})));
    auto renamed = makeCatalogue(1);
    renamed.tracks[0].title = "Renamed";
    answerLast(library().catalogues, RadioResult<RadioCatalog>(renamed));
    ASSERT_EQ(radio().favoriteSongs().size(), 2u) << "the bare catalogue's favorite is untouched";
    EXPECT_EQ(radio().favoriteSongs()[0].sourceURL, RadioHarness::catalogURL());
    EXPECT_EQ(radio().favoriteSongs()[1].track.title, "Renamed");
    EXPECT_EQ(radio().favoriteSongs()[1].stationId, "all-music");
}

// Only one import runs at a time. The copy's URL is stored as soon as the import answers and
// skipped files are reported. The previous copy is removed only after the new catalogue loads, and
// the music then plays at once as My Music, with favorites-only off for the folder but still
// stored as on.
TEST_F(RadioSourcesTest, AnImportLoadsAndPlaysThePersonalCopyAndOnlyThenRemovesTheOldOne) {
    const QUrl previous =
        QUrl::fromLocalFile("/personal/11111111-1111-4111-8111-111111111111/catalog.json");
    const QUrl copy =
        QUrl::fromLocalFile("/personal/22222222-2222-4222-8222-222222222222/catalog.json");
    h.store->setString(PersonalRadioMusic::catalogKey, previous.toString().toStdString());
    h.store->setBool(C::kFavoriteSongsOnlyKey, true);
    radio().importMusicFolder("/home/me/Music");
    EXPECT_EQ(radio().status(), "Copying music folder…");
    radio().importMusicFolder("/home/me/Other");
    EXPECT_EQ(library().imports.size(), 1u) << "one import at a time";
    answerLast(library().imports, RadioResult<PersonalImport>(PersonalImport{copy, 3}));
    EXPECT_EQ(radio().folderImportNotice(), QString("3 unsupported files were skipped."));
    EXPECT_EQ(h.store->stringValue(PersonalRadioMusic::catalogKey), copy.toString().toStdString());
    EXPECT_TRUE(library().removedCopies.empty()) << "the old copy stays until the new one loads";
    answerLast(library().catalogues, RadioResult<RadioCatalog>(makeCatalogue(42, "My music")));
    h.settle();
    EXPECT_TRUE(radio().status().startsWith("Preparing Song ")) << "the imported music plays";
    EXPECT_EQ(library().removedCopies, std::vector<QUrl>{previous});
    EXPECT_TRUE(radio().isPersonalMusic());
    EXPECT_EQ(radio().musicGroupID(), C::kMyMusic);
    EXPECT_FALSE(radio().favoriteSongsOnly());
    EXPECT_EQ(h.store->boolValue(C::kFavoriteSongsOnlyKey), true) << "not stored for the folder";
    EXPECT_FALSE(radio().canFavoriteCurrentSong());
    EXPECT_EQ(radio().stationTitle(), "My music");
}

TEST_F(RadioSourcesTest, TheImportStatusCountsTheSkippedFiles) {
    const QUrl copy =
        QUrl::fromLocalFile("/personal/22222222-2222-4222-8222-222222222222/catalog.json");
    std::vector<std::string> statuses;
    QObject::connect(&radio(), &RadioController::statusChanged,
                     [&] { statuses.push_back(radio().status().toStdString()); });
    // For 3 and for 0 skipped files: the first status after the catalogue arrives names the count
    // only when it is nonzero, and the next status announces the first song's preparation.
    for (const auto& [skipped, status] :
         {std::pair{3, "42 songs · Ready to play · 3 unsupported files skipped"},
          std::pair{0, "42 songs · Ready to play"}}) {
        radio().importMusicFolder("/home/me/Music");
        answerLast(library().imports, RadioResult<PersonalImport>(PersonalImport{copy, skipped}));
        statuses.clear();
        answerLast(library().catalogues, RadioResult<RadioCatalog>(makeCatalogue(42)));
        ASSERT_GE(statuses.size(), 2u);
        EXPECT_EQ(statuses[0], status);
        EXPECT_EQ(statuses[1].rfind("Preparing Song ", 0), 0u) << statuses[1];
        EXPECT_EQ(radio().folderImportNotice().has_value(), skipped > 0);
        // Ends Radio so the next loop's import starts from an inactive controller.
        radio().leave();
    }
}

// A catalogue load during an import cancels the import. The copy that still arrives is removed and
// never stored, and the status is the load's.
TEST_F(RadioSourcesTest, ALoadDuringAnImportCancelsItAndTheLateCopyIsRemoved) {
    const QUrl copy =
        QUrl::fromLocalFile("/personal/22222222-2222-4222-8222-222222222222/catalog.json");
    radio().importMusicFolder("/home/me/Music");
    const auto token = library().imports[0].token;
    radio().loadCatalog(RadioHarness::catalogURL());
    EXPECT_TRUE(token->isCancelled());
    answerLast(library().imports, RadioResult<PersonalImport>(PersonalImport{copy, 0}));
    EXPECT_EQ(library().removedCopies, std::vector<QUrl>{copy});
    EXPECT_FALSE(h.store->contains(PersonalRadioMusic::catalogKey));
    EXPECT_EQ(radio().status(), "Loading radio library…");
}

// Switching to favorites keeps song 0 playing, stores the choice, and replaces the prefetch of
// track 1 with track 3, the only favorite. Unfavoriting it leaves nothing eligible, so Radio
// cannot start.
TEST_F(RadioSourcesTest, ChoosingFavoriteSongsKeepsTheSongPlayingAndPreparesAFavoriteNext) {
    h.loadBare(makeCatalogue(4));
    radio().setShuffle(false);
    const auto tracks = radio().catalog()->tracks;
    radio().toggleFavoriteSong(tracks[3]);
    radio().start(0);
    h.deliver(tracks[0].id);
    ASSERT_EQ(radio().currentIndex(), 0);
    ASSERT_EQ(library().audio.size(), 1u);
    EXPECT_EQ(library().audio[0].track, tracks[1].id);
    radio().selectMusicGroup(C::kFavoriteSongs);
    EXPECT_TRUE(radio().isActive());
    EXPECT_EQ(radio().currentIndex(), 0);
    EXPECT_EQ(radio().musicGroupID(), C::kFavoriteSongs);
    EXPECT_EQ(h.store->boolValue(C::kFavoriteSongsOnlyKey), true);
    EXPECT_EQ(h.store->stringValue(C::kStationKey), C::kAllMusic);
    EXPECT_EQ(radio().eligibleTrackIndices(), std::vector<int>{3});
    ASSERT_FALSE(library().audio.empty());
    EXPECT_EQ(library().audio.back().track, tracks[3].id) << "the next song is a favorite";
    radio().toggleFavoriteSong(tracks[3]);
    EXPECT_TRUE(radio().eligibleTrackIndices().empty());
    EXPECT_FALSE(radio().canStart());
}

// Choosing another station while playing ends Radio for the load. Radio starts again once the
// station's catalogue arrives, and the station id is stored.
TEST_F(RadioSourcesTest, ChoosingAStationWhileActiveRestartsOnIt) {
    radio().loadCatalog(RadioHarness::stationsURL(), nullptr, std::string("rock"));
    answerLast(library().directories,
               RadioResult<RadioStationDirectory>(directory({"rock", "jazz"})));
    answerLast(library().catalogues, RadioResult<RadioCatalog>(makeCatalogue(2)));
    h.settle();
    library().completes.clear();
    radio().start();
    h.deliverFirst();
    ASSERT_TRUE(radio().isActive());
    radio().selectMusicGroup("jazz");
    EXPECT_FALSE(radio().isActive()) << "a load ends Radio first";
    EXPECT_EQ(radio().status(), "Loading Station jazz…");
    answerLast(library().catalogues, RadioResult<RadioCatalog>(makeCatalogue(3)));
    EXPECT_TRUE(radio().isActive());
    EXPECT_TRUE(radio().isLoading());
    EXPECT_EQ(radio().stationID(), "jazz");
    EXPECT_EQ(h.store->stringValue(C::kStationKey), "jazz");
}

// A fresh harness with a stored URL loads it once. A second call during the load requests nothing,
// a call after the load has finished requests nothing either, and a call with refresh set to true
// loads again.
TEST_F(RadioSourcesTest, TheSavedSourceLoadsOnceUnlessRefreshed) {
    h.store->setString(C::kCatalogURLKey, RadioHarness::catalogURL().toString().toStdString());
    RadioHarness fresh;
    fresh.store->setString(C::kCatalogURLKey, RadioHarness::catalogURL().toString().toStdString());
    auto& radio = fresh.make();
    radio.loadSavedCatalogIfNeeded();
    ASSERT_EQ(fresh.library.catalogues.size(), 1u);
    EXPECT_EQ(fresh.library.catalogues[0].url, RadioHarness::catalogURL());
    radio.loadSavedCatalogIfNeeded();
    EXPECT_EQ(fresh.library.catalogues.size(), 1u) << "nothing while a load runs";
    answerLast(fresh.library.catalogues, RadioResult<RadioCatalog>(makeCatalogue(1)));
    radio.loadSavedCatalogIfNeeded();
    // The answered request was taken off the list, so an empty list means no new load was started.
    EXPECT_TRUE(fresh.library.catalogues.empty());
    radio.loadSavedCatalogIfNeeded(true);
    EXPECT_EQ(fresh.library.catalogues.size(), 1u);
}

// The folder bookmark stored for a local catalogue survives a trip to My Music and back, and
// selecting All Music reloads the local URL.
TEST_F(RadioSourcesTest, ALocalLibraryKeepsItsFolderWhenLeftForThePersonalFolderAndBack) {
    const auto folder = freshFolder();
    const QUrl local = fileUrl(folder / "catalog.json");
    radio().loadCatalog(local, std::make_shared<SecurityScopedAccess>(folder));
    answerLast(library().catalogues, RadioResult<RadioCatalog>(makeCatalogue(1)));
    const auto bookmark = h.store->bytesValue(C::kFolderBookmarkKey);
    ASSERT_TRUE(bookmark);
    h.store->setString(PersonalRadioMusic::catalogKey,
                       "file:///personal/22222222-2222-4222-8222-222222222222/catalog.json");
    radio().selectMusicGroup(C::kMyMusic);
    answerLast(library().catalogues, RadioResult<RadioCatalog>(makeCatalogue(2)));
    ASSERT_TRUE(radio().isPersonalMusic());
    radio().selectMusicGroup(C::kAllMusic);
    EXPECT_EQ(library().catalogues.back().url, local);
    answerLast(library().catalogues, RadioResult<RadioCatalog>(makeCatalogue(1)));
    EXPECT_FALSE(radio().isPersonalMusic());
    EXPECT_EQ(h.store->bytesValue(C::kFolderBookmarkKey), bookmark)
        << "the folder stays reachable in a later run";
}

// A controller built over a RadioLibrarySource hands the studio that same RadioLibrary.
TEST_F(RadioSourcesTest, TheStudioMusicPickerSharesTheLibraryRadioFetchesThrough) {
    RadioLibrary shared(libraryOptions(freshFolder()), h.loop);
    RadioLibrarySource source(shared);
    const RadioController onShared(RadioController::Parts{.defaults = *h.store,
                                                          .library = source,
                                                          .presets = h.presets(),
                                                          .preparer = h.preparer,
                                                          .loop = h.loop,
                                                          .infoCatalogURL = std::nullopt,
                                                          .personalRoot = "/personal",
                                                          .random = &h.random});
    EXPECT_EQ(onShared.studioMusicLibrary(), &shared);
    EXPECT_EQ(radio().studioMusicLibrary(), nullptr) << "a stand-in source has no cache to share";
}

}  // namespace
}  // namespace tess::testing
