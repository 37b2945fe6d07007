#include "RadioViewHarness.h"

#include "controls/ElidedLabel.h"
#include "controls/StudioButton.h"
#include "controls/StudioTheme.h"
#include "controls/ValueSlider.h"
#include "platform/views/FocusedControlKeys.h"
#include "radio/RadioCardVisibility.h"
#include "radio/views/RadioLibraryView.h"
#include "radio/views/RadioPlayerCard.h"
#include "radio/views/RadioPlayerView.h"
#include "radio/views/RadioPresentationController.h"
#include "radio/views/RadioViewStrings.h"
#include "radio/views/RadioVisualizerRow.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <memory>

namespace tess::testing {
namespace {

namespace s = radio_view_strings;
using namespace std::chrono_literals;

class RadioPlayerViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        h.loadBare(catalogueOf({{"First", 200}, {"Second", 3725}, {"Third", 90}}));
        h.radio().setShuffle(false);
        h.audio().installedDuration = 3725;
    }
    RadioPlayerView& open(int width = 1440, int height = 900) {
        screen = std::make_unique<RadioPlayerView>(
            RadioPlayerView::Sources{.radio = h.radio(),
                                     .audio = audio,
                                     .presets = h.presets(),
                                     .loop = h.loop,
                                     .services = h.services,
                                     .pointerClock = [this] { return now; }},
            new QWidget);
        screen->resize(width, height);
        screen->show();
        h.settle();
        return *screen;
    }
    // Radio plays its first song.
    void play() {
        h.radio().start(0);
        audio.announcePlayState();
        h.deliverSong();
        audio.announcePlayState();
        ASSERT_TRUE(h.audio().playing);
    }
    // The screen's window takes the keys, as the window the user types into does.
    void activate() {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(screen.get(), 30'000));
        screen->activateWindow();
        QApplication::setActiveWindow(screen.get());
    }
    // A key pressed and released in the screen's window. Other test programs' windows on the
    // same display may take the activation meanwhile: it comes back first.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QApplication::setActiveWindow(screen.get());
        QTest::keyClick(screen->windowHandle(), key, modifiers);
    }
    RadioPlayerCard& card() { return *screen->card(); }
    static QWidget* done(const RadioLibraryView& sheet) {
        return sheet.findChild<QWidget*>(QStringLiteral("radioDone"));
    }
    QAbstractButton* button(const QString& name) {
        return named<QAbstractButton>(screen.get(), name);
    }

    // The window's play and pause on Space and the keyboard rule for focused controls, as the
    // application has them.
    void addWindowKeys() {
        focusedControlKeys_ = std::make_unique<FocusedControlKeys>();
        playPause_ = std::make_unique<QAction>();
        playPause_->setShortcut(Qt::Key_Space);
        screen->addAction(playPause_.get());
        QObject::connect(playPause_.get(), &QAction::triggered, [this] {
            h.radio().togglePlayback();
            audio.announcePlayState();
        });
    }

    RadioViewHarness h;
    FakeScreenAudio audio{h.audio()};
    double now = 100;
    std::unique_ptr<RadioPlayerView> screen;

private:
    std::unique_ptr<FocusedControlKeys> focusedControlKeys_;
    std::unique_ptr<QAction> playPause_;
};

TEST(RadioVisualizerRowLayout, OneRowWheneverItFitsElseTwo) {
    using W = RadioVisualizerRow::Widths;
    struct Case {
        W widths;
        int available;
        bool oneRow;
    };
    // label + current + controls + 8 + presentation + 16 per gap (4 with the current, 3 without).
    const std::vector<Case> cases = {
        {{80, 300, 380, 240}, 80 + 300 + 380 + 8 + 240 + 64, true},
        {{80, 300, 380, 240}, 80 + 300 + 380 + 8 + 240 + 63, false},
        {{80, 0, 380, 240}, 80 + 380 + 8 + 240 + 48, true},
        {{80, 0, 380, 240}, 80 + 380 + 8 + 240 + 47, false},
        {{80, 320, 380, 240}, 600, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RadioVisualizerRow::fitsOneRow(c.widths, c.available), c.oneRow) << c.available;
    }
}

