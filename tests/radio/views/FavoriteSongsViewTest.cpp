/*
 * Tests FavoriteSongsView, the list of favorite songs over the harness's RadioController. The
 * fixture's keep loads a catalogue of one-minute songs and favorites each of them. open builds a
 * 600×500 view whose play callback records the songs asked for. rows reads the play buttons'
 * accessible names from the rows the lazy list has made so far. The tests cover the count and
 * empty state, the sort order, the play and unfavorite buttons, the library refresh on each show,
 * the footer's progress and error, and lazy row making.
 */
#include "RadioViewHarness.h"

#include "radio/views/FavoriteSongsView.h"
#include "radio/views/LazyRowList.h"
#include "radio/views/RadioViewStrings.h"

#include <gtest/gtest.h>

#include <memory>

namespace tess::testing {
namespace {

namespace s = radio_view_strings;

// Each test gets its own harness. keep has to run before open so the view sees the favorites when
// it is built.
class FavoriteSongsViewTest : public ::testing::Test {
protected:
    // Loads a library of these titles and keeps each song, in this order, as a favorite.
    void keep(const std::vector<std::string>& titles) {
        // Every song lasts 60 seconds; only the titles matter to these tests.
        std::vector<std::pair<std::string, double>> songs;
        for (const auto& title : titles) {
            songs.emplace_back(title, 60);
        }
        h.loadBare(catalogueOf(songs));
        // Toggling the tracks in catalogue order stores the favorites in the order the titles were
        // given, which the sort test relies on.
        for (const RadioTrack& track : h.radio().catalog()->tracks) {
            h.radio().toggleFavoriteSong(track);
        }
    }
    FavoriteSongsView& open() {
        // The callback only collects the favorites a row asks to play, so tests can check them
        // without Radio playing anything.
        view = std::make_unique<FavoriteSongsView>(
            h.radio(), [this](const FavoriteRadioSong& song) { played.push_back(song); });
        view->resize(600, 500);
        view->show();
        // Settling after show lets the work the view starts on show go through before the tests
        // look at it.
        h.settle();
        return *view;
    }
    // The rows' play buttons' names, top to bottom.
    QStringList rows() {
        QStringList names;
        LazyRowList* list = view->list();
        // Only rows the lazy list has already made are read, so on a long list this gives just the
        // first part of the full order.
        for (int i = 0; i < list->madeRows(); ++i) {
            for (QAbstractButton* button : list->row(i)->findChildren<QAbstractButton*>()) {
                // A row holds other buttons too, such as its heart, so only names starting with
                // "Play " are kept.
                if (button->accessibleName().startsWith("Play ")) {
                    names << button->accessibleName();
                }
            }
        }
        return names;
    }
    QString label(const char* name) { return view->findChild<QLabel*>(name)->text(); }
    bool visible(const char* name) {
        return view->findChild<QWidget*>(name)->isVisibleTo(view.get());
    }

    RadioViewHarness h;
    std::unique_ptr<FavoriteSongsView> view;
    std::vector<FavoriteRadioSong> played;
};

TEST_F(FavoriteSongsViewTest, TheCountSaysSongOrSongsAndAnEmptyListSaysHowToFillIt) {
    struct Case {
        int songs;
        const char* count;
    };
    // Zero, one and many are covered so that "song" without the s shows only for exactly one.
    for (const Case& c : {Case{0, "0 songs"}, Case{1, "1 song"}, Case{12, "12 songs"}}) {
        // A fresh harness for each case keeps favorites from earlier cases out.
        RadioViewHarness fresh;
        std::vector<std::pair<std::string, double>> songs;
        for (int i = 0; i < c.songs; ++i) {
            songs.emplace_back("Song " + std::to_string(i), 60);
        }
        // With zero songs nothing is loaded at all, so the empty case also covers a Radio with no
        // catalogue.
        if (c.songs > 0) {
            fresh.loadBare(catalogueOf(songs));
            for (const RadioTrack& track : fresh.radio().catalog()->tracks) {
                fresh.radio().toggleFavoriteSong(track);
            }
        }
        // The list is built with no show, no settle and an empty play callback, so the count and
        // the empty state must already be right at construction.
        FavoriteSongsView list(fresh.radio(), {});
        EXPECT_EQ(list.findChild<QLabel*>("favoriteSongsCount")->text(), c.count);
        EXPECT_EQ(list.findChild<QWidget*>("noFavoriteSongs")->isVisibleTo(&list), c.songs == 0);
        EXPECT_EQ(list.list()->isVisibleTo(&list), c.songs > 0);
        EXPECT_EQ(named(&list, text(s::kPlayFavoriteSongs))->isEnabled(), c.songs > 0);
        EXPECT_EQ(list.list()->rowCount(), c.songs);
    }
}

TEST_F(FavoriteSongsViewTest, RowsSortLikeAFileManagerAndEqualTitlesKeepTheirOrder) {
    // Stored in this order, the titles must show as song 2, Song 9, Song 10. Case is ignored and
    // the numbers compare by value, while the stored favorites keep their own order.
    keep({"Song 10", "song 2", "Song 9"});
    open();
    EXPECT_EQ(rows(), (QStringList{"Play song 2 in Radio", "Play Song 9 in Radio",
                                   "Play Song 10 in Radio"}));
    EXPECT_EQ(h.radio().favoriteSongs()[0].track.title, "Song 10") << "the stored order stays";

    // "Same" and "same" tie once case is ignored. They keep their input order, 0 then 2, after
    // "Alpha" at 1, so displayOrder is a stable sort that returns indices into its input.
    std::vector<FavoriteRadioSong> same(3);
    same[0].track.title = "Same";
    same[1].track.title = "Alpha";
    same[2].track.title = "same";
    EXPECT_EQ(FavoriteSongsView::displayOrder(same), (std::vector<std::size_t>{1, 0, 2}));
}

TEST_F(FavoriteSongsViewTest, ARowPlaysItsSongAndItsHeartTakesItOff) {
    keep({"Beta", "Alpha"});
    open();
    named<QAbstractButton>(view.get(), "Play Beta in Radio")->click();
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].track.title, "Beta");

