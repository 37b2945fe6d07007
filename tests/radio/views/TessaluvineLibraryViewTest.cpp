/*
 * Tests TessaluvineLibraryView, a sheet with a Visualizers tab and a Favorite songs tab, through a
 * fixture whose SetUp loads a three-song catalogue and marks its first song as a favorite. open
 * builds a new sheet whose choose and dismiss actions record into chosen and dismissed, so tests
 * check what the sheet asked of its presenter. Tabs and buttons are found by accessible name, as
 * assistive technology reads them. Library requests from the fake source stay queued until
 * FakeSongSource::answer and h.settle deliver a result, which lets tests check the sheet before
 * and after a load. The last test presents the sheet in a small window and checks its layout.
 */
#include "RadioViewHarness.h"

#include "controls/StudioButton.h"
#include "library/views/FavoritesBackupMenu.h"
#include "library/views/VisualizerBrowser.h"
#include "platform/views/SheetHost.h"
#include "radio/views/FavoriteSongsView.h"
#include "radio/views/RadioViewStrings.h"
#include "radio/views/TessaluvineLibraryView.h"

#include "../../support/LayoutChecks.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QListView>

#include <memory>

namespace tess::testing {
namespace {

namespace s = radio_view_strings;
using Treatment = StudioButtonStyle::Treatment;

class TessaluvineLibraryViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        h.loadBare(makeCatalogue(3));
        // One favorite gives the Favorite songs list an entry with a play button for the tests
        // that use it.
        h.radio().toggleFavoriteSong(h.radio().catalog()->tracks[0]);
    }
    // Assigning the unique_ptr destroys any earlier sheet, so a looping test can reopen; settle
    // lets the opening work finish first.
    TessaluvineLibraryView& open(RadioController* radio) {
        TessaluvineLibraryView::Actions actions{
            .appearance = {},
            .choose = [this](int scene) { chosen.push_back(scene); },
            .dismiss = [this] { ++dismissed; }};
        sheet = std::make_unique<TessaluvineLibraryView>(radio, h.presets(), 0, actions);
        sheet->show();
        h.settle();
        return *sheet;
    }
    // Returns nullptr when no button has that accessible name; callers click the result directly.
    QAbstractButton* tab(const char* name) {
        return named<QAbstractButton>(sheet.get(), text(name));
    }

    RadioViewHarness h;
    std::unique_ptr<TessaluvineLibraryView> sheet;
    std::vector<int> chosen;
    int dismissed = 0;
};

TEST_F(TessaluvineLibraryViewTest, OpensOnVisualizersAndEachSwitchToFavoritesRefreshes) {
    open(&h.radio());
    EXPECT_FALSE(sheet->favoriteSongsSelected());
    EXPECT_TRUE(sheet->browser()->isVisible());
    EXPECT_FALSE(sheet->favoriteSongs()->isVisible());
    // The accent treatment marks the selected tab and secondary the other.
    EXPECT_EQ(sheet->visualizersTab()->buttonStyle().treatment, Treatment::accent);
    EXPECT_EQ(sheet->favoriteSongsTab()->buttonStyle().treatment, Treatment::secondary);

    // Cleared so the count below counts only requests made by this switch.
    h.library.completes.clear();
    tab(s::kFavoriteSongs)->click();
    EXPECT_TRUE(sheet->favoriteSongs()->isVisible());
    EXPECT_FALSE(sheet->browser()->isVisible());
    EXPECT_EQ(sheet->favoriteSongsTab()->buttonStyle().treatment, Treatment::accent);
    EXPECT_EQ(h.library.completes.size(), 1u) << "showing the list refreshes its libraries";
    // A download error answers the request; the test checks when requests are made, not what they
    // load.
    FakeSongSource::answer(h.library.completes, 0,
                           RadioResult<CompleteCatalog>(Unexpected(RadioError::download())));
    h.settle();

    // After the visualizers round trip, completes must again hold exactly one entry.
    tab(s::kVisualizersTab)->click();
    tab(s::kFavoriteSongs)->click();
    EXPECT_EQ(h.library.completes.size(), 1u) << "and again on every switch back";
    EXPECT_EQ(dismissed, 0);
}

TEST_F(TessaluvineLibraryViewTest, RadioStartingClosesTheSheetOnlyOnTheFavoritesTab) {
    struct Case {
        bool favoritesTab;
        int dismissals;
    };
    // Starting Radio dismisses the sheet once on the favorites tab and not at all on the
    // visualizers tab.
    for (const Case& c : {Case{false, 0}, Case{true, 1}}) {
        // Reset per case because dismissed is a fixture field shared across iterations.
        dismissed = 0;
        open(&h.radio());
        if (c.favoritesTab) {
            tab(s::kFavoriteSongs)->click();
        }
        h.radio().start(0);
        ASSERT_TRUE(h.radio().isActive());
        EXPECT_EQ(dismissed, c.dismissals) << c.favoritesTab;
        // Leaving returns Radio to idle so the next case starts the same way.
        h.radio().leave();
        EXPECT_EQ(dismissed, c.dismissals) << "leaving Radio closes nothing";
    }
}

