/*
 * Tests that RadioPresentationController toggles an attached window in and out of full screen,
 * returns it to the state seen at the first attach when restore is called, takes a plain Escape
 * only while full screen, and follows only its own window's changes. Each test drives a
 * FakePresentationWindow whose changes land either at once or only when arrive() is called, and
 * settle drains the queued ones so checks see the final state. Key presses go through press, which
 * sends the override, press and release a window system would. Looped tests run once per arrival
 * mode, named by SCOPED_TRACE.
 */
#include "radio/views/RadioPresentationController.h"

#include "../../studio/FakePresentationWindow.h"

#include <QApplication>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QWidget>

#include <gtest/gtest.h>

namespace tess::testing {
namespace {

using Arrival = FakePresentationWindow::Arrival;

// A widget that notes the key presses that reach it.
class KeyTarget : public QWidget {
public:
    // Counted on each KeyPress that reaches keyPressEvent; press compares it before and after to
    // tell whether its own press got through.
    int presses = 0;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        ++presses;
        event->accept();
    }
};

// Sends one key press as the window system would: a shortcut override, then the press. Returns
// whether the press reached the widget.
bool press(KeyTarget& target, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
           bool autoRepeat = false, quint64 timestamp = 1) {
    const int before = target.presses;
    // The ShortcutOverride comes first, as the window system sends it, so whatever watches Escape
    // sees both stages of the press.
    QKeyEvent override(QEvent::ShortcutOverride, Qt::Key_Escape, modifiers, QString(), autoRepeat);
    // All three events of one press share a timestamp; the tests give later presses growing
    // timestamps.
    override.setTimestamp(timestamp);
    QApplication::sendEvent(&target, &override);
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, modifiers, QString(), autoRepeat);
    key.setTimestamp(timestamp);
    QApplication::sendEvent(&target, &key);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, modifiers, QString(), autoRepeat);
    release.setTimestamp(timestamp);
    QApplication::sendEvent(&target, &release);
    return target.presses > before;
}

// Delivers queued window changes one by one until none are left, including any the controller
// queues while a change lands; with nothing pending it does nothing.
void settle(FakePresentationWindow& window) {
    while (window.hasPending()) {
        window.arrive();
    }
}

// Each looped test must pass whether the window's change lands inside the request or afterwards.
const Arrival kArrivals[] = {Arrival::atOnce, Arrival::later};

const char* name(Arrival arrival) {
    return arrival == Arrival::atOnce ? "at once" : "later";
}

// For example, full screen at first: toggle leaves full screen, a second toggle returns to it, and
// restore leaves the window full screen, as first seen; windowed at first ends windowed.
TEST(RadioPresentationController, TheButtonTogglesAndGoingAwayRestoresWhatItFirstSaw) {
    struct Case {
        const char* name;
        bool startsFullScreen;
        // After Present (or Exit) once.
        bool afterToggle;
        // After the screen goes away, from the state of an extra toggle back into full screen.
        bool afterRestore;
    };
    const std::vector<Case> cases = {
        {"windowed at first", false, true, false},
        {"full screen at first", true, false, true},
    };
    for (const Arrival arrival : kArrivals) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", changes arrive " + name(arrival));
            FakePresentationWindow window(arrival, c.startsFullScreen);
            RadioPresentationController presentation;
            QSignalSpy changes(&presentation, &RadioPresentationController::isFullScreenChanged);
            presentation.attach(&window);
            // attach reads the window's current state, and the first attach records it as the
            // starting state.
            EXPECT_EQ(presentation.isFullScreen(), c.startsFullScreen);
            EXPECT_EQ(presentation.startedFullScreen(), c.startsFullScreen);

            presentation.toggle();
            settle(window);
            EXPECT_EQ(window.isFullScreen(), c.afterToggle);
            EXPECT_EQ(presentation.isFullScreen(), c.afterToggle);

            // Into full screen for the restore, whichever way it went.
            if (!window.isFullScreen()) {
                presentation.toggle();
                settle(window);
            }
            ASSERT_TRUE(presentation.isFullScreen());
            presentation.restore();
            settle(window);
            EXPECT_EQ(window.isFullScreen(), c.afterRestore);
            EXPECT_FALSE(presentation.isMonitoringEscape());
            // At least one change is required, because the exact count is not pinned across
            // arrival modes.
            EXPECT_GE(changes.count(), 1);
        }
    }
}

