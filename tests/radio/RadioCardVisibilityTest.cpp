/*
 * Tests RadioCardVisibility, which decides whether the radio card is shown. A reveal shows the
 * card and starts a three-second wait on a ManualMainLoop. When the wait ends, the card hides only
 * if music plays, nothing loads, no sheet is open and playback is requested. The three conditions
 * come from callbacks that are read on demand. setSheetOpen, inputsChanged, menuBegan, menuEnded
 * and stop change the state, and shownChanged reports each switch.
 */
#include "radio/RadioCardVisibility.h"

#include "platform/MainLoop.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <chrono>

namespace tess::testing {
namespace {

using namespace std::chrono_literals;

// The card's callbacks capture this and read the fields below, so a test changes a field and then
// calls inputsChanged.
class RadioCardVisibilityTest : public ::testing::Test {
protected:
    ManualMainLoop loop;
    bool playing = true;
    bool loading = false;
    bool requested = true;
    RadioCardVisibility card{loop,
                             {.isPlaying = [this] { return playing; },
                              .isLoading = [this] { return loading; },
                              .isPlaybackRequested = [this] { return requested; }}};
};

// Each case builds its own clock and object, so no wait carries over between cases. The card must
// still be up at 2999 ms and is decided at exactly 3000 ms.
TEST_F(RadioCardVisibilityTest, TheCardHidesThreeSecondsAfterARevealOnlyWhileIdleMusicPlays) {
    struct Case {
        const char* name;
        bool playing;
        bool loading;
        bool requested;
        bool sheet;
        int menus;
        bool shownAfterWait;
    };
    const std::vector<Case> cases = {
        {"playing, nothing open", true, false, true, false, 0, false},
        {"paused", false, false, false, false, 0, true},
        {"playback asked for, audio not started", false, false, true, false, 0, true},
        {"a song loads", true, true, true, false, 0, true},
        {"the sheet is open", true, false, true, true, 0, true},
    };
    for (const Case& c : cases) {
        ManualMainLoop clock;
        bool isPlaying = c.playing;
        RadioCardVisibility v(clock, {.isPlaying = [&] { return isPlaying; },
                                      .isLoading = [&] { return c.loading; },
                                      .isPlaybackRequested = [&] { return c.requested; }});
        v.setSheetOpen(c.sheet);
        v.reveal();
        clock.advance(2999ms);
        EXPECT_TRUE(v.isShown()) << c.name << ": not before three seconds";
        clock.advance(1ms);
        EXPECT_EQ(v.isShown(), c.shownAfterWait) << c.name;
        // A wait that found the card busy leaves it up until the next reveal, even once idle.
        isPlaying = true;
        clock.advance(10s);
        EXPECT_EQ(v.isShown(), c.shownAfterWait) << c.name << ": no second wait by itself";
    }
}

// The reveals come at 0 s and at 2 s, so the wait runs from 2 s: the card is still shown at 4 s
// and hidden at 5 s. The spy sees one false, then the next reveal shows the card at once and emits
// a second change.
TEST_F(RadioCardVisibilityTest, EveryRevealRestartsTheWait) {
    QSignalSpy shown(&card, &RadioCardVisibility::shownChanged);
    card.reveal();
    loop.advance(2s);
    card.reveal();
    loop.advance(2s);
    EXPECT_TRUE(card.isShown()) << "the first wait was cancelled";
    loop.advance(1s);
    EXPECT_FALSE(card.isShown());
    ASSERT_EQ(shown.count(), 1);
    EXPECT_FALSE(shown.at(0).at(0).toBool());
    card.reveal();
    EXPECT_TRUE(card.isShown());
    EXPECT_EQ(shown.count(), 2);
}

// The wait has already hidden the card. A cleared request forces it shown without controls, and a
// loading song keeps it shown with no new signal. Clearing both hides the card again at once,
// which gives two signals in all.
TEST_F(RadioCardVisibilityTest, PausedPlaybackOrALoadingSongForceTheCardWhateverTheWaitSaid) {
    card.reveal();
    loop.advance(3s);
    ASSERT_FALSE(card.isShown());
    QSignalSpy shown(&card, &RadioCardVisibility::shownChanged);
    requested = false;
    card.inputsChanged();
    EXPECT_TRUE(card.isShown());
    EXPECT_FALSE(card.controlsVisible());
    requested = true;
    loading = true;
    card.inputsChanged();
    EXPECT_TRUE(card.isShown());
    loading = false;
    card.inputsChanged();
    EXPECT_FALSE(card.isShown());
    EXPECT_EQ(shown.count(), 2);
}

// Menus are counted, so a submenu holds the card until both have ended, and no hide is pending
// while any menu is open.
TEST_F(RadioCardVisibilityTest, OpenMenusHoldTheCardAndTheLastOneClosingRevealsIt) {
    card.reveal();
    card.menuBegan();
    EXPECT_FALSE(card.isHidePending()) << "a menu cancels the pending hide";
    card.menuBegan();  // a submenu
    loop.advance(10s);
    EXPECT_TRUE(card.isShown());
    card.menuEnded();
    EXPECT_FALSE(card.isHidePending()) << "one menu is still open";
    loop.advance(10s);
    EXPECT_TRUE(card.isShown());
    card.menuEnded();
    EXPECT_TRUE(card.isHidePending()) << "the last menu closing starts a fresh wait";
    loop.advance(3s);
    EXPECT_FALSE(card.isShown());

    // A menu opened while the card is hidden leaves it hidden until it closes.
    card.menuBegan();
    EXPECT_FALSE(card.isShown());
    card.menuEnded();
    EXPECT_TRUE(card.isShown());
    // More ends than begins never count below zero.
    card.menuEnded();
    card.menuEnded();
    // The count stays at zero: two extra ends leave 0, and a single begin then gives 1.
    EXPECT_EQ(card.trackingMenus(), 0);
    card.menuBegan();
    EXPECT_EQ(card.trackingMenus(), 1);
}

// stop removes the pending hide from the loop, so no timer is left and the card stays shown.
TEST_F(RadioCardVisibilityTest, StoppingCancelsThePendingHide) {
    card.reveal();
    card.stop();
    loop.advance(10s);
    EXPECT_TRUE(card.isShown());
    EXPECT_EQ(loop.activeTimers(), 0u);
}

}  // namespace
}  // namespace tess::testing