TEST_F(RadioPlayerViewTest, TheCardUsesTwoRowsOnlyInANarrowWindow) {
    // Before any visualizer was planned the current-visualizer block is absent.
    ASSERT_TRUE(h.radio().sceneTitle().isEmpty());
    open(1600);
    EXPECT_FALSE(card()
                     .visualizerRow()
                     ->findChild<QWidget*>("radioCurrentVisualizer")
                     ->isVisibleTo(screen.get()));

    play();
    ASSERT_FALSE(h.radio().sceneTitle().isEmpty());
    struct Case {
        int width;
        bool oneRow;
    };
    for (const Case& c : {Case{1600, true}, Case{900, false}}) {
        open(c.width);
        RadioVisualizerRow* row = card().visualizerRow();
        EXPECT_EQ(row->isOneRow(), c.oneRow) << c.width;
        auto* controls = row->findChild<QWidget*>("radioVisualizerControls");
        auto* presentation = row->findChild<QWidget*>("radioPresentationControls");
        if (c.oneRow) {
            EXPECT_LT(controls->geometry().top(), presentation->geometry().bottom())
                << "all on one line";
            EXPECT_LT(presentation->geometry().top(), controls->geometry().bottom());
        } else {
            EXPECT_GE(controls->y(), presentation->geometry().bottom()) << "controls move below";
            EXPECT_EQ(controls->x(), 0);
        }
        EXPECT_EQ(presentation->geometry().right(), row->width() - 1)
            << "the presentation controls keep to the trailing edge";
        EXPECT_LE(screen->card()->geometry().bottom(), screen->height() - 20);
        EXPECT_EQ(screen->card()->x(), RadioPlayerView::kCardMargin);
    }
}

TEST_F(RadioPlayerViewTest, TheVisualizerTitleIsCutWithAnEllipsisToTheRoomItHas) {
    play();
    const QString scene = h.radio().sceneTitle();
    ASSERT_FALSE(scene.isEmpty());
    struct Case {
        int width;
        bool cut;
    };
    // Wide: one row with the whole title. Narrow: two rows, the title in what the label and the
    // presentation controls leave of the first.
    for (const Case& c : {Case{1600, false}, Case{900, false}, Case{500, true}}) {
        open(c.width);
        auto* title = card().findChild<ElidedLabel*>("radioSceneTitle");
        ASSERT_NE(title, nullptr);
        const QWidget* block = card().findChild<QWidget*>("radioCurrentVisualizer");
        EXPECT_EQ(title->isElided(), c.cut) << c.width;
        EXPECT_EQ(title->text().endsWith(QChar(0x2026)), c.cut) << c.width;
        EXPECT_LE(title->fontMetrics().horizontalAdvance(title->text()), title->width()) << c.width;
        EXPECT_LE(title->mapTo(block, QPoint(title->width(), 0)).x(), block->width()) << c.width;
        EXPECT_EQ(title->toolTip(), scene);
        EXPECT_EQ(title->accessibleName(), scene);
    }
}

TEST_F(RadioPlayerViewTest, TheCardReadsThePlaybackState) {
    open();
    // Nothing playing yet.
    EXPECT_EQ(card().songTitle()->text(), text(s::kRadio));
    EXPECT_EQ(card().secondLine()->text(), h.radio().status());
    EXPECT_FALSE(button(text(s::kFavoriteSong))->isVisibleTo(screen.get()));
    EXPECT_NE(button(text(s::kPlay)), nullptr);
    EXPECT_FALSE(card().positionSlider()->isEnabled());
    EXPECT_EQ(card().positionSlider()->value(), 0);

    // Preparing: the loading title and the status, the heart disabled.
    h.radio().start(1);
    EXPECT_EQ(card().songTitle()->text(), text(s::kPreparingNextSong));
    EXPECT_EQ(card().secondLine()->text(), h.radio().status());
    EXPECT_NE(button(text(s::kPause)), nullptr) << "playback is asked for";

    // Playing: title and genre; the heart saves the song.
    h.deliverSong();
    audio.announcePlayState();
    const RadioTrack second = *h.radio().currentTrack();
    EXPECT_EQ(card().songTitle()->text(), QString::fromStdString(second.title));
    EXPECT_EQ(card().secondLine()->text(), QString::fromStdString(second.genre));
    auto* heart = button(text(s::kFavoriteSong));
    ASSERT_NE(heart, nullptr);
    EXPECT_TRUE(heart->isEnabled());
    heart->click();
    EXPECT_TRUE(h.radio().isFavoriteSong(second));
    EXPECT_NE(button(text(s::kUnfavoriteSong)), nullptr);

    // Paused: the status comes back on the second line.
    h.radio().togglePlayback();
    audio.announcePlayState();
    EXPECT_EQ(card().secondLine()->text(), h.radio().status());
    EXPECT_NE(button(text(s::kPlay)), nullptr);
}