TEST_F(TessaluvineLibraryViewTest, PlayingAFavoriteClosesOnlyOnceRadioRuns) {
    open(&h.radio());
    tab(s::kFavoriteSongs)->click();
    h.library.completes.clear();
    const QString title = QString::fromStdString(h.radio().favoriteSongs()[0].track.title);
    // The play button's accessible name is kPlayInRadio with the song title filled in.
    named<QAbstractButton>(sheet.get(), text(s::kPlayInRadio).arg(title))->click();
    EXPECT_FALSE(h.radio().isActive());
    EXPECT_EQ(dismissed, 0) << "the song's library loads first";
    ASSERT_FALSE(h.library.catalogues.empty());
    // Answering the newest catalogue request completes the load, and only then does Radio start
    // and the sheet dismiss.
    FakeSongSource::answer(h.library.catalogues, h.library.catalogues.size() - 1,
                           RadioResult<RadioCatalog>(makeCatalogue(3)));
    h.settle();
    EXPECT_TRUE(h.radio().isActive());
    EXPECT_EQ(dismissed, 1);
}

TEST_F(TessaluvineLibraryViewTest, PickingAVisualizerOnlyCallsChooseAndDoneCloses) {
    open(&h.radio());
    // A random source that always returns 0 makes surpriseMe choose deterministically, so exactly
    // one scene is reported.
    sheet->browser()->setRandom([](int) { return 0; });
    sheet->browser()->surpriseMe();
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(dismissed, 0) << "closing is the presenter's business";
    sheet->doneButton()->click();
    EXPECT_EQ(dismissed, 1);
}

TEST_F(TessaluvineLibraryViewTest, WithoutRadioTheFavoritesTabIsDisabled) {
    // With no RadioController there is no favorites view, the tab is disabled and asking to select
    // it is ignored.
    open(nullptr);
    EXPECT_FALSE(sheet->favoriteSongsTab()->isEnabled());
    EXPECT_EQ(sheet->favoriteSongs(), nullptr);
    sheet->setFavoriteSongsSelected(true);
    EXPECT_FALSE(sheet->favoriteSongsSelected());
}

// In the least window (the main window's content below its menu bar) the sheet is lower than it
// would like: its list, or the favorite songs' pane, gives up height, so every control lies inside
// the sheet and none over another, on both tabs and while a search narrows the list.
TEST_F(TessaluvineLibraryViewTest, InTheLeastWindowEveryControlShowsInsideTheSheet) {
    QWidget window;
    window.resize(1080, 740);
    window.show();
    TessaluvineLibraryView::Actions actions{.appearance = {}, .choose = {}, .dismiss = {}};
    // The view is raw-allocated because the host it is presented to takes it over; dismissAll ends
    // it.
    auto* view = new TessaluvineLibraryView(&h.radio(), h.presets(), 0, actions);
    SheetHost* host = SheetHost::of(&window);
    host->present(view);
    h.settle();
    VisualizerBrowser* browser = view->browser();
    // Each check takes the parts of the current tab, keeps the ones present and visible, and
    // requires them inside the sheet's panel and apart from each other.
    const auto check = [&](const char* state) {
        SCOPED_TRACE(state);
        QCoreApplication::processEvents();
        const QRect panel = inWindow(*view->parentWidget());
        expectInside(window.rect(), {{"the sheet's panel", view->parentWidget()}});
        std::vector<NamedWidget> parts{{"Visualizers tab", view->visualizersTab()},
                                       {"Favorite songs tab", view->favoriteSongsTab()},
                                       {"Done", view->doneButton()}};
        if (!view->favoriteSongsSelected()) {
            parts.insert(parts.end(), {{"count", browser->countLabel()},
                                       {"search", browser->searchField()},
                                       {"collection", browser->collectionButton()},
                                       {"category", browser->categoryButton()},
                                       {"list", browser->list()},
                                       {"Back up favorites", browser->backupMenu()},
                                       {"Surprise me", browser->surpriseButton()}});
        } else {
            parts.emplace_back("favorite songs", view->favoriteSongs());
        }
        std::vector<NamedWidget> shown;
        for (const NamedWidget& part : parts) {
            if (part.second != nullptr && part.second->isVisible()) {
                shown.push_back(part);
            }
        }
        expectInside(panel, shown);
        expectNoOverlap(shown);
    };
    check("all visualizers");
    // Even in this small window the list keeps its minimum height.
    ASSERT_GE(browser->list()->height(), VisualizerBrowser::kListMinimumHeight);
    // A one-letter query narrows the list, so layout is checked with fewer rows as well.
    browser->setQuery(QStringLiteral("a"));
    check("a search");
    view->favoriteSongsTab()->click();
    check("favorite songs");
    // With a 740 pixel window the pane must be taller than 370 pixels.
    EXPECT_GT(view->favoriteSongs()->height(), window.height() / 2)
        << "the pane takes the room the window has";
    host->dismissAll();
}

}  // namespace
}  // namespace tess::testing