// restore is called before the requested full screen lands: the first arrive brings full screen,
// the controller then asks to leave, and the second arrive carries that out.
TEST(RadioPresentationController, GoingAwayBeforeFullScreenArrivesStillLeavesIt) {
    FakePresentationWindow window(Arrival::later, false);
    RadioPresentationController presentation;
    presentation.attach(&window);
    presentation.toggle();
    presentation.restore();
    EXPECT_FALSE(window.isFullScreen()) << "not there yet";
    window.arrive();
    EXPECT_TRUE(window.hasPending()) << "it is asked to leave as it arrives";
    window.arrive();
    EXPECT_FALSE(window.isFullScreen());

    // Later attachments never change what the screen first saw.
    FakePresentationWindow full(Arrival::atOnce, true);
    // Attaching a window that is already full screen leaves startedFullScreen at the value from
    // the first attach.
    presentation.attach(&full);
    EXPECT_EQ(presentation.startedFullScreen(), false);
}

TEST(RadioPresentationController, EscapeLeavesFullScreenOnceAndOtherwisePassesOn) {
    for (const Arrival arrival : kArrivals) {
        SCOPED_TRACE(name(arrival));
        FakePresentationWindow window(arrival, false);
        RadioPresentationController presentation;
        presentation.attach(&window);
        KeyTarget target;

        EXPECT_TRUE(press(target)) << "windowed: Escape belongs to the application";
        presentation.toggle();
        settle(window);
        ASSERT_TRUE(presentation.isFullScreen());

        // Escape with any one modifier reaches the target and leaves the window full screen.
        for (const auto modifier :
             {Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier, Qt::MetaModifier}) {
            EXPECT_TRUE(press(target, modifier, false, 2)) << "with a modifier it passes on";
        }
        EXPECT_TRUE(window.isFullScreen());

        // Held down: the first press leaves, the repeats are swallowed and do nothing more.
        EXPECT_FALSE(press(target, Qt::NoModifier, false, 3));
        EXPECT_FALSE(press(target, Qt::NoModifier, true, 4));
        EXPECT_FALSE(press(target, Qt::NoModifier, true, 5));
        settle(window);
        EXPECT_FALSE(window.isFullScreen());
        EXPECT_FALSE(presentation.isFullScreen());
        EXPECT_TRUE(press(target, Qt::NoModifier, false, 6)) << "windowed again";

        // After restore, full screen set by the window itself no longer brings Escape handling
        // back.
        presentation.restore();
        window.change(true);
        EXPECT_TRUE(press(target, Qt::NoModifier, false, 7)) << "the monitor went with the screen";
    }
}

// Only the attached window's own changes move isFullScreen; toggling another window has no effect.
TEST(RadioPresentationController, TheWindowsOwnControlIsFollowedAndOtherWindowsAreNot) {
    FakePresentationWindow window(Arrival::atOnce, false);
    FakePresentationWindow other(Arrival::atOnce, false);
    RadioPresentationController presentation;
    presentation.attach(&window);
    window.change(true);
    EXPECT_TRUE(presentation.isFullScreen());
    other.change(true);
    other.change(false);
    EXPECT_TRUE(presentation.isFullScreen());
    window.change(false);
    EXPECT_FALSE(presentation.isFullScreen());

    // Without a window nothing toggles.
    presentation.attach(nullptr);
    presentation.toggle();
    EXPECT_FALSE(window.hasPending());
}

}  // namespace
}  // namespace tess::testing