TEST_F(RadioPlayerViewTest, TimeAndPositionRefreshAtMostTenTimesASecond) {
    play();
    open();
    h.audio().moveTo(3725.0 / 2);
    audio.tick();
    EXPECT_EQ(card().timeReadout()->text(), "31:02 / 62:05") << "the first tick shows at once";
    EXPECT_EQ(card().positionSlider()->value(), 500);
    h.audio().moveTo(65.9);
    audio.tick();
    h.audio().moveTo(-3);
    audio.tick();
    EXPECT_EQ(card().timeReadout()->text(), "31:02 / 62:05") << "held for the interval";
    h.loop.advance(100ms);
    EXPECT_EQ(card().timeReadout()->text(), "0:00 / 62:05") << "then the latest";

    // Moving the slider seeks.
    card().positionSlider()->setValue(250);
    EXPECT_NEAR(h.audio().progressValue, 0.25, 1e-9);
    // The volume slider is bound to Radio's volume.
    card().volumeSlider()->setValue(300);
    EXPECT_FLOAT_EQ(h.radio().volume(), 0.3f);
    // and follows it when it changes elsewhere.
    h.radio().setVolume(0.6f);
    EXPECT_EQ(card().volumeSlider()->value(), 600);
}

TEST_F(RadioPlayerViewTest, TheSlidersStepLikeTheSoundtrackPanelsAndAHeldThumbStaysPut) {
    play();
    open();
    h.audio().moveTo(3725.0 / 2);
    audio.tick();
    ValueSlider* position = card().positionSlider();
    ValueSlider* volume = card().volumeSlider();
    ASSERT_EQ(position->value(), 500);
    // The soundtrack panel's position slider, for the steps the card's must match.
    ValueSlider panel(0, 1);

    // The volume moves a thousandth an arrow step and a hundredth a page; the position moves as
    // the soundtrack panel's does. A wheel notch moves a few steps. The volume stored is the
    // thumb's thousandth and the position seeks to it.
    QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    struct Case {
        const char* what;
        std::function<void(QWidget*)> act;
        int volumeMoved;
        int positionMoved;
    };
    const int notch = std::min(QApplication::wheelScrollLines(), 10);
    const int arrow = panel.singleStep();
    const int page = panel.pageStep();
    const std::vector<Case> cases = {
        {"right arrow", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Right); }, 1, arrow},
        {"left arrow", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Left); }, -1, -arrow},
        {"page up", [](QWidget* w) { QTest::keyClick(w, Qt::Key_PageUp); }, 10, page},
        {"page down", [](QWidget* w) { QTest::keyClick(w, Qt::Key_PageDown); }, -10, -page},
        {"wheel", [&](QWidget* w) { QApplication::sendEvent(w, &wheel); }, notch, notch * arrow},
    };
    for (const Case& c : cases) {
        h.radio().setVolume(0.5f);
        ASSERT_EQ(volume->value(), 500) << c.what;
        c.act(volume);
        EXPECT_EQ(volume->value() - 500, c.volumeMoved) << c.what;
        EXPECT_EQ(h.radio().volume(), static_cast<float>(volume->value()) / 1000) << c.what;

        h.audio().seek(0.5);
        card().refreshPosition();
        c.act(position);
        EXPECT_EQ(position->value() - 500, c.positionMoved) << c.what;
        EXPECT_DOUBLE_EQ(h.audio().progressValue, position->value() / 1000.0) << c.what;
    }

    // A drag seeks as it goes, and the playing song does not pull the held thumb back.
    position->setSliderDown(true);
    position->setSliderPosition(700);
    EXPECT_DOUBLE_EQ(h.audio().progressValue, 0.7);
    h.loop.advance(1s);
    h.audio().moveTo(100);
    audio.tick();
    EXPECT_EQ(position->value(), 700);
    position->setSliderDown(false);
    h.loop.advance(1s);
    audio.tick();
    EXPECT_EQ(position->value(), static_cast<int>(std::lround(100.0 / 3725 * 1000)));
}

// Where a slider's thumb is drawn, in its own coordinates.
QRect thumbOf(const QSlider& slider) {
    QStyleOptionSlider option;
    option.initFrom(&slider);
    option.subControls = QStyle::SC_All;
    option.orientation = slider.orientation();
    option.maximum = slider.maximum();
    option.minimum = slider.minimum();
    option.tickPosition = slider.tickPosition();
    option.tickInterval = slider.tickInterval();
    option.upsideDown = false;
    option.direction = slider.layoutDirection();
    option.sliderPosition = slider.sliderPosition();
    option.sliderValue = slider.value();
    option.singleStep = slider.singleStep();
    option.pageStep = slider.pageStep();
    return slider.style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle,
                                          &slider);
}

