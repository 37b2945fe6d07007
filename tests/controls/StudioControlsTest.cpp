/*
 * Drives the studio controls as real widgets. Shown hosts a control in its own exposed window, so
 * QTest mouse events pass through the window system the way user input does. Each test then checks
 * sizing, hit areas, hover, press and focus state, accessibility roles and names, spinner
 * animation, label elision and the row and column layout helpers. Tests construct and own the
 * controls; Shown only borrows one and hands it back on destruction.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QBoxLayout>
#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <memory>

#include "controls/ActivitySpinner.h"
#include "controls/ElidedLabel.h"
#include "controls/StudioButton.h"
#include "controls/StudioSwitch.h"
#include "controls/StudioTab.h"
#include "controls/WidgetLine.h"

namespace tess {
namespace {

using Treatment = StudioButtonStyle::Treatment;

// A control shown in a window of its own, so that hover and clicks go through the real window.
// The control is parked outside the window before the window is destroyed: tests own it.
struct Shown {
    // Top-level host; a child widget's geometry is in this window's coordinates, which is why
    // tests send window events at button.geometry().center().
    QWidget window;
    // Borrowed, not owned.
    QWidget* child;
    // Parents the control to the window at (20, 20), shows both and waits up to 30 s for exposure.
    // A timeout is recorded but does not stop the test.
    explicit Shown(QWidget* control, QSize size = {400, 120}) : child(control) {
        window.resize(size);
        child->setParent(&window);
        child->move(20, 20);
        child->show();
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window, 30'000));
    }
    // Detaching the child keeps the window's destruction from deleting a control the test owns.
    // This requires Shown to be declared after the control, so that Shown is destroyed first.
    ~Shown() {
        child->hide();
        child->setParent(nullptr);
    }
};

// The regular and compact buttons have the same label, so their width difference is twice the
// padding change per side (16 to 11). A circular button is fixed at 44×44 by equal minimum and
// maximum sizes.
TEST(StudioButtonTest, SizeFollowsPaddingAndCircle) {
    StudioButton regular(QStringLiteral("Export"));
    StudioButton compact(QStringLiteral("Export"), {Treatment::secondary, true, false});
    StudioButton circle(QStringLiteral("X"), {Treatment::secondary, true, true});
    EXPECT_EQ(regular.sizeHint().height(), 44);
    EXPECT_EQ(regular.sizeHint().width() - compact.sizeHint().width(), 2 * (16 - 11));
    EXPECT_EQ(circle.sizeHint(), QSize(44, 44));
    EXPECT_EQ(circle.minimumSize(), QSize(44, 44));
    EXPECT_EQ(circle.maximumSize(), QSize(44, 44));
}

// On the 44-wide circle, (2, 2) is about 28 px from the centre (22, 22), beyond the radius of 22,
// so the press is ignored there; the centre registers one click.
TEST(StudioButtonTest, CircularHitAreaIsTheCircle) {
    StudioButton circle(QString(), {Treatment::primary, false, true});
    Shown shown(&circle);
    QSignalSpy clicked(&circle, &QAbstractButton::clicked);
    QTest::mouseClick(&circle, Qt::LeftButton, {}, QPoint(2, 2));  // outside the circle
    EXPECT_EQ(clicked.count(), 0);
    QTest::mouseClick(&circle, Qt::LeftButton, {}, QPoint(22, 22));
    EXPECT_EQ(clicked.count(), 1);
}

// Events go to the window handle in window coordinates. (300, 100) and (390, 110) lie outside the
// button, which is placed at (20, 20). The focus policy is tab-only, and a mouse click must leave
// focused false.
TEST(StudioButtonTest, StateTracksHoverPressAndKeyboardFocusOnly) {
    StudioButton button(QStringLiteral("Save"));
    Shown shown(&button);
    EXPECT_EQ(button.focusPolicy(), Qt::TabFocus);
    QWindow* window = shown.window.windowHandle();
    QTest::mouseMove(window, QPoint(300, 100));
    EXPECT_FALSE(button.state().hovering);
    QTest::mouseMove(window, button.geometry().center());
    EXPECT_TRUE(button.state().hovering);
    QTest::mousePress(window, Qt::LeftButton, {}, button.geometry().center());
    EXPECT_TRUE(button.state().pressed);
    QTest::mouseRelease(window, Qt::LeftButton, {}, button.geometry().center());
    EXPECT_FALSE(button.state().pressed);
    EXPECT_FALSE(button.state().focused) << "a click never shows the focus border";
    QTest::mouseMove(window, QPoint(390, 110));
    EXPECT_FALSE(button.state().hovering);
}

// A disabled accent button still reports hovering. Its border switches to the 0.65 hover edge
// while its fill stays at the 0.14 resting value.
TEST(StudioButtonTest, DisabledButtonStillTracksThePointer) {
    StudioButton button(QStringLiteral("Accent"), {Treatment::accent});
    button.setEnabled(false);
    Shown shown(&button);
    QTest::mouseMove(shown.window.windowHandle(), button.geometry().center());
    EXPECT_TRUE(button.state().hovering);
    EXPECT_FALSE(button.state().enabled);
    // The accent edge follows the pointer, the fill does not.
    EXPECT_EQ(button.buttonStyle().border(button.state()), StudioColor::peach(0.65f));
    EXPECT_EQ(button.buttonStyle().fill(button.state()), StudioColor::peach(0.14f));
}

// The first click lands 4 px from the row's left edge, far from the track, and still toggles: the
// whole row is clickable. The knob sits 3 px inside the track on whichever side matches the value,
// and each click emits toggled exactly once.
TEST(StudioSwitchTest, ClickFlipsOnceAndKnobFollowsTheValue) {
    StudioSwitch toggle(QStringLiteral("Loop"), {"repeat"});
    Shown shown(&toggle);
    QSignalSpy toggled(&toggle, &QAbstractButton::toggled);
    EXPECT_FALSE(toggle.isChecked());
    const QRectF offKnob = toggle.knobRect();
    EXPECT_DOUBLE_EQ(offKnob.left(), toggle.trackRect().left() + 3.0);

    QTest::mouseClick(&toggle, Qt::LeftButton, {}, QPoint(4, toggle.height() / 2));  // row edge
    EXPECT_TRUE(toggle.isChecked());
    EXPECT_EQ(toggled.count(), 1);
    EXPECT_DOUBLE_EQ(toggle.knobRect().right(), toggle.trackRect().right() - 3.0);

    QTest::mouseClick(&toggle, Qt::LeftButton, {}, toggle.trackRect().center().toPoint());
    EXPECT_FALSE(toggle.isChecked());
    EXPECT_EQ(toggled.count(), 2);
}

// The icon (15 wide) and its gap add 24 to the width. When the switch is sized to its hint, the
// 48×28 track ends 10 px before the right edge.
TEST(StudioSwitchTest, RowMetricsWithAndWithoutIcon) {
    StudioSwitch plain(QStringLiteral("Loop"));
    StudioSwitch withIcon(QStringLiteral("Loop"), {"repeat"});
    EXPECT_EQ(plain.sizeHint().height(), 44);
    // The icon and its 9-wide gap come before the label.
    EXPECT_EQ(withIcon.sizeHint().width() - plain.sizeHint().width(), 15 + 9);
    QSize fitted = plain.sizeHint();
    plain.resize(fitted);
    EXPECT_DOUBLE_EQ(plain.trackRect().width(), 48.0);
    EXPECT_DOUBLE_EQ(plain.trackRect().height(), 28.0);
    EXPECT_DOUBLE_EQ(plain.trackRect().right(), fitted.width() - 10.0);
}

// Screen readers see a checkbox named by the label, and the reported checked state follows
// setChecked immediately.
TEST(StudioSwitchTest, AccessibleAsACheckBoxWithItsLabel) {
    StudioSwitch toggle(QStringLiteral("Favorites only"));
    Shown shown(&toggle);
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&toggle);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), QAccessible::CheckBox);
    EXPECT_EQ(iface->text(QAccessible::Name), QStringLiteral("Favorites only"));
    EXPECT_FALSE(iface->state().checked);
    toggle.setChecked(true);
    EXPECT_TRUE(iface->state().checked);
}

// Both tabs are parented to row, which deletes them. The marker rectangle is identical whether or
// not a tab is selected, so selection never shifts the layout. The accessible selected state
// follows setSelected.
TEST(StudioTabTest, SelectedTabIsReportedAsSelectedAndKeepsMarkerSpace) {
    QWidget row;
    StudioTab& visualizers = *new StudioTab(QStringLiteral("Visualizers"), true, &row);
    StudioTab& studio = *new StudioTab(QStringLiteral("Studio"), false, &row);
    visualizers.setGeometry(0, 0, 200, 44);
    studio.setGeometry(200, 0, 200, 44);
    row.resize(400, 44);
    row.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&row, 30'000));

    EXPECT_EQ(visualizers.height(), 44);
    EXPECT_EQ(visualizers.markerRect(), studio.markerRect());
    EXPECT_EQ(studio.markerRect(), QRectF(4, 12, 3, 20));

    QAccessibleInterface* on = QAccessible::queryAccessibleInterface(&visualizers);
    QAccessibleInterface* off = QAccessible::queryAccessibleInterface(&studio);
    ASSERT_NE(on, nullptr);
    ASSERT_NE(off, nullptr);
    EXPECT_TRUE(on->state().selected);
    EXPECT_FALSE(off->state().selected);
    EXPECT_EQ(on->text(QAccessible::Name), QStringLiteral("Visualizers"));
    studio.setSelected(true);
    EXPECT_TRUE(off->state().selected);

    // The whole rectangle is the hit area, corners included.
    QSignalSpy clicked(&studio, &QAbstractButton::clicked);
    // (0, 0) is the tab's very corner, and the click still counts.
    QTest::mouseClick(&studio, Qt::LeftButton, {}, QPoint(0, 0));
    EXPECT_EQ(clicked.count(), 1);
}

// setGeometry after Shown overrides its (20, 20) placement. The disabled unselected tab must still
// report hover and take the 0.09 white hover fill.
TEST(StudioTabTest, HoverCountsOnADisabledTab) {
    StudioTab tab(QStringLiteral("Studio"));
    tab.setEnabled(false);
    Shown shown(&tab, {400, 100});
    tab.setGeometry(0, 20, 300, 44);
    QTest::mouseMove(shown.window.windowHandle(), tab.geometry().center());
    EXPECT_TRUE(tab.isHovering());
    EXPECT_EQ(StudioTabStyle{false}.fill(tab.state()), StudioColor::white(0.09f));
}

// Each size maps to a square side of 16, 24, 32 or 48. The spinner turns only while shown.
// qWaitFor keeps grabbing until a frame differs from the first, proving it repaints over time, and
// hiding it stops the turning.
TEST(ActivitySpinnerTest, SizesAndTurnsOnlyWhileVisible) {
    const struct {
        ActivitySpinner::Size size;
        int side;
    } cases[] = {{ActivitySpinner::Size::small, 16},
                 {ActivitySpinner::Size::regular, 24},
                 {ActivitySpinner::Size::large, 32},
                 {ActivitySpinner::Size::extraLarge, 48}};
    for (const auto& c : cases) {
        ActivitySpinner spinner(c.size, Qt::white);
        EXPECT_EQ(spinner.size(), QSize(c.side, c.side));
        EXPECT_EQ(spinner.sizeHint(), QSize(c.side, c.side));
    }

    ActivitySpinner spinner(ActivitySpinner::Size::large, Qt::white);
    EXPECT_FALSE(spinner.isTurning());
    Shown shown(&spinner);
    ASSERT_TRUE(spinner.isTurning());
    // The arc moves between frames.
    const QImage before = spinner.grab().toImage();
    EXPECT_TRUE(QTest::qWaitFor([&] { return spinner.grab().toImage() != before; }, 30'000));
    spinner.hide();
    EXPECT_FALSE(spinner.isTurning());
}

// The size hint fits the whole title, while the minimum hint is under a quarter of it, so layouts
// may squeeze the label. At widths of the hint or wider the text is whole; at half width it ends
// in U+2026 and still fits. The tooltip and accessible name keep the full title in every case.
TEST(ElidedLabelTest, ShowsWhatFitsAndKeepsTheWholeTextAsItsName) {
    const QString title = QStringLiteral("A rather long visualizer title");
    ElidedLabel label;
    label.setFullText(title);
    const int whole = label.sizeHint().width();
    EXPECT_GE(whole, label.fontMetrics().horizontalAdvance(title));
    EXPECT_LT(label.minimumSizeHint().width(), whole / 4) << "any narrower width is accepted";

    Shown shown(&label, {whole + 100, 60});
    const struct {
        int width;
        bool cut;
    } cases[] = {{whole + 40, false}, {whole, false}, {whole / 2, true}};
    for (const auto& c : cases) {
        label.resize(c.width, label.sizeHint().height());
        EXPECT_EQ(label.isElided(), c.cut) << c.width;
        EXPECT_EQ(label.text().endsWith(QChar(0x2026)), c.cut) << c.width;
        EXPECT_LE(label.fontMetrics().horizontalAdvance(label.text()), c.width) << c.width;
        EXPECT_EQ(label.toolTip(), title);
        EXPECT_EQ(label.accessibleName(), title);
    }

    // A new text is fitted to the width the label already has.
    label.setFullText(QStringLiteral("Short"));
    // The new text is re-fitted at the half width left by the last case, and "Short" fits whole.
    EXPECT_EQ(label.text(), QStringLiteral("Short"));
}

// For both a row and a column, the braced item gives the second widget stretch 2 and top
// alignment, while the plain item keeps stretch 0 and no alignment. Spacing is 7, margins are
// zero, and the helper reparents the parts to the line, which the unique_ptr deletes along with
// them.
TEST(WidgetLineTest, HoldsItsPartsInOrderWithTheirStretchAndPlace) {
    for (const bool across : {true, false}) {
        auto* first = new QWidget;
        auto* second = new QWidget;
        const std::unique_ptr<QWidget> line(
            across ? widgetRow({first, {second, 2, Qt::AlignTop}}, 7)
                   : widgetColumn({first, {second, 2, Qt::AlignTop}}, 7));
        auto* layout = qobject_cast<QBoxLayout*>(line->layout());
        ASSERT_NE(layout, nullptr);
        EXPECT_EQ(layout->direction(), across ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
        EXPECT_EQ(layout->contentsMargins(), QMargins());
        EXPECT_EQ(layout->spacing(), 7);
        ASSERT_EQ(layout->count(), 2);
        EXPECT_EQ(layout->itemAt(0)->widget(), first);
        EXPECT_EQ(layout->stretch(0), 0);
        EXPECT_EQ(layout->itemAt(0)->alignment(), Qt::Alignment());
        EXPECT_EQ(layout->itemAt(1)->widget(), second);
        EXPECT_EQ(layout->stretch(1), 2);
        EXPECT_EQ(layout->itemAt(1)->alignment(), Qt::AlignTop);
        EXPECT_EQ(second->parentWidget(), line.get());
    }
}

}  // namespace
}  // namespace tess
