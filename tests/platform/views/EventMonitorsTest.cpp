/*
 * Exercises the view-layer input helpers against real, shown widgets. Each test builds windows,
 * keeps a monitor alive for its scope, and feeds synthetic keys or pointer events through QTest.
 * It then checks both what the monitor reported and what still reached the widgets or shortcuts.
 * Key monitors are tested for consuming presses ahead of application shortcuts. The pointer
 * monitor is tested for throttling on an injected clock and for ignoring other windows. The menu
 * monitor is tested for counting nested menus and combo lists but not plain popups.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <optional>
#include <vector>

#include "platform/views/FocusedControlKeys.h"
#include "platform/views/KeyDownMonitor.h"
#include "platform/views/MenuTrackingMonitor.h"
#include "platform/views/PointerActivityMonitor.h"

namespace tess {
namespace {

// Shared fixture: an exposed window whose single line edit holds focus, so key clicks have a text
// target whose contents show what got through.
struct Window {
    QWidget widget;
    QLineEdit* field;
    Window() {
        widget.resize(300, 200);
        field = new QLineEdit(&widget);
        field->setGeometry(10, 10, 200, 30);
        widget.show();
        // Waiting for exposure lets later focus changes and key events land on a mapped window.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&widget, 30'000));
        field->setFocus();
    }
};

// A focused button or toggle keeps plain Space, Return and Enter, a pop-up list Space, from the
// window's shortcuts on those keys; each press clicks a button once. Anything else leaves the
// key to the shortcuts.
TEST(FocusedControlKeysTest, AFocusedControlKeepsSpaceAndReturnFromTheShortcuts) {
    // rule is never called below; its effect comes only from being alive for the test's scope.
    FocusedControlKeys rule;
    QWidget window;
    window.resize(300, 200);
    auto* button = new QPushButton(QStringLiteral("Press"), &window);
    auto* toggle = new QCheckBox(&window);
    auto* list = new QComboBox(&window);
    list->addItems({QStringLiteral("a"), QStringLiteral("b")});
    auto* slider = new QSlider(&window);
    int shortcutRuns = 0;
    // Shortcuts on both Space and Return make any key the rule lets through show up as a shortcut
    // run.
    for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return}) {
        auto* shortcut = new QShortcut(QKeySequence(key), &window);
        QObject::connect(shortcut, &QShortcut::activated, [&shortcutRuns] { ++shortcutRuns; });
    }
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 30'000));
    // Activated by hand so the shortcuts are live for every case.
    QApplication::setActiveWindow(&window);

    struct Case {
        const char* name;
        QWidget* focus;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool kept;
    };
    const std::vector<Case> cases = {
        {"Space on a button", button, Qt::Key_Space, Qt::NoModifier, true},
        {"Return on a button", button, Qt::Key_Return, Qt::NoModifier, true},
        {"keypad Enter on a button", button, Qt::Key_Enter, Qt::KeypadModifier, true},
        {"Return on a toggle", toggle, Qt::Key_Return, Qt::NoModifier, true},
        {"Space on a pop-up list", list, Qt::Key_Space, Qt::NoModifier, true},
        {"Return on a pop-up list", list, Qt::Key_Return, Qt::NoModifier, false},
        {"Space on a slider", slider, Qt::Key_Space, Qt::NoModifier, false},
        {"Shift-Return on a button", button, Qt::Key_Return, Qt::ShiftModifier, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Asserting focus stops a row from passing on a control that never took the key.
        c.focus->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(c.focus->hasFocus());
        shortcutRuns = 0;
        auto* pressable = qobject_cast<QAbstractButton*>(c.focus);
        // Only QAbstractButton controls get a click spy; the combo and slider are not buttons, so
        // their click count is never checked.
        std::optional<QSignalSpy> clicked;
        if (pressable != nullptr) {
            clicked.emplace(pressable, &QAbstractButton::clicked);
        }
        QTest::keyClick(c.focus, c.key, c.modifiers);
        // Closing the list every time keeps the next row's focus and keys in the window, since a
        // Space row opens it.
        list->hidePopup();
        // Only unmodified presses can match the bare-key shortcuts. Shift-Return on the button has
        // kept false and shortcutKey false, so zero runs and zero clicks are expected. Return on
        // the list has kept false and shortcutKey true, so exactly one run is expected.
        const bool shortcutKey = c.modifiers == Qt::NoModifier;
        EXPECT_EQ(shortcutRuns, !c.kept && shortcutKey ? 1 : 0);
        if (clicked) {
            EXPECT_EQ(clicked->count(), c.kept ? 1 : 0);
        }
    }

    // Holding Return clicks once, not once per repeat.
    button->setFocus(Qt::TabFocusReason);
    QSignalSpy clicked(button, &QAbstractButton::clicked);
    // A lone press with the auto-repeat flag set and no first press before it must produce zero
    // clicks.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(button, &repeat);
    EXPECT_EQ(clicked.count(), 0);
}

TEST(KeyDownMonitorTest, HandlerSeesEachPressOnceAndCanConsumeIt) {
    Window w;
    std::vector<KeyPress> seen;
    // The verdict decides the press's fate: Consume keeps it from the widget, Pass lets it
    // through.
    KeyDownMonitor monitor([&](const KeyPress& key) {
        // The test keyboard presses modifier keys as keys of their own.
        if (key.key == Qt::Key_Shift || key.key == Qt::Key_Control) {
            return KeyVerdict::Pass;
        }
        seen.push_back(key);
        // Only a bare Space is consumed, so the field still receives the a and the b.
        return key.key == Qt::Key_Space && !key.anyModifier() ? KeyVerdict::Consume
                                                              : KeyVerdict::Pass;
    });
    QTest::keyClick(w.field, Qt::Key_A);
    QTest::keyClick(w.field, Qt::Key_Space);
    QTest::keyClick(w.field, Qt::Key_B, Qt::ShiftModifier);
    QTest::keyClick(w.field, Qt::Key_Space, Qt::ControlModifier);
    // Four entries, one per keyClick, because the extra Shift and Control presses were passed over
    // above.
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].key, Qt::Key_A);
    EXPECT_EQ(seen[1].key, Qt::Key_Space);
    EXPECT_TRUE(seen[2].shift);
    EXPECT_TRUE(seen[3].control);
    EXPECT_FALSE(seen[1].autoRepeat);
    // The consumed space never reached the field; the control-space is not text either.
    EXPECT_EQ(w.field->text(), QStringLiteral("ab"));
}

TEST(KeyDownMonitorTest, ConsumedKeyWinsOverAShortcut) {
    Window w;
    // Shortcuts only fire for an active window; a bare X server has no window manager to
    // activate it.
    QApplication::setActiveWindow(&w.widget);
    int triggered = 0;
    QAction action(&w.widget);
    action.setShortcut(QKeySequence(Qt::Key_Escape));
    action.setShortcutContext(Qt::ApplicationShortcut);
    w.widget.addAction(&action);
    QObject::connect(&action, &QAction::triggered, [&] { ++triggered; });

    // Baseline without a monitor, so the later unchanged count must come from consumption and not
    // from a dead shortcut.
    QTest::keyClick(&w.widget, Qt::Key_Escape);
    EXPECT_EQ(triggered, 1) << "without a monitor the shortcut fires";

    int escapes = 0;
    KeyDownMonitor monitor([&](const KeyPress& key) {
        if (key.key != Qt::Key_Escape) {
            return KeyVerdict::Pass;
        }
        ++escapes;
        return KeyVerdict::Consume;
    });
    // Consumed by the monitor, the press never reaches the application shortcut, so triggered
    // stays at 1.
    QTest::keyClick(&w.widget, Qt::Key_Escape);
    EXPECT_EQ(escapes, 1);
    EXPECT_EQ(triggered, 1);

    // After stop the handler is no longer called, and the shortcut fires again.
    monitor.stop();
    QTest::keyClick(&w.widget, Qt::Key_Escape);
    EXPECT_EQ(escapes, 1);
    EXPECT_EQ(triggered, 2);
}

TEST(KeyDownMonitorTest, AutoRepeatIsReported) {
    Window w;
    std::vector<bool> repeats;
    KeyDownMonitor monitor([&](const KeyPress& key) {
        repeats.push_back(key.autoRepeat);
        return KeyVerdict::Consume;
    });
    // keyPress and the raw Press event are both first presses; only the hand-built QKeyEvent sets
    // the auto-repeat flag, so the first report is false and the last true.
    QTest::keyPress(w.field, Qt::Key_Escape);
    QTest::sendKeyEvent(QTest::Press, w.field, Qt::Key_Escape, QString(), Qt::NoModifier);
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, QString(), true);
    QCoreApplication::sendEvent(w.field, &repeat);
    QTest::keyRelease(w.field, Qt::Key_Escape);
    ASSERT_FALSE(repeats.empty());
    EXPECT_FALSE(repeats.front());
    EXPECT_TRUE(repeats.back());
}

TEST(PointerActivityMonitorTest, ReportsAtMostEveryTenthOfASecondInItsWindowOnly) {
    Window w;
    Window other;
    // The third argument replaces real time with this counter in seconds, so throttling is tested
    // by advancing now.
    double now = 100.0;
    int reports = 0;
    PointerActivityMonitor monitor(
        &w.widget, [&] { ++reports; }, [&] { return now; });
    QWindow* window = w.widget.windowHandle();

    QTest::mouseMove(window, QPoint(50, 50));
    EXPECT_EQ(reports, 1) << "the first event always reports";
    // Measured from the report at 100.0: the move at 100.0625 is under a tenth of a second and
    // reports nothing, while the one at 100.125 crosses it and reports.
    now += 0.0625;
    QTest::mouseMove(window, QPoint(60, 60));
    EXPECT_EQ(reports, 1);
    now += 0.0625;
    QTest::mouseMove(window, QPoint(70, 70));
    EXPECT_EQ(reports, 2);

    // A full second has passed, so only the window filter can explain why the other window adds no
    // report.
    now += 1.0;
    QTest::mouseMove(other.widget.windowHandle(), QPoint(40, 40));
    QTest::mouseClick(other.widget.windowHandle(), Qt::LeftButton, {}, QPoint(40, 40));
    EXPECT_EQ(reports, 2) << "other windows do not count";

    // A right press counts as activity; the middle press a second later does not, even though the
    // interval is long past.
    QTest::mouseClick(window, Qt::RightButton, {}, QPoint(80, 80));
    EXPECT_EQ(reports, 3);
    now += 1.0;
    QTest::mouseClick(window, Qt::MiddleButton, {}, QPoint(80, 80));
    EXPECT_EQ(reports, 3) << "middle presses are not pointer activity";

    // After stop no event reports, even once the interval has elapsed.
    monitor.stop();
    now += 1.0;
    QTest::mouseMove(window, QPoint(90, 90));
    EXPECT_EQ(reports, 3);
}

TEST(PointerActivityMonitorTest, NeverConsumesEvents) {
    Window w;
    // The clock argument is omitted here.
    PointerActivityMonitor monitor(&w.widget, [] {});
    QTest::mouseClick(w.widget.windowHandle(), Qt::LeftButton, {}, QPoint(50, 25));
    // The click must not block input: the typed text still arrives in the field.
    QTest::keyClicks(w.field, QStringLiteral("ok"));
    EXPECT_EQ(w.field->text(), QStringLiteral("ok"));
}

TEST(MenuTrackingMonitorTest, CountsOpenMenusIncludingNestedOnes) {
    Window w;
    MenuTrackingMonitor monitor;
    // Spies count menuBegan and menuEnded, so notifications can be checked against the counter.
    QSignalSpy began(&monitor, &MenuTrackingMonitor::menuBegan);
    QSignalSpy ended(&monitor, &MenuTrackingMonitor::menuEnded);
    QMenu outer;
    outer.addAction(QStringLiteral("One"));
    QMenu* inner = outer.addMenu(QStringLiteral("More"));
    inner->addAction(QStringLiteral("Two"));

    outer.popup(w.widget.mapToGlobal(QPoint(10, 10)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return outer.isVisible(); }, 30'000));
    // Each visible menu adds one; inner is popped up directly while outer stays open, giving two.
    EXPECT_EQ(monitor.openMenus(), 1);
    inner->popup(w.widget.mapToGlobal(QPoint(60, 60)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return inner->isVisible(); }, 30'000));
    EXPECT_EQ(monitor.openMenus(), 2);
    // Hiding is checked at once, with no waiting, unlike showing.
    inner->hide();
    EXPECT_EQ(monitor.openMenus(), 1);
    outer.hide();
    EXPECT_EQ(monitor.openMenus(), 0);
    EXPECT_EQ(began.count(), 2);
    EXPECT_EQ(ended.count(), 2);

    // Hiding something that never opened does not go below zero.
    outer.hide();
    // A second hide of an already-closed menu also emits no further menuEnded.
    EXPECT_EQ(monitor.openMenus(), 0);
    EXPECT_EQ(ended.count(), 2);
}

TEST(MenuTrackingMonitorTest, ComboBoxListsCountAndPlainPopupsDoNot) {
    Window w;
    MenuTrackingMonitor monitor;
    auto* combo = new QComboBox(&w.widget);
    combo->addItems({QStringLiteral("a"), QStringLiteral("b")});
    combo->setGeometry(10, 60, 120, 30);
    combo->show();
    // The combo's list counts as one menu; the test polls for it rather than checking at once.
    combo->showPopup();
    ASSERT_TRUE(QTest::qWaitFor([&] { return monitor.openMenus() == 1; }, 30'000));
    combo->hidePopup();
    ASSERT_TRUE(QTest::qWaitFor([&] { return monitor.openMenus() == 0; }, 30'000));

    // A bare Qt::Popup widget is not a menu, so the count stays zero.
    QWidget popup(nullptr, Qt::Popup);
    popup.resize(50, 50);
    popup.show();
    EXPECT_EQ(monitor.openMenus(), 0);
    popup.hide();
}

TEST(MenuTrackingMonitorTest, DestroyedOpenMenuEnds) {
    MenuTrackingMonitor monitor;
    // A unique_ptr lets reset destroy the menu while it is still open; the count must drop without
    // any hide.
    auto menu = std::make_unique<QMenu>();
    menu->addAction(QStringLiteral("x"));
    menu->popup(QPoint(100, 100));
    ASSERT_TRUE(QTest::qWaitFor([&] { return monitor.openMenus() == 1; }, 30'000));
    menu.reset();
    EXPECT_EQ(monitor.openMenus(), 0);
}

}  // namespace
}  // namespace tess