TEST_F(RadioPlayerViewTest,
       DraggingThePositionThumbSeeksAndAClickOnTheGrooveSeeksThereLikeThePanels) {
    play();
    open(1280, 800);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(screen.get(), 30'000));
    QWindow* window = screen->windowHandle();
    ValueSlider* position = card().positionSlider();
    h.audio().moveTo(3725.0 * 0.2);
    audio.tick();
    ASSERT_EQ(position->value(), 200);
    ASSERT_TRUE(position->isEnabled());

    // Press the thumb and drag it through the window, as a pointer does: every move seeks there,
    // and the song playing on does not pull the thumb back while it is held.
    const auto inWindow = [&](QPoint point) { return position->mapTo(screen.get(), point); };
    const QPoint grabbed = thumbOf(*position).center();
    QTest::mousePress(window, Qt::LeftButton, {}, inWindow(grabbed));
    ASSERT_TRUE(position->isSliderDown()) << "the press landed on the thumb";
    const int distance = position->width() / 2;
    double sought = 0;
    for (int step = 1; step <= 10; ++step) {
        QTest::mouseMove(window, inWindow(grabbed + QPoint(distance * step / 10, 0)));
        const int shown = position->value();
        sought = h.audio().progressValue;
        EXPECT_NEAR(sought, shown / 1000.0, 1e-9) << step;
        // The song plays on a little from where it was put.
        h.audio().moveTo(h.audio().seconds + 0.5);
        audio.tick();
        h.loop.advance(100ms);
        EXPECT_EQ(position->value(), shown) << step;
    }
    const int dragged = position->value();
    EXPECT_GT(dragged, 600);
    EXPECT_TRUE(h.audio().playing) << "the song plays on from where the thumb was taken";
    QTest::mouseRelease(window, Qt::LeftButton, {}, inWindow(grabbed + QPoint(distance, 0)));
    EXPECT_FALSE(position->isSliderDown());
    EXPECT_NEAR(sought, dragged / 1000.0, 1e-9)
        << "the last move sought where the thumb was let go";
    h.loop.advance(1s);
    audio.tick();
    EXPECT_EQ(position->value(), std::lround(h.audio().progressValue * 1000))
        << "after the drag the thumb follows the song again";

    // A click on the groove to the right of the thumb puts the song there, as a click on the
    // soundtrack panel's slider puts its thumb there.
    ValueSlider panel(0, 1);
    panel.resize(position->size());
    h.audio().seek(0.2);
    card().refreshPosition();
    panel.showValue(0.2);
    const QPoint groove(position->width() * 3 / 4, position->height() / 2);
    QTest::mouseClick(window, Qt::LeftButton, {}, inWindow(groove));
    QTest::mouseClick(&panel, Qt::LeftButton, {}, groove);
    EXPECT_NEAR(panel.currentValue(), 0.75, 0.03) << "the click puts the panel's thumb there";
    EXPECT_EQ(position->value(), panel.value());
    EXPECT_NEAR(h.audio().progressValue, panel.currentValue(), 1e-9);
}

TEST_F(RadioPlayerViewTest, TheTimeReadoutShowsNoTimeWhileNoRadioSongIsLoaded) {
    // The user's own soundtrack is installed and has played for a while.
    h.audio().url = "/music/mine.mp3";
    h.audio().songDuration = 144;
    h.audio().moveTo(9);
    open();
    audio.tick();
    EXPECT_EQ(card().timeReadout()->text(), QString()) << "before Radio plays";

    // The first song is being prepared: the user's soundtrack is still installed.
    h.radio().start(0);
    ASSERT_TRUE(h.radio().isLoading());
    audio.tick();
    h.loop.advance(1s);
    EXPECT_EQ(card().timeReadout()->text(), QString()) << "while the first song is prepared";

    h.deliverSong();
    audio.announcePlayState();
    h.audio().moveTo(65.9);
    audio.tick();
    h.loop.advance(1s);
    EXPECT_EQ(card().timeReadout()->text(), "1:05 / 62:05");

    // The next song is being prepared: the song before is still installed, paused.
    h.radio().next();
    ASSERT_TRUE(h.radio().isLoading());
    EXPECT_EQ(card().timeReadout()->text(), QString()) << "at once when preparation starts";
    audio.tick();
    h.loop.advance(1s);
    EXPECT_EQ(card().timeReadout()->text(), QString()) << "while the next song is prepared";
    h.deliverSong();
    audio.tick();
    h.loop.advance(1s);
    EXPECT_EQ(card().timeReadout()->text(), "0:00 / 62:05");

    // Back in the editor nothing of Radio's is shown either.
    h.radio().leave();
    audio.tick();
    h.loop.advance(1s);
    EXPECT_EQ(card().timeReadout()->text(), QString());
}

TEST_F(RadioPlayerViewTest, TheCardHidesWhilePlayingAndComesBackOnActivity) {
    open();
    h.loop.advance(5s);
    EXPECT_TRUE(screen->isCardShown()) << "paused: the card stays";

    play();
    h.loop.advance(2900ms);
    EXPECT_TRUE(screen->isCardShown());
    h.loop.advance(100ms);
    EXPECT_FALSE(screen->isCardShown()) << "three seconds after playback started";

    // Pointer activity in the window reveals; a move 0.05 s later does not restart the wait.
    QWindow* window = screen->windowHandle();
    ASSERT_NE(window, nullptr);
    QTest::mouseMove(window, QPoint(50, 50));
    EXPECT_TRUE(screen->isCardShown());
    h.loop.advance(2s);
    now += 0.05;
    QTest::mouseMove(window, QPoint(60, 60));
    h.loop.advance(1s);
    EXPECT_FALSE(screen->isCardShown()) << "the second move came too soon to count";
    now += 0.1;
    QTest::mouseMove(window, QPoint(70, 70));
    EXPECT_TRUE(screen->isCardShown());

    // Activity in another window does not count.
    h.loop.advance(3s);
    ASSERT_FALSE(screen->isCardShown());
    QWidget other;
    other.resize(100, 100);
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other, 30'000));
    now += 1;
    QTest::mouseMove(other.windowHandle(), QPoint(10, 10));
    EXPECT_FALSE(screen->isCardShown());
}

// Any key shows the card as pointer movement does, so Tab walks among controls on screen; once
// the card has faded the focus is off it, and a key cannot press a control nobody sees.
TEST_F(RadioPlayerViewTest, AKeyShowsTheCardAndTheFocusNeverStaysOnTheFadedCard) {
    open();
    activate();
    play();
    for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Tab, Qt::Key_A, Qt::Key_Shift}) {
        SCOPED_TRACE(key);
        h.loop.advance(3s);
        ASSERT_FALSE(screen->isCardShown());
        EXPECT_FALSE(card().isAncestorOf(screen->focusWidget())) << "the focus left the card";
        press(key);
        EXPECT_TRUE(screen->isCardShown()) << "the key showed the card";
        if (key == Qt::Key_Tab) {
            QWidget* focused = screen->focusWidget();
            ASSERT_TRUE(card().isAncestorOf(focused)) << "Tab went into the card";
            EXPECT_TRUE(focused->isVisibleTo(screen.get()));
        }
        h.loop.advance(2900ms);
        EXPECT_TRUE(screen->isCardShown()) << "the key started a fresh wait";
    }
    EXPECT_TRUE(h.audio().playing) << "no key pressed a control";
}