    // Unfavoriting Beta updates Radio's favorites, the rows and the count label right away, with
    // no settle between.
    named<QAbstractButton>(view.get(), text(s::kUnfavoriteSongNamed).arg("Beta"))->click();
    EXPECT_EQ(h.radio().favoriteSongs().size(), 1u);
    EXPECT_EQ(rows(), QStringList{"Play Alpha in Radio"});
    EXPECT_EQ(label("favoriteSongsCount"), "1 song");

    // Removing the last favorite brings back the empty state and disables the play-all button.
    named<QAbstractButton>(view.get(), text(s::kUnfavoriteSongNamed).arg("Alpha"))->click();
    EXPECT_TRUE(h.radio().favoriteSongs().empty());
    EXPECT_TRUE(visible("noFavoriteSongs"));
    EXPECT_FALSE(named(view.get(), text(s::kPlayFavoriteSongs))->isEnabled());
}

TEST_F(FavoriteSongsViewTest, ShowingTheListRefreshesItsLibrariesEachTime) {
    keep({"Alpha"});
    // Cleared after keep, so only the requests that opening the view makes are counted.
    h.library.completes.clear();
    open();
    EXPECT_EQ(h.library.completes.size(), 1u) << "the favorite's library is read again";
    // The refresh is answered with a download failure. The test then checks only that showing
    // again asks once more, not what the failure shows.
    FakeSongSource::answer(h.library.completes, 0,
                           RadioResult<CompleteCatalog>(Unexpected(RadioError::download())));
    h.settle();
    view->hide();
    view->show();
    EXPECT_EQ(h.library.completes.size(), 1u) << "shown again, refreshed again";
}

TEST_F(FavoriteSongsViewTest, TheFooterShowsProgressWhileLoadingAndThenAnyError) {
    keep({"Alpha"});
    open();
    // Requests from opening are dropped, so what follows comes from playing the favorite.
    h.library.completes.clear();
    EXPECT_FALSE(visible("favoriteSongsStatus"));
    EXPECT_FALSE(visible("favoriteSongsError"));

    // Playing a favorite whose library cannot be reached: progress, then the reason.
    h.radio().playFavoriteSong(h.radio().favoriteSongs()[0]);
    // While the catalogue loads, the footer mirrors Radio's status text and play-all is disabled,
    // but the rows stay enabled.
    ASSERT_TRUE(h.radio().isCatalogLoading());
    EXPECT_TRUE(visible("favoriteSongsStatus"));
    EXPECT_EQ(label("favoriteSongsStatus"), h.radio().status());
    EXPECT_FALSE(named(view.get(), text(s::kPlayFavoriteSongs))->isEnabled());
    EXPECT_TRUE(named(view.get(), "Play Alpha in Radio")->isEnabled()) << "rows stay clickable";
    ASSERT_FALSE(h.library.catalogues.empty());
    // The most recent catalogue request is the favorite's library, and it is answered with a
    // download failure.
    FakeSongSource::answer(h.library.catalogues, h.library.catalogues.size() - 1,
                           RadioResult<RadioCatalog>(Unexpected(RadioError::download())));
    h.settle();
    EXPECT_FALSE(visible("favoriteSongsStatus"));
    // After the failure the status hides, the footer shows Radio's favoritePlaybackError text, and
    // play-all is enabled again.
    ASSERT_TRUE(h.radio().favoritePlaybackError());
    EXPECT_TRUE(visible("favoriteSongsError"));
    EXPECT_EQ(label("favoriteSongsError"), *h.radio().favoritePlaybackError());
    EXPECT_TRUE(named(view.get(), text(s::kPlayFavoriteSongs))->isEnabled());
}

TEST_F(FavoriteSongsViewTest, ALongListMakesItsRowsAsTheyScrollIntoView) {
    std::vector<std::string> titles;
    // One hundred rows are more than a 500-pixel-high view shows, so the list makes only some of
    // them at first.
    for (int i = 0; i < 100; ++i) {
        titles.push_back("Song " + std::to_string(i));
    }
    keep(titles);
    open();
    LazyRowList* list = view->list();
    EXPECT_EQ(list->rowCount(), 100);
    EXPECT_LT(list->madeRows(), 100) << "not every row is made at once";
    // makeThrough(99) makes every row up to the last index, as scrolling to the bottom would.
    list->makeThrough(99);
    EXPECT_EQ(list->madeRows(), 100);
    EXPECT_EQ(rows().back(), "Play Song 99 in Radio");
}

}  // namespace
}  // namespace tess::testing
