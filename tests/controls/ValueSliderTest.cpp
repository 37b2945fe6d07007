/*
 * Drives ValueSlider as a user would, through QTest key clicks, a wheel event and mouse presses.
 * Each test checks the value read back through currentValue and the values announced through the
 * edited signal, which a QSignalSpy counts. showValue sets a value from code and is expected to
 * clamp it into the range without emitting edited, while keyboard, wheel and mouse input do emit
 * it. One test surrounds the slider with window shortcuts on its own keys to show that a focused
 * slider keeps those keys, and that the window gets them back once focus moves on. The mouse test
 * shows the widget and waits for it to be exposed, so that pixel columns across its width
 * correspond to values.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

#include "controls/ValueSlider.h"

namespace tess {
namespace {

// Each pair is a value given to showValue and what currentValue must then read. Values out of
// range and the infinities are clamped to the nearer end, and NaN reads as the lower end, -3.14.
TEST(ValueSliderTest, ShownValuesAreLimitedToTheRangeAndNeverAnnounced) {
    ValueSlider slider(-3.14, 3.14);
    QSignalSpy edited(&slider, &ValueSlider::edited);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<std::pair<double, double>> cases = {{0, 0},      {-3.14, -3.14}, {3.14, 3.14},
                                                          {9, 3.14},   {-9, -3.14},    {nan, -3.14},
                                                          {inf, 3.14}, {-inf, -3.14}};
    for (const auto& [shown, reads] : cases) {
        slider.showValue(shown);
        // Streaming the shown value into the failure message names the failing case, since the
        // loop reports no index of its own.
        EXPECT_NEAR(slider.currentValue(), reads, 1e-9) << shown;
    }
    // None of the eight showValue calls may count as an edit.
    EXPECT_EQ(edited.count(), 0);
}

TEST(ValueSliderTest, KeyboardAndWheelStepThroughTheRange) {
    // On a range of 0 to 2 the single step is 0.02 and the page step 0.2. So from 0, Right gives
    // 0.02, PageUp then gives 0.02 + 0.2 = 0.22, and End gives the maximum, 2.
    ValueSlider continuous(0, 2);
    QSignalSpy edited(&continuous, &ValueSlider::edited);
    QTest::keyClick(&continuous, Qt::Key_Right);
    ASSERT_EQ(edited.count(), 1);
    EXPECT_NEAR(edited.last().at(0).toDouble(), 0.02, 1e-9);  // a hundredth of the range
    QTest::keyClick(&continuous, Qt::Key_PageUp);
    EXPECT_NEAR(edited.last().at(0).toDouble(), 0.22, 1e-9);  // and a tenth
    QTest::keyClick(&continuous, Qt::Key_End);
    EXPECT_NEAR(edited.last().at(0).toDouble(), 2.0, 1e-9);

    // The third argument makes this slider whole-numbered from 1 to 12, so the wheel must move it
    // by integral steps.
    ValueSlider whole(1, 12, true);
    QSignalSpy steps(&whole, &ValueSlider::edited);
    // An angle delta of 120 upward is one standard wheel notch; the position lies inside the
    // widget.
    QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&whole, &wheel);
    // One notch moves as many whole steps as the desktop scrolls lines, at most a page.
    ASSERT_GE(steps.count(), 1);
    // Example: if the desktop scrolls 3 lines and the page step is at least 3, one notch from 1
    // must end at 1 + 3 = 4.
    EXPECT_DOUBLE_EQ(steps.last().at(0).toDouble(),
                     1 + std::min(QApplication::wheelScrollLines(), whole.pageStep()));
}

TEST(ValueSliderTest, AFocusedSliderKeepsItsKeysFromTheWindowsShortcuts) {
    // A window whose arrows step something else, as the main window's menus do.
    QWidget window;
    // Counts firings of any of the four window shortcuts; it must stay 0 while the slider has
    // focus.
    int stepped = 0;
    for (const Qt::Key key : {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Home}) {
        // Each action is parented to the window, which owns it, and adding it to the window makes
        // its shortcut active for that window.
        auto* action = new QAction(&window);
        action->setShortcut(QKeySequence(key));
        QObject::connect(action, &QAction::triggered, &window, [&stepped] { ++stepped; });
        window.addAction(action);
    }
    auto* layout = new QVBoxLayout(&window);
    // The layout reparents the slider and other into the window, which then owns them. Strong
    // focus on other lets focus move off the slider later.
    auto* slider = new ValueSlider(0, 1);
    auto* other = new QWidget;
    other->setFocusPolicy(Qt::StrongFocus);
    layout->addWidget(slider);
    layout->addWidget(other);
    window.show();
    // The window must be exposed and active for its shortcuts to be live at all; otherwise a count
    // of zero would prove nothing.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 30'000));
    QApplication::setActiveWindow(&window);
    // Starting at 0.5 leaves room to step both ways on a 0-to-1 range whose single step is 0.01.
    slider->showValue(0.5);
    slider->setFocus();
    ASSERT_TRUE(slider->hasFocus());

    struct Case {
        Qt::Key key;
        double reads;
    };
    // Trace: 0.5, Right to 0.51, Left to 0.50, Left to 0.49, Up to 0.50 (Up steps like Right),
    // Home to 0.0, Right to 0.01.
    const std::vector<Case> cases = {{Qt::Key_Right, 0.51}, {Qt::Key_Left, 0.50},
                                     {Qt::Key_Left, 0.49},  {Qt::Key_Up, 0.50},
                                     {Qt::Key_Home, 0.0},   {Qt::Key_Right, 0.01}};
    for (const auto& c : cases) {
        QTest::keyClick(slider, c.key);
        EXPECT_NEAR(slider->currentValue(), c.reads, 1e-9) << c.key;
    }
    EXPECT_EQ(stepped, 0) << "a shortcut took a key the focused slider uses";

    // Where no focused control uses them, the arrows are the window's again.
    other->setFocus();
    // With other focused, Right and Up reach the window's shortcuts, so stepped becomes 2 and the
    // slider keeps the 0.01 it last read.
    QTest::keyClick(other, Qt::Key_Right);
    QTest::keyClick(other, Qt::Key_Up);
    EXPECT_EQ(stepped, 2);
    EXPECT_NEAR(slider->currentValue(), 0.01, 1e-9);
}

TEST(ValueSliderTest, APressOnTheGroovePutsTheThumbUnderThePointerAndDragsFromThere) {
    ValueSlider slider(0, 1);
    // At 400 pixels wide, the 0.03 tolerance below allows about 12 pixels between the pressed
    // column and where the thumb lands.
    slider.resize(400, 24);
    slider.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&slider, 30'000));
    // The thumb starts at 0.2, so 0.75 lies well to its right and 0.25 just beside it.
    slider.showValue(0.2);
    QSignalSpy edited(&slider, &ValueSlider::edited);
    const int y = slider.height() / 2;

    // Pressed well to the right of the thumb, a few pixels off it as when it is missed, and at
    // the groove's ends.
    for (const double target : {0.75, 0.25, 0.0, 1.0}) {
        // Maps the target fraction onto columns 0 to width minus 1; for example, 0.75 on a
        // 400-pixel slider is column 299.
        const QPoint at(static_cast<int>(target * (slider.width() - 1)), y);
        QTest::mousePress(&slider, Qt::LeftButton, {}, at);
        // isSliderDown shows the press took the thumb itself, which is what lets the same press
        // continue as a drag.
        EXPECT_TRUE(slider.isSliderDown()) << target << ": the press did not take the thumb";
        EXPECT_NEAR(slider.currentValue(), target, 0.03) << target;
        ASSERT_FALSE(edited.isEmpty()) << target;
        EXPECT_NEAR(edited.last().at(0).toDouble(), slider.currentValue(), 1e-9) << target;
        // Releasing before the next case keeps each press separate from the last.
        QTest::mouseRelease(&slider, Qt::LeftButton, {}, at);
    }

    // The same press goes on as a drag: the thumb follows the pointer and each move is announced.
    slider.showValue(0.2);
    // Column 300 lies near 0.75, and the value read right after the press is the baseline for the
    // move.
    QTest::mousePress(&slider, Qt::LeftButton, {}, QPoint(300, y));
    const double pressed = slider.currentValue();
    QTest::mouseMove(&slider, QPoint(340, y));
    // 40 pixels is about a tenth of the range, so a rise of more than 0.05 shows the thumb
    // followed the pointer.
    EXPECT_GT(slider.currentValue(), pressed + 0.05);
    EXPECT_NEAR(edited.last().at(0).toDouble(), slider.currentValue(), 1e-9);
    QTest::mouseRelease(&slider, Qt::LeftButton, {}, QPoint(340, y));
    EXPECT_FALSE(slider.isSliderDown());

    // Other buttons and a disabled slider change nothing.
    const int before = static_cast<int>(edited.count());
    slider.setEnabled(false);
    // Column 50 lies near 0.125, far from the current value of about 0.85, so an accepted click
    // would show as a new edit.
    QTest::mouseClick(&slider, Qt::LeftButton, {}, QPoint(50, y));
    slider.setEnabled(true);
    QTest::mouseClick(&slider, Qt::RightButton, {}, QPoint(50, y));
    EXPECT_EQ(edited.count(), before);
}

}  // namespace
}  // namespace tess