// A keyboard user who stops to read keeps the place: the card fades with the focus on one of its
// controls, and whichever key brings it back finds the focus on that control again, not on the
// card's first one. Space still plays and pauses rather than pressing the control nobody saw.
TEST_F(RadioPlayerViewTest, TheKeyThatBringsTheCardBackFindsTheFocusWhereItWas) {
    open();
    activate();
    play();
    QWidget* first = nullptr;
    for (int tabs = 0; tabs < 3; ++tabs) {
        press(Qt::Key_Tab);
        first = first != nullptr ? first : screen->focusWidget();
    }
    QWidget* place = screen->focusWidget();
    ASSERT_TRUE(card().isAncestorOf(place));
    ASSERT_NE(place, first) << "the place is not the card's first control";

    for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Shift, Qt::Key_A, Qt::Key_Backtab}) {
        SCOPED_TRACE(key);
        h.loop.advance(3s);
        ASSERT_FALSE(screen->isCardShown());
        ASSERT_FALSE(card().isAncestorOf(screen->focusWidget())) << "the focus left the faded card";
        press(key);
        QApplication::processEvents();
        EXPECT_TRUE(screen->isCardShown());
        EXPECT_EQ(screen->focusWidget(), place) << "the focus is back where it was";
    }

    // Space on the faded card pauses the radio as it does on the screen, and the place stays.
    h.loop.advance(3s);
    ASSERT_FALSE(screen->isCardShown());
    addWindowKeys();
    press(Qt::Key_Space);
    QApplication::processEvents();
    EXPECT_FALSE(h.audio().playing) << "Space paused the radio";
    EXPECT_EQ(screen->focusWidget(), place);

    // A pointer that brings the card back leaves the keyboard where it is, off the card.
    h.radio().togglePlayback();
    audio.announcePlayState();
    ASSERT_TRUE(h.audio().playing);
    h.loop.advance(3s);
    ASSERT_FALSE(screen->isCardShown());
    now += 1;
    // Two points: a move to where the pointer already is makes no event.
    QTest::mouseMove(screen->windowHandle(), QPoint(40, 40));
    QTest::mouseMove(screen->windowHandle(), QPoint(44, 44));
    QApplication::processEvents();
    EXPECT_TRUE(screen->isCardShown());
    EXPECT_FALSE(card().isAncestorOf(screen->focusWidget()));
}

