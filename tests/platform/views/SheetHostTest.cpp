/*
 * Exercises SheetHost, the per-window stack of panels ("sheets") laid over a window, along with
 * Popover. A fixture shows an 800x600 window with a button where sheets appear and fetches that
 * window's host. The tests present sheets, drive real mouse and key events through the window, and
 * then check which actions ran, which buttons were clicked and how many sheets remain.
 * Outside-click actions, Escape, focus return, owner slots with their dismissed actions, nested
 * sheets and the swallowing of a double click's second half are each covered, followed by
 * Popover's pure placement calculation.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

#include <functional>
#include <memory>

#include "platform/views/Popover.h"
#include "platform/views/SheetHost.h"

namespace tess {
namespace {

// Builds an unparented sheet of fixed size with one button at (10,10), sized 100x30. The caller
// hands it to present() and can get the button back through the optional out-parameter.
QWidget* makeSheet(QSize size, QPushButton** button = nullptr) {
    auto* sheet = new QWidget;
    sheet->setFixedSize(size);
    auto* inside = new QPushButton(QStringLiteral("Inside"), sheet);
    inside->setGeometry(10, 10, 100, 30);
    if (button != nullptr) {
        *button = inside;
    }
    return sheet;
}

// Runs pending deleteLater deletions first, so that sheets scheduled for deletion are gone and
// queued work from the last action is done before the host is checked.
void settle() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

class SheetHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        window.resize(800, 600);
        behind = new QPushButton(QStringLiteral("Behind"), &window);
        behind->setGeometry(20, 20, 160, 40);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 30'000));
        // A bare X server has no window manager to activate the window; keyboard focus and
        // shortcuts need an active one.
        QApplication::setActiveWindow(&window);
        host = SheetHost::of(&window);
        ASSERT_NE(host, nullptr);
    }

    // Clicks through the window's QWindow, so the event takes normal delivery and reaches whatever
    // SheetHost put on top, not a chosen widget.
    void click(QPoint pos, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mouseClick(window.windowHandle(), button, {}, pos);
        settle();
    }

    // Where `widget` sits in window coordinates.
    QPoint centreOf(QWidget* widget) { return widget->mapTo(&window, widget->rect().center()); }

    QWidget window;
    // Spans (20,20) to (179,59); the point (100,40) used below hits it and lies outside a 300x200
    // sheet centred in the window.
    QPushButton* behind = nullptr;
    SheetHost* host = nullptr;
};

TEST_F(SheetHostTest, OneHostPerWindow) {
    // Asking from any widget of the window returns the same host.
    EXPECT_EQ(SheetHost::of(behind), host);
    EXPECT_EQ(host->window(), &window);
    EXPECT_FALSE(host->hasSheet());
}

TEST_F(SheetHostTest, ClickInsideReachesTheSheetAndOutsideDismissesWithoutPressingBehind) {
    QPushButton* inside = nullptr;
    QWidget* sheet = makeSheet({300, 200}, &inside);
    host->present(sheet);
    int dismissed = 0;
    // The host does not close a sheet by itself after an outside click, so this action dismisses
    // it explicitly.
    host->dismissOnOutsideClick(sheet, [&] {
        ++dismissed;
        host->dismiss(sheet);
    });
    QSignalSpy insideClicks(inside, &QPushButton::clicked);
    QSignalSpy behindClicks(behind, &QPushButton::clicked);

    click(centreOf(inside));
    EXPECT_EQ(insideClicks.count(), 1);
    EXPECT_EQ(dismissed, 0);
    EXPECT_TRUE(host->hasSheet());

    click(QPoint(100, 40));  // over the button behind
    EXPECT_EQ(dismissed, 1);
    EXPECT_EQ(behindClicks.count(), 0) << "the closing click must not press the control behind";
    EXPECT_FALSE(host->hasSheet());

    click(QPoint(100, 40));
    EXPECT_EQ(behindClicks.count(), 1) << "with the sheet gone the window works normally";
    EXPECT_EQ(dismissed, 1);
}

// A prompt that came up by itself gives way: the click outside it closes it and still presses
// the control under the pointer, once; a click that does not close it reaches nothing behind.
TEST_F(SheetHostTest, APromptLetsTheClosingClickThrough) {
    QSignalSpy behindClicks(behind, &QPushButton::clicked);
    QPushButton* inside = nullptr;
    QWidget* prompt = makeSheet({300, 200}, &inside);
    host->present(prompt);
    // Marks this sheet as one whose closing click passes on to the window below; nothing else
    // differs from the test above.
    host->passOutsideClicks(prompt);
    host->dismissOnOutsideClick(prompt, [&] { host->dismiss(prompt); });
    QSignalSpy insideClicks(inside, &QPushButton::clicked);
    click(centreOf(inside));
    EXPECT_EQ(insideClicks.count(), 1);
    EXPECT_TRUE(host->hasSheet());
    click(QPoint(100, 40));
    EXPECT_FALSE(host->hasSheet());
    EXPECT_EQ(behindClicks.count(), 1);
    // The button is not left pressed, so the passed-on click delivered its release as well as its
    // press.
    EXPECT_FALSE(behind->isDown());

    // A prompt whose outside action keeps it up keeps the click too.
    QWidget* stays = makeSheet({300, 200});
    host->present(stays);
    host->passOutsideClicks(stays);
    int asked = 0;
    host->dismissOnOutsideClick(stays, [&] { ++asked; });
    click(QPoint(100, 40));
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(host->hasSheet());
    EXPECT_EQ(behindClicks.count(), 1);
    host->dismiss(stays);
    settle();
    click(QPoint(100, 40));
    // Once the sheet is dismissed and deleted, clicks reach the button as usual.
    EXPECT_EQ(behindClicks.count(), 2);
}

TEST_F(SheetHostTest, RightClicksNeverDismiss) {
    QWidget* sheet = makeSheet({300, 200});
    host->present(sheet);
    int dismissed = 0;
    host->dismissOnOutsideClick(sheet, [&] { ++dismissed; });
    // The right button lands on the same point that dismisses a sheet with the left button in the
    // other tests.
    click(QPoint(100, 40), Qt::RightButton);
    EXPECT_EQ(dismissed, 0);
    EXPECT_TRUE(host->hasSheet());
}

TEST_F(SheetHostTest, LatestClosureRuns) {
    QWidget* sheet = makeSheet({300, 200});
    host->present(sheet);
    int first = 0;
    int second = 0;
    host->dismissOnOutsideClick(sheet, [&] { ++first; });
    // A second registration for the same sheet replaces the first rather than adding to it.
    host->dismissOnOutsideClick(sheet, [&] { ++second; });
    click(QPoint(100, 40));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST_F(SheetHostTest, WithoutAnActionOutsideClicksAreSwallowedAndEscapeCloses) {
    QWidget* sheet = makeSheet({300, 200});
    host->present(sheet);
    QSignalSpy behindClicks(behind, &QPushButton::clicked);
    // With no outside action registered, the click neither passes behind nor closes the sheet.
    click(QPoint(100, 40));
    EXPECT_TRUE(host->hasSheet());
    EXPECT_EQ(behindClicks.count(), 0);

    // Presenting moved keyboard focus into the top sheet or the widget holding it, and that is
    // where Escape is delivered.
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_TRUE(host->topSheet()->isAncestorOf(QApplication::focusWidget()) ||
                host->topSheet()->parentWidget() == QApplication::focusWidget());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    settle();
    EXPECT_FALSE(host->hasSheet());
}

TEST_F(SheetHostTest, SheetOverSheetFollowsTheParentRule) {
    QPushButton* firstButton = nullptr;
    QWidget* first = makeSheet({300, 200}, &firstButton);
    QWidget* second = makeSheet({150, 100});
    int firstDismissed = 0;
    int secondDismissed = 0;
    host->present(first);
    host->dismissOnOutsideClick(first, [&] {
        ++firstDismissed;
        host->dismiss(first);
    });
    host->present(second);
    host->dismissOnOutsideClick(second, [&] {
        ++secondDismissed;
        host->dismiss(second);
    });
    ASSERT_EQ(host->sheetCount(), 2);
    QSignalSpy firstClicks(firstButton, &QPushButton::clicked);
    QSignalSpy behindClicks(behind, &QPushButton::clicked);

    // In the window around the first sheet: neither sheet closes, nothing behind is pressed.
    click(QPoint(100, 40));
    EXPECT_EQ(firstDismissed, 0);
    EXPECT_EQ(secondDismissed, 0);
    EXPECT_EQ(behindClicks.count(), 0);
    EXPECT_EQ(host->sheetCount(), 2);

    // In the first sheet (the second one's parent), on its button: the second closes, the
    // button is not pressed.
    click(centreOf(firstButton));
    EXPECT_EQ(secondDismissed, 1);
    EXPECT_EQ(firstDismissed, 0);
    EXPECT_EQ(firstClicks.count(), 0);
    ASSERT_EQ(host->sheetCount(), 1);
    EXPECT_EQ(host->topSheet(), first);

    // Now the first sheet is on top again and reacts as usual.
    click(centreOf(firstButton));
    EXPECT_EQ(firstClicks.count(), 1);
    click(QPoint(100, 40));
    EXPECT_EQ(firstDismissed, 1);
    EXPECT_FALSE(host->hasSheet());
}

TEST_F(SheetHostTest, TheKeyboardGoesBackWhereItWasWhenASheetCloses) {
    auto* other = new QPushButton(QStringLiteral("Other"), &window);
    other->setGeometry(20, 80, 160, 40);
    other->show();
    // Not the window's first control, where the keyboard would land anyway.
    other->setFocus(Qt::OtherFocusReason);
    // Focus changes go through the event loop, so the test settles before checking them.
    settle();
    ASSERT_EQ(QApplication::focusWidget(), other);

    QWidget* first = makeSheet({300, 200});
    QWidget* second = makeSheet({150, 100});
    // Settling after each present lets each sheet take the focus before the next step.
    host->present(first);
    settle();
    host->present(second);
    settle();
    host->dismiss(second);
    settle();
    // Back in the first sheet, not yet behind it.
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_NE(QApplication::focusWidget(), other);
    // Escape in the first sheet closes the last one left, and focus should return to the button
    // that had it before any sheet appeared.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    settle();
    ASSERT_EQ(host->sheetCount(), 0);
    EXPECT_EQ(QApplication::focusWidget(), other);
}

TEST_F(SheetHostTest, EscapeClosesOnlyTheTopSheet) {
    QWidget* first = makeSheet({300, 200});
    QWidget* second = makeSheet({150, 100});
    host->present(first);
    host->present(second);
    int secondEscapes = 0;
    host->dismissOnOutsideClick(second, [&] {
        ++secondEscapes;
        host->dismiss(second);
    });
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_TRUE(host->topSheet()->isAncestorOf(QApplication::focusWidget()) ||
                host->topSheet()->parentWidget() == QApplication::focusWidget());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    settle();
    // Escape runs the top sheet's outside action; that action's dismiss closes the second sheet
    // and leaves the first.
    EXPECT_EQ(secondEscapes, 1);
    ASSERT_EQ(host->sheetCount(), 1);
    EXPECT_EQ(host->topSheet(), first);
}

TEST_F(SheetHostTest, DismissingALowerSheetClosesTheOnesAboveAndSelfCloseIsNoticed) {
    QWidget* first = makeSheet({300, 200});
    QWidget* second = makeSheet({150, 100});
    host->present(first);
    host->present(second);
    // sheetDismissed fires once per sheet, so dismissing the lower of two sheets counts 2.
    QSignalSpy dismissed(host, &SheetHost::sheetDismissed);
    host->dismiss(first);
    settle();
    EXPECT_FALSE(host->hasSheet());
    EXPECT_EQ(dismissed.count(), 2);

    QWidget* third = makeSheet({200, 100});
    host->present(third);
    third->close();  // a sheet's own Done button
    settle();
    // A sheet that closes itself, without going through the host, is also taken off the stack.
    EXPECT_FALSE(host->hasSheet());
}

// An owner keeps its sheet in a slot: the slot is cleared however the sheet goes, the owner's
// dismissed action runs only for the sheet it still holds, and never once the owner is gone.
TEST_F(SheetHostTest, OwnedSheetIsForgottenOnEveryWayOut) {
    QObject owner;
    QPointer<QWidget> slot;
    int outside = 0;
    int gone = 0;
    // Presents a fresh sheet into the slot each time; present() fills the slot with that sheet,
    // which the check confirms.
    const auto show = [&] {
        host->present(
            &owner, slot, makeSheet({300, 200}), [&] { ++outside; }, [&] { ++gone; });
        EXPECT_EQ(host->topSheet(), slot.data());
    };

    show();
    click(QPoint(100, 40));
    EXPECT_EQ(outside, 1) << "the outside click runs the owner's action";
    EXPECT_TRUE(host->hasSheet()) << "and leaves closing to it";
    EXPECT_EQ(gone, 0);

    struct Way {
        const char* name;
        std::function<void(QWidget*)> close;
    };
    // Every way of ending the sheet must clear the slot and run the dismissed action once.
    // Deletion is among them, so the host must notice a destroyed sheet as well as a closed one.
    const Way ways[] = {
        {"host dismissal", [&](QWidget* sheet) { host->dismiss(sheet); }},
        {"closing itself", [](QWidget* sheet) { sheet->close(); }},
        {"deleted", [](QWidget* sheet) { delete sheet; }},
        {"window's sheets dismissed", [&](QWidget*) { host->dismissAll(); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        // Every way leaves the slot empty, so after the first pass a new sheet is shown each time;
        // the first way closes the sheet left over from the outside-click check.
        if (slot.isNull()) {
            show();
        }
        const int before = gone;
        // The QPointer converts to the raw sheet pointer, which the way may delete.
        way.close(slot);
        // Forgotten at once, before the sheet itself is deleted later.
        EXPECT_TRUE(slot.isNull());
        EXPECT_FALSE(host->hasSheet());
        EXPECT_EQ(gone, before + 1);
        // Runs the deferred deletions before the next way presents a sheet.
        settle();
    }

    show();
    // forgetAndDismiss empties the slot through its reference. The count is read only afterwards,
    // so the check below says only that nothing later reaches the action.
    host->forgetAndDismiss(slot);
    EXPECT_TRUE(slot.isNull());
    EXPECT_FALSE(host->hasSheet());
    const int afterForgetting = gone;

    auto ownerOfOne = std::make_unique<QObject>();
    QPointer<QWidget> other;
    host->present(ownerOfOne.get(), other, makeSheet({300, 200}), {}, [&] { ++gone; });
    QWidget* sheet = other;
    // The owner is destroyed while its sheet is still up, and dismissing the sheet afterwards must
    // not call an action of an owner that no longer exists.
    ownerOfOne.reset();
    host->dismiss(sheet);
    EXPECT_FALSE(host->hasSheet());
    EXPECT_EQ(gone, afterForgetting) << "neither a forgotten sheet nor a gone owner hears of it";
    settle();
}

TEST_F(SheetHostTest, OwnedSheetWithoutOutsideActionClosesOnEscape) {
    QObject owner;
    QPointer<QWidget> slot;
    int gone = 0;
    host->present(&owner, slot, makeSheet({300, 200}), {}, [&] { ++gone; });
    // With an empty outside action, the click beside the sheet is swallowed, while Escape still
    // closes the sheet and runs the dismissed action.
    click(QPoint(100, 40));
    EXPECT_TRUE(host->hasSheet()) << "a click beside it does nothing";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    settle();
    EXPECT_FALSE(host->hasSheet());
    EXPECT_TRUE(slot.isNull());
    EXPECT_EQ(gone, 1);
}

TEST_F(SheetHostTest, OtherWindowsAreNotAffected) {
    QWidget other;
    other.resize(300, 200);
    auto* button = new QPushButton(QStringLiteral("Other"), &other);
    button->setGeometry(10, 10, 100, 30);
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other, 30'000));
    QWidget* sheet = makeSheet({300, 200});
    host->present(sheet);
    int dismissed = 0;
    host->dismissOnOutsideClick(sheet, [&] { ++dismissed; });
    QSignalSpy clicks(button, &QPushButton::clicked);
    // The click uses the second window's own coordinates; outside-click handling belongs only to
    // the first window's host.
    QTest::mouseClick(other.windowHandle(), Qt::LeftButton, {}, QPoint(50, 25));
    settle();
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(dismissed, 0);
    EXPECT_TRUE(host->hasSheet());
}

TEST_F(SheetHostTest, SheetFollowsTheWindowSize) {
    QWidget* sheet = makeSheet({300, 200});
    host->present(sheet);
    window.resize(1000, 700);
    settle();
    // The sheet's top-left corner in window coordinates plus half its 300x200 size gives its
    // centre, which should sit at the resized window's centre (500,350), within two pixels for
    // rounding.
    const QPoint topLeft = sheet->mapTo(&window, QPoint(0, 0));
    EXPECT_NEAR(topLeft.x() + 150, 500, 2);
    EXPECT_NEAR(topLeft.y() + 100, 350, 2);
}

TEST(SheetHostMainWindowTest, MenuBarStaysOutsideTheOverlay) {
    QMainWindow window;
    window.menuBar()->addMenu(QStringLiteral("File"));
    window.setCentralWidget(new QWidget);
    window.resize(600, 400);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 30'000));
    SheetHost* host = SheetHost::of(window.centralWidget());
    EXPECT_EQ(host->window(), &window);
    QWidget* sheet = makeSheet({200, 100});
    host->present(sheet);
    // Two levels up from the sheet is the overlay laid over the window, whose edges are compared
    // with the menu bar's lower edge and the window's bottom.
    QWidget* overlay = sheet->parentWidget()->parentWidget();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->geometry().top(), window.menuBar()->geometry().bottom() + 1);
    EXPECT_EQ(overlay->geometry().bottom(), window.rect().bottom());
}

// Counts the mouse presses, double clicks and releases that reach a widget.
class PressCounter : public QObject {
public:
    explicit PressCounter(QWidget* widget) { widget->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        const QEvent::Type type = event->type();
        // A bool adds 0 or 1, so each press, double click or release counts once.
        count += type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick ||
                 type == QEvent::MouseButtonRelease;
        // Returning false lets every event still reach the widget, so counting does not change
        // what the widget does.
        return false;
    }
};

// One real pointer event at a point of the screen, delivered to `window`, at `timestamp` by the
// events' own clock (a double click's presses come within the double-click interval).
void pointerAt(QWindow* window, QPoint global, QEvent::Type type, Qt::MouseButtons buttons,
               int timestamp) {
    // qt_handleMouseEvent hands the event to Qt as if it came from the window system, carrying the
    // given timestamp, so presses can be timed to form a double click.
    qt_handleMouseEvent(window, window->mapFromGlobal(global), global, buttons, Qt::LeftButton,
                        type, {}, timestamp);
}

// A double click whose first click closes the panel under the pointer (a sheet's button, its
// backdrop, a popover's button) keeps its second press, its double click and its releases: none
// reaches the control the panel covered. A click after the double-click interval does.
TEST_F(SheetHostTest, ADoubleClickThatClosesAPanelStaysInIt) {
    enum class Panel { sheetButton, sheetBackdrop, popoverButton };
    const struct {
        const char* name;
        Panel panel;
    } cases[] = {
        {"a sheet's button that closes it", Panel::sheetButton},
        {"a sheet's backdrop", Panel::sheetBackdrop},
        {"a popover's button that closes it", Panel::popoverButton},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QPushButton* inside = nullptr;
        QWidget* sheet = nullptr;
        std::unique_ptr<Popover> popover;
        // The first click goes to the window holding the panel: the main window for a sheet, or
        // the popover's own window for a popover.
        QWindow* first = window.windowHandle();
        QPoint at;  // global
        if (c.panel == Panel::popoverButton) {
            popover = std::make_unique<Popover>(&window);
            popover->setLayout(new QVBoxLayout);
            inside = new QPushButton(QStringLiteral("Close"), popover.get());
            popover->layout()->addWidget(inside);
            QObject::connect(inside, &QPushButton::clicked, popover.get(), &QWidget::close);
            popover->showBelow(behind);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(popover.get(), 30'000));
            first = popover->windowHandle();
            at = inside->mapToGlobal(inside->rect().center());
        } else {
            sheet = makeSheet({300, 200}, &inside);
            host->present(sheet);
            host->dismissOnOutsideClick(sheet, [&] { host->dismiss(sheet); });
            QObject::connect(inside, &QPushButton::clicked, sheet, [&] { host->dismiss(sheet); });
            // The backdrop point (40,560) lies in the window outside the centred sheet, so a click
            // there runs the outside action.
            at = c.panel == Panel::sheetButton ? inside->mapToGlobal(inside->rect().center())
                                               : window.mapToGlobal(QPoint(40, 560));
        }
        // A 60x30 button centred on the clicked point and lowered beneath the panel stands for the
        // control the panel covered.
        auto* under = new QPushButton(QStringLiteral("Under"), &window);
        under->setGeometry(QRect(window.mapFromGlobal(at) - QPoint(30, 15), QSize(60, 30)));
        under->show();
        under->lower();
        const PressCounter reached(under);
        QSignalSpy underClicks(under, &QPushButton::clicked);

        // Moving the clock on a second keeps the first press from pairing with an earlier click
        // into a double click.
        QTest::lastMouseTimestamp += 1000;
        const int t = QTest::lastMouseTimestamp;
        // The press and release, 60 ms apart, close the panel; the second press comes 150 ms after
        // the first, within the double-click interval, so Qt treats it as a double click.
        pointerAt(first, at, QEvent::MouseButtonPress, Qt::LeftButton, t);
        pointerAt(first, at, QEvent::MouseButtonRelease, Qt::NoButton, t + 60);
        settle();
        ASSERT_FALSE(host->hasSheet());
        ASSERT_TRUE(popover == nullptr || !popover->isVisible());
        // The second half of the double click goes to the main window, since the panel's window is
        // gone.
        pointerAt(window.windowHandle(), at, QEvent::MouseButtonPress, Qt::LeftButton, t + 150);
        pointerAt(window.windowHandle(), at, QEvent::MouseButtonRelease, Qt::NoButton, t + 210);
        settle();
        EXPECT_EQ(reached.count, 0) << "the double click's rest reached the control beneath";
        EXPECT_EQ(underClicks.count(), 0);

        // This is a second past the first press, beyond the double-click interval, so the next
        // click stands on its own.
        QTest::lastMouseTimestamp = t + 1000;
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, window.mapFromGlobal(at));
        settle();
        EXPECT_EQ(underClicks.count(), 1) << "a later click is a click of its own";
        // Deleted by hand so the next case starts with no stale button under its point.
        delete under;
    }
}

TEST(PopoverTest, PlacementUnderTheAnchorInsideTheScreen) {
    const QRect screen(0, 0, 1000, 800);
    struct Case {
        const char* name;
        QRect anchor;
        QSize size;
        QPoint expected;
    };
    // On a 1000x800 screen, a 300-wide popover under a 200-wide anchor at x 400 starts at 500-150
    // = 350, and y 146 is 6 below the anchor's bottom at 140. The edges keep 8 pixels, so the
    // right-edge case gives 1000-8-300 = 692, placing above an anchor at y 700 gives 700-6-200 =
    // 494, and a 790-high popover fits on neither side and is pinned at y 8.
    const Case cases[] = {
        {"centred below", QRect(400, 100, 200, 40), QSize(300, 200), QPoint(350, 146)},
        {"kept off the left edge", QRect(0, 100, 40, 40), QSize(300, 200), QPoint(8, 146)},
        {"kept off the right edge", QRect(960, 100, 40, 40), QSize(300, 200), QPoint(692, 146)},
        {"above when no room below", QRect(400, 700, 200, 40), QSize(300, 200), QPoint(350, 494)},
        {"pinned when room neither side", QRect(400, 300, 200, 40), QSize(300, 790),
         QPoint(350, 8)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Popover::placement(c.anchor, c.size, screen), c.expected) << c.name;
    }
}

}  // namespace
}  // namespace tess
