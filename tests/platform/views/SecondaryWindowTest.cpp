/*
 * Tests how a secondary window is placed over its owner. centredFrame is the pure calculation: it
 * takes the client size, the title-bar margins, the owner's frame and the screen's available area,
 * and returns the outer frame. showCentredOn applies that frame to a real widget, and
 * closeOnEscape lets Escape hide it.
 */
#include "platform/views/SecondaryWindow.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <vector>

namespace tess {
namespace {

using secondary_window::centredFrame;

TEST(SecondaryWindowTest, TheFrameIsCentredOnItsOwnerAndKeptOnTheScreen) {
    const QRect screen(0, 0, 1920, 1050);  // a 1080-pixel screen less its panel
    const QMargins title(1, 24, 1, 1);
    struct Case {
        const char* name;
        QSize size;
        QRect over;
        QRect expected;
    };
    // In the first case the frame is 500+1+1 by 300+24+1 = 502x325, and its centre (959, 524)
    // matches that of the owner's 1440x940 frame at (240, 55). The other cases clamp the frame:
    // its bottom ends at 485+565 = 1050, its left at 0, its right at 1418+502 = 1920, and a
    // 1225-high frame keeps y 0.
    const std::vector<Case> cases = {
        {"centred", {500, 300}, {240, 55, 1440, 940}, {709, 362, 502, 325}},
        {"owner low on the screen: pushed up to end at the screen's bottom",
         {560, 540},
         {240, 600, 1440, 940},
         {679, 485, 562, 565}},
        {"owner off the left edge", {500, 300}, {-1200, 100, 1440, 940}, {0, 407, 502, 325}},
        {"owner off the right edge", {500, 300}, {1500, 100, 1440, 940}, {1418, 407, 502, 325}},
        {"taller than the screen: its top stays on it",
         {560, 1200},
         {240, 55, 1440, 940},
         {679, 0, 562, 1225}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(centredFrame(c.size, title, c.over, screen), c.expected) << c.name;
    }
    // Without a known screen the frame is only centred.
    EXPECT_EQ(centredFrame({100, 100}, {}, {0, 0, 300, 300}, QRect()), QRect(100, 100, 100, 100));
}

TEST(SecondaryWindowTest, ItOpensOverItsOwnerOnTheScreenAndEscapeClosesIt) {
    const QRect room = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget owner;
    owner.resize(600, 400);
    // Most of the owner below the screen's bottom edge.
    owner.move(room.left() + 50, room.bottom() - 150);
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner, 30'000));

    QWidget settings(nullptr, Qt::Window);
    settings.resize(500, 300);
    secondary_window::closeOnEscape(&settings);
    secondary_window::showCentredOn(&settings, &owner);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&settings, 30'000));
    // The owner starts 150 pixels above the bottom, so a frame centred on it alone would hang
    // below the available area.
    EXPECT_TRUE(room.contains(settings.frameGeometry()))
        << "the window runs off the screen at " << settings.frameGeometry().y();
    EXPECT_EQ(settings.frameGeometry().center().x(), owner.frameGeometry().center().x());

    // Asked again while it shows, it stays where it is.
    const QPoint at = settings.pos();
    // The owner moves before the second call, so an unchanged position shows that a visible window
    // is not centred again.
    owner.move(room.left(), room.top());
    secondary_window::showCentredOn(&settings, &owner);
    EXPECT_EQ(settings.pos(), at);

    // The key click needs an active window, and without a window manager it is activated by hand.
    QApplication::setActiveWindow(&settings);
    QTest::keyClick(&settings, Qt::Key_Escape);
    EXPECT_FALSE(settings.isVisible());
}

}  // namespace
}  // namespace tess
