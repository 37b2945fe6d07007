/*
 * Drives the editor's library sheet with real mouse and keyboard events sent to the main window
 * through MainWindowHarness, as a user's pointer would. SetUp puts scene 300 in use and shows the
 * window at a fixed size, so that visualizer's row lies several screenfuls down the sheet's list.
 * Each check opens the sheet through the toolbar's library button, picks a visible row by its
 * geometry, acts on it, then reads back the scene in use, the stored favorites, focus, scrolling
 * and whether the sheet is still open. PressesBeneath watches the widgets outside the sheet to
 * show that no press passed through to the window beneath.
 */
#include "app/MainShell.h"
#include "app/views/EditorToolbar.h"
#include "app/views/EditorView.h"
#include "app/views/MainWindow.h"
#include "controls/StudioButton.h"
#include "library/ProjectMPresets.h"
#include "library/views/VisualizerBrowser.h"
#include "library/views/VisualizerListModel.h"
#include "radio/views/TessaluvineLibraryView.h"
#include "visuals/RenderState.h"

#include "MainWindowHarness.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QListView>
#include <QScrollBar>
#include <QTest>

#include <set>
#include <string>

namespace tess {
namespace {

// Counts the presses and double clicks that reach the widgets of `window` outside `sheet` (the
// window beneath the sheet, once it has closed).
class PressesBeneath : public QObject {
public:
    // Filters only the widgets that exist when it is made; the sheet and its descendants are left
    // out. The sheet pointer must not be null, since isAncestorOf is called on it.
    PressesBeneath(QWidget& window, QWidget* sheet) {
        for (QWidget* widget : window.findChildren<QWidget*>()) {
            if (widget != sheet && !sheet->isAncestorOf(widget)) {
                widget->installEventFilter(this);
            }
        }
    }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        // Each press or double click adds one, the bool converting to 0 or 1.
        count += event->type() == QEvent::MouseButtonPress ||
                 event->type() == QEvent::MouseButtonDblClick;
        // Returning false lets every event go on to its widget, so watching never changes what the
        // window does.
        return false;
    }
};

// The editor's library sheet worked with the mouse through the window, as a user's pointer does,
// while the visualizer in use is listed far below the rows first shown.
class LibrarySheetMouseTest : public ::testing::Test, protected testing::MainWindowHarness {
protected:
    void SetUp() override {
        render().setScene(kInUse);
        // A fixed size keeps the number of rows on screen, and so the distance check on the
        // visualizer in use, the same from run to run.
        window_.resize(1440, 940);
        window_.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_, 30'000));
        activate();
    }

    // Other test programs' windows on the same display may take the activation meanwhile.
    void activate() {
        window_.activateWindow();
        QApplication::setActiveWindow(&window_);
    }

    void clickAt(QWidget* widget, QPoint local, bool twice = false) {
        activate();
        // QTest delivers the event to the window handle in window coordinates, so the widget-local
        // point is mapped first; Qt then finds the widget under it as for a real pointer.
        const QPoint at = widget->mapTo(&window_, local);
        if (twice) {
            QTest::mouseDClick(window_.windowHandle(), Qt::LeftButton, {}, at);
        } else {
            QTest::mouseClick(window_.windowHandle(), Qt::LeftButton, {}, at);
        }
        // Runs the events the click posted before the caller checks what changed.
        QApplication::processEvents();
    }

    void openSheet() {
        StudioButton* button = editor_->toolbar()->libraryButton();
        clickAt(button, button->rect().center());
        // A fatal assertion inside a helper only returns from the helper, so callers wrap it in
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_NE(editor_->librarySheet(), nullptr);
    }

    // Favorites as a set of identity strings, compared before and after each gesture.
    std::set<std::string> favorites() { return studioHarness.library().favoriteIDs(); }

