#include "RadioViewHarness.h"

#include "controls/StudioButton.h"
#include "radio/views/FavoriteSongsView.h"
#include "radio/views/RadioViewStrings.h"
#include "radio/views/TessaluvineLibraryView.h"

#include <gtest/gtest.h>

#include <memory>

namespace tess::testing {
namespace {

namespace s = radio_view_strings;
using Treatment = StudioButtonStyle::Treatment;

class TessaluvineLibraryViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        h.loadBare(makeCatalogue(3));
        h.radio().toggleFavoriteSong(h.radio().catalog()->tracks[0]);
    }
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
    EXPECT_EQ(sheet->visualizersTab()->buttonStyle().treatment, Treatment::accent);
    EXPECT_EQ(sheet->favoriteSongsTab()->buttonStyle().treatment, Treatment::secondary);

    h.library.completes.clear();
    tab(s::kFavoriteSongs)->click();
    EXPECT_TRUE(sheet->favoriteSongs()->isVisible());
    EXPECT_FALSE(sheet->browser()->isVisible());
    EXPECT_EQ(sheet->favoriteSongsTab()->buttonStyle().treatment, Treatment::accent);
    EXPECT_EQ(h.library.completes.size(), 1u) << "showing the list refreshes its libraries";
    FakeSongSource::answer(h.library.completes, 0,
                           RadioResult<CompleteCatalog>(Unexpected(RadioError::download())));
    h.settle();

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
    for (const Case& c : {Case{false, 0}, Case{true, 1}}) {
        dismissed = 0;
        open(&h.radio());
        if (c.favoritesTab) {
            tab(s::kFavoriteSongs)->click();
        }
        h.radio().start(0);
        ASSERT_TRUE(h.radio().isActive());
        EXPECT_EQ(dismissed, c.dismissals) << c.favoritesTab;
        h.radio().leave();
        EXPECT_EQ(dismissed, c.dismissals) << "leaving Radio closes nothing";
    }
}

TEST_F(TessaluvineLibraryViewTest, PlayingAFavoriteClosesOnlyOnceRadioRuns) {
    open(&h.radio());
    tab(s::kFavoriteSongs)->click();
    h.library.completes.clear();
    const QString title = QString::fromStdString(h.radio().favoriteSongs()[0].track.title);
    named<QAbstractButton>(sheet.get(), text(s::kPlayInRadio).arg(title))->click();
    EXPECT_FALSE(h.radio().isActive());
    EXPECT_EQ(dismissed, 0) << "the song's library loads first";
    ASSERT_FALSE(h.library.catalogues.empty());
    FakeSongSource::answer(h.library.catalogues, h.library.catalogues.size() - 1,
                           RadioResult<RadioCatalog>(makeCatalogue(3)));
    h.settle();
    EXPECT_TRUE(h.radio().isActive());
    EXPECT_EQ(dismissed, 1);
}

TEST_F(TessaluvineLibraryViewTest, PickingAVisualizerOnlyCallsChooseAndDoneCloses) {
    open(&h.radio());
    sheet->browser()->setRandom([](int) { return 0; });
    sheet->browser()->surpriseMe();
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(dismissed, 0) << "closing is the presenter's business";
    sheet->doneButton()->click();
    EXPECT_EQ(dismissed, 1);
}

TEST_F(TessaluvineLibraryViewTest, WithoutRadioTheFavoritesTabIsDisabled) {
    open(nullptr);
    EXPECT_FALSE(sheet->favoriteSongsTab()->isEnabled());
    EXPECT_EQ(sheet->favoriteSongs(), nullptr);
    sheet->setFavoriteSongsSelected(true);
    EXPECT_FALSE(sheet->favoriteSongsSelected());
}

}  // namespace
}  // namespace tess::testing