// Escape leaves Radio in a window as "Back to editor" does, once nothing else takes it: an open
// sheet or menu closes first, in full screen as well, and full screen is left first.
TEST_F(RadioPlayerViewTest, EscapeInAWindowLeavesRadioOnceNothingElseTakesIt) {
    open(1200, 800);
    activate();
    play();
    button(text(s::kLibrary))->click();
    ASSERT_NE(screen->librarySheet(), nullptr);
    press(Qt::Key_Escape);
    EXPECT_FALSE(screen->showLibrary()) << "the sheet closed";
    EXPECT_TRUE(h.radio().isActive());

    QMenu* bars = card().barsPicker()->menu();
    bars->popup(card().barsPicker()->mapToGlobal(QPoint(0, 0)));
    ASSERT_TRUE(QTest::qWaitFor([bars] { return bars->isVisible(); }, 30'000));
    press(Qt::Key_Escape);
    EXPECT_FALSE(bars->isVisible()) << "the menu closed";
    EXPECT_TRUE(h.radio().isActive());

    press(Qt::Key_Escape, Qt::ShiftModifier);
    EXPECT_TRUE(h.radio().isActive()) << "a modified Escape is not this screen's";

    button(text(s::kPresent))->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->presentation().isFullScreen(); }, 30'000));
    button(text(s::kLibrary))->click();
    ASSERT_NE(screen->librarySheet(), nullptr);
    press(Qt::Key_Escape);
    EXPECT_FALSE(screen->showLibrary()) << "in full screen too the sheet closes first";
    QApplication::processEvents();
    EXPECT_TRUE(screen->presentation().isFullScreen());
    press(Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !screen->presentation().isFullScreen(); }, 30'000));
    EXPECT_TRUE(h.radio().isActive()) << "full screen went first";

    press(Qt::Key_Escape);
    EXPECT_FALSE(h.radio().isActive());
}

// The radio sheet opens with the focus on its "Done", drawn as the sheet's default: Return and
// Space close the sheet and leave Radio playing; Tab comes round to "Done" again.
TEST_F(RadioPlayerViewTest, TheRadioSheetOpensWithTheFocusOnDoneWhichTheKeysPress) {
    open(1200, 800);
    activate();
    play();
    addWindowKeys();
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Space}) {
        SCOPED_TRACE(key);
        button(text(s::kLibrary))->click();
        RadioLibraryView* sheet = screen->librarySheet();
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(screen->focusWidget(), done(*sheet));
        press(key);
        EXPECT_FALSE(screen->showLibrary()) << "the key pressed Done";
        EXPECT_TRUE(h.audio().playing) << "the radio behind the sheet took the key";
        QApplication::processEvents();
    }

    button(text(s::kLibrary))->click();
    RadioLibraryView* sheet = screen->librarySheet();
    ASSERT_NE(sheet, nullptr);
    QWidget* overlay = sheet->parentWidget()->parentWidget();
    int tabs = 0;
    do {
        press(Qt::Key_Tab);
        ++tabs;
        ASSERT_TRUE(overlay->isAncestorOf(screen->focusWidget())) << "Tab left the sheet";
    } while (screen->focusWidget() != done(*sheet) && tabs < 50);
    EXPECT_EQ(screen->focusWidget(), done(*sheet)) << "Tab came round to Done";
    press(Qt::Key_Return);
    EXPECT_FALSE(screen->showLibrary());
}

