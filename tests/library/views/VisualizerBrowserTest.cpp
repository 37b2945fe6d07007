/*
 * Exercises the visualizer browser widget over a library built from a catalogue of native scenes
 * plus three presets. SetUp builds that library over a fresh in-memory settings store, and
 * `browser()` makes and shows a browser whose pick callback appends each picked scene to `chosen`.
 * Each test drives the browser through its setters, simulated clicks or typed keys. It then checks
 * the labels, the list model's roles, the favorites the library holds, or the scenes recorded in
 * `chosen`.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QMenu>
#include <QScrollBar>
#include <QTest>

#include <memory>

#include "../LibraryFixture.h"
#include "controls/StudioButton.h"
#include "library/ProjectMPresets.h"
#include "library/views/VisualizerBrowser.h"
#include "library/views/VisualizerListModel.h"
#include "library/views/VisualizerRowDelegate.h"
#include "platform/SettingsStore.h"

namespace tess {
namespace {

using testing::CatalogueFixture;
using testing::presetJson;

// A library of the native scenes and a handful of presets with distinctive names.
class BrowserTest : public ::testing::Test {
protected:
    void SetUp() override {
        // English/United States makes the count labels group digits as "1,234" and gives the
        // English texts the tests compare against.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // All three names share the prefix "Qwzx", so that query lists exactly these presets. p1
        // alone has the nested folder "Glow/Soft/Warm" and an extra title, later read back through
        // RowHelpRole. p2 also sits in Glow, and p3 is the only one in Waves.
        fixture.catalogue({presetJson("p1", "Glow/p1.milk", "Qwzx Ember", "Glow/Soft/Warm",
                                      std::string("Original Ember Title")),
                           presetJson("p2", "Glow/p2.milk", "Qwzx Frost", "Glow/Cold"),
                           presetJson("p3", "Waves/p3.milk", "Qwzx Tide", "Waves")});
        // A new in-memory store per test keeps favorites and pool settings from carrying over
        // between tests.
        store = SettingsStore::inMemory();
        // The library is built only after the catalogue and store exist, because its options are
        // taken from the store.
        library = std::make_unique<ProjectMPresets>(fixture.options(*store));
    }

    // `selected` is the scene the browser marks as current, and the tests pass -1 when they mean
    // none. `appearance` supplies the look stored with a new favorite.
    std::unique_ptr<VisualizerBrowser> browser(int selected = -1,
                                               std::optional<QString> heading = std::nullopt,
                                               VisualizerBrowser::Appearance appearance = {}) {
        auto made =
            std::make_unique<VisualizerBrowser>(*library, selected, heading, std::move(appearance),
                                                [this](int scene) { chosen.push_back(scene); });
        made->show();
        // Clicks and `visualRect` need a laid-out, exposed view, so this waits up to 30 seconds
        // for the window to appear.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(made.get(), 30'000));
        return made;
    }

    // Turns a fixture preset id into its scene index by dereferencing the catalogue lookup. Every
    // id passed here is one of the fixture's presets.
    int scene(const std::string& id) { return *library->catalogue().scene(id); }

    // Clicks row `row` of the list, on its heart or in its pick area.
    void clickRow(VisualizerBrowser& b, int row, bool heart) {
        QListView* list = b.list();
        const QRect rect = list->visualRect(list->model()->index(row, 0));
        ASSERT_TRUE(rect.isValid());
        // Both points sit 26 px below the row's top. The heart point is 20 px in from the right
        // edge and the pick point 100 px in from the left, matching where the row delegate draws
        // them.
        const QPoint at = heart ? QPoint(rect.right() - 20, rect.top() + 26)
                                : QPoint(rect.left() + 100, rect.top() + 26);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    }

    CatalogueFixture fixture;
    std::unique_ptr<SettingsStore> store;
    std::unique_ptr<ProjectMPresets> library;
    // Scenes passed to the pick callback, in the order they were picked.
    std::vector<int> chosen;
};

// Each case sets a pool, a query and the favorites switch, then checks the count, the empty
// message and the surprise button. With favorites only, the favorites hint wins even while the
// pool is on, as the fifth case shows.
TEST_F(BrowserTest, CountMessageAndSurpriseFollowTheMatches) {
    struct Case {
        const char* query;
        bool favoritesOnly;
        bool poolOn;
        const char* count;
        const char* message;  // empty: no message shown
    };
    const Case cases[] = {
        {"Qwzx Tide", false, false, "1 effect", ""},
        {"Qwzx", false, false, "3 effects", ""},
        {"no such visualizer", false, false, "0 effects", "No matching visualizers"},
        {"no such visualizer", false, true, "0 effects",
         "No matches in your visualizer pool. Change the pool or turn its limit off."},
        {"no such visualizer", true, true, "0 effects",
         "Tap an effect\u2019s heart to add it to Favorites."},
        {"Qwzx", true, false, "0 effects", "Tap an effect\u2019s heart to add it to Favorites."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        VisualizerPool pool;
        pool.enabled = c.poolOn;
        // The pool is limited to the Glow category only when it is on. A query with no matches
        // then yields the pool message rather than the generic one.
        pool.category = c.poolOn ? "Glow" : "";
        // The pool is set before the browser is built, so the new browser reads it.
        library->setPool(pool);
        auto b = browser();
        b->setQuery(QString::fromUtf8(c.query));
        b->setFavoritesOnly(c.favoritesOnly);
        EXPECT_EQ(b->countLabel()->text(), QString::fromUtf8(c.count));
        // `empty` means a message is expected, that is, the list shows no rows.
        const bool empty = *c.message != '\0';
        EXPECT_EQ(b->emptyLabel()->isVisible(), empty);
        if (empty) {
            EXPECT_EQ(b->emptyLabel()->text(), QString::fromUtf8(c.message));
        }
        // Surprise is enabled exactly when there is something to pick.
        EXPECT_EQ(b->surpriseButton()->isEnabled(), !empty);
        // Given the height it asks for, as a sheet follows its content, the list keeps its own.
        b->adjustSize();
        EXPECT_EQ(b->list()->height(), VisualizerBrowser::kListHeight);
        // The list model must hold one row per listed scene.
        EXPECT_EQ(int(b->listedScenes().size()), b->list()->model()->rowCount());
    }
}

// With one match the pick is p3 regardless of the random source. With three matches, the stubbed
// random hands back 0, 1 and 2 in turn.
TEST_F(BrowserTest, SurpriseMePicksAmongTheMatchesOnly) {
    auto b = browser();
    b->setQuery(QStringLiteral("Qwzx Tide"));
    QTest::mouseClick(b->surpriseButton(), Qt::LeftButton);
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0], scene("p3"));

    b->setQuery(QStringLiteral("Qwzx"));
    int draws = 0;
    // The replacement draw receives the number of matches, 3 for "Qwzx", and returns an index into
    // them. Returning 0, 1, 2 makes the three picks equal `matches()` in order.
    b->setRandom([&](int count) {
        EXPECT_EQ(count, 3);
        return draws++;
    });
    b->surpriseMe();
    b->surpriseMe();
    b->surpriseMe();
    ASSERT_EQ(chosen.size(), 4u);
    // The first pick came from the single-match query, so only the later three are compared.
    EXPECT_EQ(std::vector<int>(chosen.begin() + 1, chosen.end()), b->matches());

    b->setQuery(QStringLiteral("no such visualizer"));
    b->surpriseMe();
    // With no matches, surpriseMe picks nothing and `chosen` stays at 4.
    EXPECT_EQ(chosen.size(), 4u);
}

// 1234 presets all named "Manyfold <i>" replace the catalogue. The library is rebuilt so it sees
// them.
TEST_F(BrowserTest, LargeCountsUseGroupingAndTheHeadingReplacesLibrary) {
    std::vector<nlohmann::json> many;
    for (int i = 0; i < 1234; ++i) {
        const std::string number = std::to_string(i);
        many.push_back(presetJson(std::string("m").append(number),
                                  std::string("M/m").append(number).append(".milk"),
                                  std::string("Manyfold ").append(number), "Many"));
    }
    fixture.catalogue(many);
    library = std::make_unique<ProjectMPresets>(fixture.options(*store));
    auto b = browser(-1, QStringLiteral("Section visualizer"));
    b->setQuery(QStringLiteral("Manyfold"));
    // 1234 shows as "1,234" because of the en-US locale set in SetUp.
    EXPECT_EQ(b->countLabel()->text(), QStringLiteral("1,234 effects"));
    const auto labels = b->findChildren<QLabel*>();
    EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [](QLabel* l) {
        return l->text() == QStringLiteral("Section visualizer");
    }));
    EXPECT_FALSE(std::any_of(labels.begin(), labels.end(),
                             [](QLabel* l) { return l->text() == QStringLiteral("Library"); }));
}

// A new category clears the folder, and a new collection clears both category and folder. The
// search text and the favorites switch survive every change.
TEST_F(BrowserTest, WiderFiltersClearNarrowerOnes) {
    auto b = browser();
    EXPECT_EQ(b->collectionButton()->text(), QStringLiteral("All collections"));
    EXPECT_EQ(b->categoryButton()->text(), QStringLiteral("All categories"));
    EXPECT_TRUE(b->folderRow()->isHidden());

    // The folder row appears only when the chosen category has folders.
    b->setCategory("Glow");
    EXPECT_FALSE(b->folderRow()->isHidden()) << "Glow has folders";
    b->setFolder("Glow/Soft/Warm");
    // The button drops the category prefix: "Glow/Soft/Warm" shows as "Soft/Warm".
    EXPECT_EQ(b->folderButton()->text(), QStringLiteral("Soft/Warm")) << "shown without the prefix";
    b->setCategory("Glow");  // the same choice changes nothing
    EXPECT_EQ(b->folder(), "Glow/Soft/Warm");
    b->setCategory("Waves");
    EXPECT_EQ(b->folder(), "");
    EXPECT_TRUE(b->folderRow()->isHidden()) << "Waves has no folders";

    b->setQuery(QStringLiteral("Qwzx"));
    b->setFavoritesOnly(true);
    // Any collection works here, so the first one the catalogue lists is used.
    const std::string someCollection = library->catalogue().collections().front();
    b->setCollection(someCollection);
    EXPECT_EQ(b->category(), "");
    EXPECT_EQ(b->folder(), "");
    EXPECT_EQ(b->query(), QStringLiteral("Qwzx")) << "search is never cleared";
    EXPECT_TRUE(b->favoritesOnly());
    EXPECT_EQ(b->categoryButton()->text(), QStringLiteral("All categories"));
}

// Choosing "Soft/Warm" from the folder menu must store the full "Glow/Soft/Warm" and narrow the
// matches to p1 alone.
TEST_F(BrowserTest, FilterMenuSetsTheFullValue) {
    auto b = browser();
    b->setCategory("Glow");
    QMenu* menu = b->folderButton()->menu();
    ASSERT_NE(menu, nullptr);
    QStringList texts;
    QAction* soft = nullptr;
    for (QAction* action : menu->actions()) {
        texts << action->text();
        if (action->text() == QStringLiteral("Soft/Warm")) {
            soft = action;
        }
    }
    // The first menu entry is the reset choice "All folders".
    EXPECT_EQ(texts.front(), QStringLiteral("All folders"));
    ASSERT_NE(soft, nullptr) << texts.join(u',').toStdString();
    soft->trigger();
    EXPECT_EQ(b->folder(), "Glow/Soft/Warm");
    EXPECT_EQ(b->matches(), std::vector<int>{scene("p1")});
}

// A click in the pick area picks the row. A click on the heart favorites it without picking and
// stores the look returned by the appearance callable.
TEST_F(BrowserTest, ClicksPickOrToggleTheFavorite) {
    VisualPreset look;
    look.speed = 1.75f;
    look.palette = 3;
    // The callable ignores the scene and always returns `look` (speed 1.75, palette 3).
    auto b = browser(-1, std::nullopt, [&](int) { return look; });
    b->setQuery(QStringLiteral("Qwzx Frost"));
    ASSERT_EQ(b->listedScenes().size(), 1u);
    const int frost = scene("p2");

    clickRow(*b, 0, false);
    EXPECT_EQ(chosen, std::vector<int>{frost});
    EXPECT_FALSE(library->isFavorite(frost));

    clickRow(*b, 0, true);
    EXPECT_TRUE(library->isFavorite(frost));
    EXPECT_EQ(chosen.size(), 1u) << "the heart does not pick";
    EXPECT_EQ(library->favoriteAppearance(frost), look);
    const QModelIndex row = b->list()->model()->index(0, 0);
    EXPECT_TRUE(row.data(VisualizerListModel::FavoriteRole).toBool());
    // Once favorited, the row's accessible description offers "Unfavorite" while its text still
    // offers "Use".
    EXPECT_EQ(row.data(Qt::AccessibleTextRole).toString(), QStringLiteral("Use Qwzx Frost"));
    EXPECT_EQ(row.data(Qt::AccessibleDescriptionRole).toString(),
              QStringLiteral("Unfavorite Qwzx Frost"));

    // With favorites only, clearing the heart takes the row away at once.
    b->setFavoritesOnly(true);
    ASSERT_EQ(b->listedScenes().size(), 1u);
    clickRow(*b, 0, true);
    EXPECT_FALSE(library->isFavorite(frost));
    EXPECT_TRUE(b->listedScenes().empty());
}

// A heart clicked on the row half out of sight at the list's foot fills that heart and leaves the
// list where it is: the row under the pointer stays under it.
TEST_F(BrowserTest, AHeartOnAHalfVisibleRowDoesNotScroll) {
    // Scrolls one pixel at a time through one row's height, looking for the row cut off at the
    // viewport's foot whose visible heart area is at least 8 px tall. It then clicks that visible
    // part.
    auto b = browser();
    QListView* list = b->list();
    QScrollBar* bar = list->verticalScrollBar();
    const int rowHeight = list->sizeHintForRow(0);
    // The scroll range must exceed a row's height, or no scroll offset in the loop could cut a
    // row.
    ASSERT_GT(bar->maximum(), rowHeight) << "the list needs more rows than it shows";
    QModelIndex cut;
    QRect heart;
    for (int value = 0; value <= rowHeight && !cut.isValid(); ++value) {
        bar->setValue(value);
        const QRect viewport = list->viewport()->rect();
        const QModelIndex bottom = list->indexAt(QPoint(20, viewport.bottom() - 1));
        const QRect rect = list->visualRect(bottom);
        // The heart rectangle clipped to the viewport, so that only its visible part is clicked.
        heart = VisualizerRowDelegate::heartRect(VisualizerRowDelegate::rowRect(rect)) & viewport;
        // A valid index whose rect does not fit inside the viewport is the cut row.
        if (bottom.isValid() && !viewport.contains(rect) && heart.height() >= 8) {
            cut = bottom;
        }
    }
    ASSERT_TRUE(cut.isValid()) << "no row is cut by the list's foot";
    const int scene = cut.data(VisualizerListModel::SceneRole).toInt();
    const int scrolled = bar->value();

    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, heart.center());
    // A view scrolls its pressed row into sight once a double click can no longer come.
    QTest::qWait(QApplication::doubleClickInterval() + 300);

    EXPECT_TRUE(library->isFavorite(scene));
    EXPECT_EQ(bar->value(), scrolled) << "the click scrolled the list";
    // A heart click never picks.
    EXPECT_TRUE(chosen.empty());
}

// Without an appearance callable, the favorite stores `VisualPreset::defaults` for that scene.
TEST_F(BrowserTest, HeartWithoutAppearanceStoresTheDefaultLook) {
    auto b = browser();
    b->setQuery(QStringLiteral("Qwzx Tide"));
    clickRow(*b, 0, true);
    const int tide = scene("p3");
    ASSERT_TRUE(library->isFavorite(tide));
    EXPECT_EQ(library->favoriteAppearance(tide), VisualPreset::defaults(tide));
}

// The selected scene ember is marked only while it is listed, and exactly one row carries the
// mark. Its help text is p1's extra title from SetUp.
TEST_F(BrowserTest, SelectedRowIsMarkedOnlyWhenListed) {
    const int ember = scene("p1");
    auto b = browser(ember);
    b->setQuery(QStringLiteral("Qwzx"));
    QAbstractItemModel* model = b->list()->model();
    int marked = 0;
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row, 0);
        if (index.data(VisualizerListModel::SelectedRole).toBool()) {
            ++marked;
            EXPECT_EQ(index.data(VisualizerListModel::SceneRole).toInt(), ember);
            EXPECT_EQ(index.data(VisualizerListModel::RowHelpRole).toString(),
                      QStringLiteral("Original Ember Title"));
        }
    }
    EXPECT_EQ(marked, 1);
    b->setQuery(QStringLiteral("Qwzx Tide"));
    // "Qwzx Tide" lists only p3, so row 0 is not the selected ember.
    EXPECT_FALSE(model->index(0, 0).data(VisualizerListModel::SelectedRole).toBool());
}

// Typing filters at each keystroke. Lowercase "qwzx e" lists only Ember, so case is ignored, and
// "Qwzx Tide" does not match because its "e" is not right after "qwzx ".
TEST_F(BrowserTest, TypingFiltersAtEachKeystrokeAndNativeSubtitles) {
    auto b = browser();
    const size_t all = b->listedScenes().size();
    // With no filters, the browser lists exactly the library's filtered scenes.
    EXPECT_EQ(all, library->filteredScenes().size());
    QTest::keyClicks(b->searchField(), QStringLiteral("qwzx e"));
    EXPECT_EQ(b->query(), QStringLiteral("qwzx e"));
    EXPECT_EQ(b->listedScenes(), std::vector<int>{scene("p1")});

    // With the query cleared, row 0 is expected to be a native scene, and its subtitle starts with
    // "Native OpenGL · ".
    b->setQuery(QString());
    QAbstractItemModel* model = b->list()->model();
    const QString subtitle = model->index(0, 0).data(VisualizerListModel::SubtitleRole).toString();
    EXPECT_TRUE(subtitle.startsWith(QStringLiteral("Native OpenGL \u00b7 ")))
        << subtitle.toStdString();
}

}  // namespace
}  // namespace tess