    // A scene whose row lies more than three screenfuls below the top of the list, as the loop
    // asserts.
    static constexpr int kInUse = 300;
};

TEST_F(LibrarySheetMouseTest, AClickActsOnTheRowUnderThePointerAtThePress) {
    enum class Gesture { click, doubleClick, heart };
    struct Case {
        const char* name;
        Gesture gesture;
        bool listFocused;
    };
    const Case cases[] = {
        {"click, list not focused", Gesture::click, false},
        {"click, list focused", Gesture::click, true},
        {"double click, list not focused", Gesture::doubleClick, false},
        {"double click, list focused", Gesture::doubleClick, true},
        {"heart, list not focused", Gesture::heart, false},
        {"heart, list focused", Gesture::heart, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from the same scene in use, since the click cases choose another one.
        render().setScene(kInUse);
        ASSERT_NO_FATAL_FAILURE(openSheet());
        VisualizerBrowser* browser = editor_->librarySheet()->browser();
        QListView* list = browser->list();
        const auto& scenes = browser->listedScenes();
        // Position of the scene in use in the listed order; it equals the list's size when the
        // scene is missing, which the next assertion rejects.
        const int home = int(std::find(scenes.begin(), scenes.end(), kInUse) - scenes.begin());
        ASSERT_LT(home, int(scenes.size()));
        // Rows that fit in the viewport, taking row 0's height for every row: a 600-pixel viewport
        // with 40-pixel rows shows 15, so home must be past row 45.
        const int rowsShown = list->viewport()->height() / list->sizeHintForRow(0);
        ASSERT_GT(home, 3 * rowsShown) << "the visualizer in use is within the first screenfuls";
        // Opening the sheet must not give the list the keyboard; the focused cases give it with
        // Tab.
        ASSERT_NE(window_.focusWidget(), list);
        if (c.listFocused) {
            // At most 12 Tab presses move focus onto the list; the list's current row is then the
            // scene in use, so the click also tests moving the current row away from it.
            for (int i = 0; i < 12 && window_.focusWidget() != list; ++i) {
                activate();
                QTest::keyClick(window_.windowHandle(), Qt::Key_Tab);
            }
            ASSERT_EQ(window_.focusWidget(), list);
            ASSERT_EQ(list->currentIndex().row(), home);
        }

        // A row on screen two rows below the top one, never the visualizer in use.
        const QModelIndex top = list->indexAt(QPoint(20, 2));
        ASSERT_TRUE(top.isValid());
        QModelIndex target = list->model()->index(top.row() + 2, 0);
        // The row of the scene in use is skipped, since choosing it again would show no change of
        // scene.
        if (target.row() == home) {
            target = list->model()->index(top.row() + 3, 0);
        }
        const int scene = target.data(VisualizerListModel::SceneRole).toInt();
        const QRect rect = list->visualRect(target);
        ASSERT_TRUE(list->viewport()->rect().contains(rect));
        // The heart is hit 20 pixels in from the row's right edge, a plain pick 100 pixels in from
        // its left.
        const QPoint at = c.gesture == Gesture::heart
                              ? QPoint(rect.right() - 20, rect.center().y())
                              : QPoint(rect.left() + 100, rect.center().y());
        const int scrolled = list->verticalScrollBar()->value();
        const std::set<std::string> favoritesBefore = favorites();

        // Made just before the gesture, so presses from opening the sheet are not counted.
        const PressesBeneath beneath(window_, editor_->librarySheet());
        clickAt(list->viewport(), at, c.gesture == Gesture::doubleClick);
        EXPECT_EQ(beneath.count, 0) << "a press of the gesture reached the window beneath";

        if (c.gesture == Gesture::heart) {
            std::set<std::string> expected = favoritesBefore;
            expected.insert(studioHarness.library().catalogue().identity(scene));
            EXPECT_EQ(favorites(), expected) << "another row's heart filled";
            EXPECT_EQ(render().scene(), kInUse) << "the heart chose a visualizer";
            ASSERT_NE(editor_->librarySheet(), nullptr) << "the heart closed the sheet";
            EXPECT_EQ(list->verticalScrollBar()->value(), scrolled) << "the click scrolled";
            EXPECT_EQ(list->currentIndex(), target) << "the row under the pointer is not current";
            if (!c.listFocused) {
                EXPECT_NE(window_.focusWidget(), list) << "the click took the keyboard and a ring";
            }
            // Closes the sheet and toggles the favorite back, so the next case starts closed and
            // with the same favorites.
            editor_->librarySheet()->doneButton()->click();
            studioHarness.library().toggleFavorite(scene, std::nullopt);
        } else {
            EXPECT_EQ(render().scene(), scene)
                << "chose " << render().scene() << " for the row of " << scene;
            // Choosing a row by click or double click also closes the sheet.
            EXPECT_FALSE(shell_.showVisualizerBrowser());
            EXPECT_EQ(favorites(), favoritesBefore);
        }
        QApplication::processEvents();
        // Each case must leave the sheet closed for the next openSheet.
        ASSERT_FALSE(shell_.showVisualizerBrowser());
    }
}

// A press that ends elsewhere is no click: a release over another row or over the heart of the
// pressed row does nothing.
TEST_F(LibrarySheetMouseTest, APressReleasedOverAnotherTargetDoesNothing) {
    ASSERT_NO_FATAL_FAILURE(openSheet());
    QListView* list = editor_->librarySheet()->browser()->list();
    // Rows 1 and 2 are used as laid out right after the sheet opens.
    const QRect first = list->visualRect(list->model()->index(1, 0));
    const QRect second = list->visualRect(list->model()->index(2, 0));
    const QPoint pick(first.left() + 100, first.center().y());
    struct Case {
        const char* name;
        QPoint release;
    };
    const Case cases[] = {
        {"another row", QPoint(second.left() + 100, second.center().y())},
        {"the pressed row's heart", QPoint(first.right() - 20, first.center().y())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::set<std::string> favoritesBefore = favorites();
        activate();
        // Press, move and release are sent apart, so the release lands somewhere other than the
        // press.
        QTest::mousePress(window_.windowHandle(), Qt::LeftButton, {},
                          list->viewport()->mapTo(&window_, pick));
        QTest::mouseMove(window_.windowHandle(), list->viewport()->mapTo(&window_, c.release));
        QTest::mouseRelease(window_.windowHandle(), Qt::LeftButton, {},
                            list->viewport()->mapTo(&window_, c.release));
        QApplication::processEvents();
        // Nothing changes: the scene in use stays, the sheet stays open and no heart fills.
        EXPECT_EQ(render().scene(), kInUse);
        EXPECT_TRUE(shell_.showVisualizerBrowser());
        EXPECT_EQ(favorites(), favoritesBefore);
    }
}

}  // namespace
}  // namespace tess