// A music source chosen from its menu with the keys leaves the keyboard in the radio sheet, on the
// menu's button or on "Done", while the new source loads and once it plays; never on nothing,
// where Space would pause the radio behind the sheet.
TEST_F(RadioPlayerViewTest, ChoosingAMusicSourceLeavesTheKeyboardInTheSheet) {
    // The folder panel is a window of its own, which has the keyboard while it is up.
    h.services.chooseFolder = [this](QWidget*, const RadioViewServices::FolderRequest&) {
        QWidget panel;
        panel.resize(300, 200);
        panel.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&panel, 30'000));
        QApplication::setActiveWindow(&panel);
        panel.setFocus();
        QApplication::processEvents();
        panel.hide();
        QApplication::setActiveWindow(screen.get());
        return std::optional<std::filesystem::path>("/music/album");
    };
    open(1200, 800);
    activate();
    play();
    addWindowKeys();
    button(text(s::kLibrary))->click();
    RadioLibraryView* sheet = screen->librarySheet();
    ASSERT_NE(sheet, nullptr);
    auto* picker = named<StudioButton>(sheet, text(s::kMusicSourceAccessible));
    ASSERT_NE(picker, nullptr);
    const auto keyboardInSheet = [&](const char* when) {
        QWidget* focused = screen->focusWidget();
        EXPECT_TRUE(focused == picker || focused == done(*sheet))
            << when << ": the keyboard is on "
            << (focused == nullptr ? "nothing" : focused->metaObject()->className());
        EXPECT_TRUE(focused != nullptr && focused->isVisible() && focused->isEnabled()) << when;
    };

    for (const char* entry :
         {s::kChooseMusicFolder, s::kAllMusic, s::kFavoriteSongs, s::kMyMusicFolder}) {
        SCOPED_TRACE(entry);
        for (int tabs = 0; screen->focusWidget() != picker && tabs < 50; ++tabs) {
            press(Qt::Key_Tab);
        }
        ASSERT_EQ(screen->focusWidget(), picker);
        // The menu runs a loop of its own: the keys that choose from it come once it shows.
        bool chosen = false;
        QTimer::singleShot(0, [&] {
            QMenu* menu = picker->menu();
            if (!QTest::qWaitFor([menu] { return menu->isVisible(); }, 30'000)) {
                return;
            }
            for (int downs = 0; downs < 20 && !chosen; ++downs) {
                QTest::keyClick(menu->windowHandle(), Qt::Key_Down);
                chosen =
                    menu->activeAction() != nullptr && menu->activeAction()->text() == text(entry);
            }
            QTest::keyClick(menu->windowHandle(), chosen ? Qt::Key_Return : Qt::Key_Escape);
        });
        press(Qt::Key_Return);
        ASSERT_TRUE(chosen);
        h.settle();
        keyboardInSheet("chosen");
        // What stands behind the sheet takes the keyboard, as the Radio screen does when it
        // comes in place of the editor; the sheet keeps it on its controls.
        screen->setFocus(Qt::OtherFocusReason);
        keyboardInSheet("taken from behind while the source loads");

        // The folder's copy and the new source's catalogue come.
        for (int answers = 0;
             answers < 10 && (!h.library.imports.empty() || !h.library.catalogues.empty());
             ++answers) {
            if (!h.library.imports.empty()) {
                FakeSongSource::answer(
                    h.library.imports, 0,
                    RadioResult<PersonalImport>(PersonalImport{
                        QUrl::fromLocalFile(QStringLiteral(
                            "/personal/22222222-2222-4222-8222-222222222222/catalog.json")),
                        0}));
            } else {
                FakeSongSource::answer(h.library.catalogues, 0,
                                       RadioResult<RadioCatalog>(makeCatalogue(2, "Album")));
            }
            h.settle();
        }
        h.library.completes.clear();
        keyboardInSheet("loaded");
        screen->setFocus(Qt::OtherFocusReason);
        keyboardInSheet("taken from behind once the source plays");
    }
    ASSERT_TRUE(h.radio().isPersonalMusic());

    // Space presses the control that has the keyboard (the menu it opens is closed again), and
    // the radio behind the sheet plays on.
    const bool playing = h.audio().playing;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (QWidget* menu = QApplication::activePopupWidget()) {
            QTest::keyClick(menu->windowHandle(), Qt::Key_Escape);
        }
    });
    closer.start(10);
    press(Qt::Key_Space);
    closer.stop();
    EXPECT_EQ(h.audio().playing, playing) << "the radio behind the sheet took no key";
}

TEST_F(RadioPlayerViewTest, OpenMenusAndTheSheetHoldTheCard) {
    open();
    play();
    // A menu (here the bars picker's) keeps the card while it is open.
    QMenu* bars = card().barsPicker()->menu();
    bars->popup(QPoint(10, 10));
    h.loop.advance(10s);
    EXPECT_TRUE(screen->isCardShown());
    bars->hide();
    h.loop.advance(2900ms);
    EXPECT_TRUE(screen->isCardShown()) << "closing the menu started a fresh wait";
    h.loop.advance(100ms);
    EXPECT_FALSE(screen->isCardShown());

    // The Library button opens the radio sheet, which holds the card until it closes.
    button(text(s::kLibrary))->click();
    ASSERT_TRUE(screen->showLibrary());
    ASSERT_NE(screen->librarySheet(), nullptr);
    EXPECT_TRUE(screen->isCardShown());
    h.loop.advance(10s);
    EXPECT_TRUE(screen->isCardShown());
    named<QAbstractButton>(screen->librarySheet(), text(s::kDone))->click();
    EXPECT_FALSE(screen->showLibrary());
    h.loop.advance(3s);
    EXPECT_FALSE(screen->isCardShown());
}

TEST_F(RadioPlayerViewTest, CardActionsReachTheControllers) {
    play();
    open();
    // Bars per visualizer: one entry per choice, bound to the controller.
    QMenu* bars = card().barsPicker()->menu();
    QStringList entries;
    for (QAction* action : bars->actions()) {
        entries << action->text();
    }
    EXPECT_EQ(entries, (QStringList{"1 bar", "2 bars", "4 bars", "8 bars", "16 bars"}));
    bars->actions()[3]->trigger();
    EXPECT_EQ(h.radio().barsPerVisualizer(), 8);
    EXPECT_EQ(card().barsPicker()->text(), "8 bars");

    // The favorite-visualizer heart keeps the visualizer on screen.
    const int scene = h.radio().visualizer().scene();
    const bool wasFavorite = h.presets().isFavorite(scene);
    auto* heart = button(text(wasFavorite ? s::kUnfavoriteVisualizer : s::kFavoriteVisualizer));
    ASSERT_NE(heart, nullptr);
    heart->click();
    EXPECT_EQ(h.presets().isFavorite(scene), !wasFavorite);

    // Skip and Back to editor.
    button(text(s::kSkip))->click();
    EXPECT_TRUE(h.radio().isLoading());
    button(text(s::kBackToEditor))->click();
    EXPECT_FALSE(h.radio().isActive());
}

TEST_F(RadioPlayerViewTest, PresentTakesTheWindowFullScreenAndGoingAwayBringsItBack) {
    open(1200, 800);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(screen.get(), 30'000));
    button(text(s::kPresent))->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->presentation().isFullScreen(); }, 30'000));
    EXPECT_NE(button(text(s::kExitFullScreen)), nullptr);
    screen->hide();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !screen->isFullScreen(); }, 30'000))
        << "it was windowed when the screen first saw it";
}

// Saves `image` under $TESS_SCREENSHOT_DIR when it is set, for review by eye.
void keep(const QImage& image, const char* name) {
    const QByteArray folder = qgetenv("TESS_SCREENSHOT_DIR");
    if (!folder.isEmpty()) {
        image.save(QString::fromUtf8(folder) + QStringLiteral("/") + QString::fromUtf8(name));
    }
}

// The share of pixels in `area` that differ from `background`.
double drawnShare(const QImage& image, const QRect& area, QColor background) {
    int drawn = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            drawn += image.pixelColor(x, y) != background ? 1 : 0;
        }
    }
    return double(drawn) / (area.width() * area.height());
}

TEST_F(RadioPlayerViewTest, TheCardAndTheSheetDrawOverTheirBackgrounds) {
    play();
    open(1280, 800);
    const QImage screenImage = screen->grab().toImage();
    keep(screenImage, "radio-screen.png");
    const QRect cardArea = screen->card()->geometry();
    EXPECT_GT(drawnShare(screenImage, cardArea, Qt::black), 0.9) << "the translucent card";
    EXPECT_EQ(drawnShare(screenImage, QRect(0, 0, 1280, cardArea.top() - 1), Qt::black), 0.0)
        << "above the card only the visualizer";

    RadioLibraryView sheet(h.radio(), h.presets(), h.services, [] {});
    // The application's dark appearance, as the sheet shows in the window.
    sheet.setPalette(StudioTheme::palette());
    sheet.setAutoFillBackground(true);
    sheet.show();
    h.settle();
    const QImage sheetImage = sheet.grab().toImage();
    keep(sheetImage, "radio-sheet.png");
    EXPECT_EQ(sheetImage.size(), RadioLibraryView::kSize);
    const QColor background = sheetImage.pixelColor(2, 2);
    EXPECT_GT(drawnShare(sheetImage, sheetImage.rect(), background), 0.01) << "texts and rows";
}

}  // namespace
}  // namespace tess::testing
