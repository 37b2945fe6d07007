/*
 * These tests build a real StudioPresentationView over a StudioHarness, a store of twelve
 * ten-second sections with the third one selected, and a table of scene names. Controls are found
 * by object name. The tests check the caption, match-aspect letterboxing and how that choice
 * carries to the next view, the play, restart and exit buttons, and how keys show the auto-hiding
 * control bar and move focus onto it. Music plays on a hand-advanced ManualMainLoop, so the bar
 * hides only when a test advances time.
 */
#include "audio/AudioController.h"
#include "audio/ManualAudioOutput.h"
#include "platform/MainLoop.h"
#include "studio/PresentationControls.h"
#include "studio/views/StudioPresentationView.h"

#include "StudioFixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

namespace tess {
namespace {

using Mode = StudioPresentationController::Mode;
using namespace std::chrono_literals;

// The fixture root comes from TESS_TEST_FIXTURES when that is set, and otherwise from the relative
// tests/fixtures.
std::filesystem::path song() {
    const char* root = std::getenv("TESS_TEST_FIXTURES");
    return std::filesystem::path(root != nullptr ? root : "tests/fixtures") / "audio" /
           "sine-44k-stereo.mp3";
}

class PresentationViewTest : public ::testing::Test {
protected:
    PresentationViewTest()
        : audio_(loop_, std::make_unique<ManualAudioOutput>()), studio_(harness_.makeStore()) {
        // The twelve sections run from 0 to 120 s in 10 s steps. Selecting index 2 is shown to
        // users as "Section 3 of 12".
        std::vector<StudioSegment> segments;
        for (int i = 0; i < 12; ++i) {
            segments.push_back({.start = i * 10.0, .end = (i + 1) * 10.0, .scene = 0});
        }
        studio_->setSegments(segments);
        studio_->setSelectedSegment(2);
        // The names table has one entry per scene index up to the render's current scene, so that
        // scene has a name. Its own name is "Aurora" and every earlier index is "Other".
        names_.assign(static_cast<std::size_t>(harness_.render().scene()) + 1, "Other");
        names_.back() = "Aurora";
    }

    std::unique_ptr<StudioPresentationView> makeView(Mode mode, SocialAspect aspect) {
        const StudioPresentationView::Sources sources{.render = harness_.render(),
                                                      .audio = audio_,
                                                      .studio = *studio_,
                                                      .settings = harness_.settings(),
                                                      .loop = loop_,
                                                      .sceneNames = names_};
        auto view = std::make_unique<StudioPresentationView>(sources, mode, aspect, new QWidget);
        // 256 by 144 is exactly 16:9, so a wide canvas fills it.
        view->resize(256, 144);
        return view;
    }

    static QString caption(const StudioPresentationView& view) {
        return view.findChild<QLabel*>(QStringLiteral("presentationCaption"))->text();
    }

    // harness_ is declared before studio_, whose initializer calls harness_.makeStore(). loop_ is
    // likewise declared before audio_, which is built on it.
    testing::StudioHarness harness_;
    ManualMainLoop loop_;
    AudioController audio_;
    std::unique_ptr<StudioStore> studio_;
    std::vector<std::string> names_;
};

TEST_F(PresentationViewTest, CaptionSaysWhereThePresentationStands) {
    const auto studio = makeView(Mode::studio, SocialAspect::wide);
    // The caption tracks the selected section as it changes, without the view being rebuilt.
    EXPECT_EQ(caption(*studio), QStringLiteral("Studio \u00B7 Section 3 of 12 \u00B7 Esc to exit"));
    studio_->setSelectedSegment(11);
    EXPECT_EQ(caption(*studio),
              QStringLiteral("Studio \u00B7 Section 12 of 12 \u00B7 Esc to exit"));

    const auto visualizer = makeView(Mode::visualizer, SocialAspect::wide);
    EXPECT_EQ(caption(*visualizer), QStringLiteral("Visualizer \u00B7 Esc to exit"));
    EXPECT_EQ(visualizer->findChild<QLabel*>(QStringLiteral("presentationSceneName"))->text(),
              QStringLiteral("Aurora"));
}

TEST_F(PresentationViewTest, MatchAspectLetterboxesAndIsRemembered) {
    const auto view = makeView(Mode::visualizer, SocialAspect::phone);
    view->show();
    // Before matching, the canvas fills the whole view whatever the shape.
    EXPECT_EQ(view->canvas()->geometry(), QRect(0, 0, 256, 144));

    auto* match = view->findChild<QCheckBox*>(QStringLiteral("matchAspectRatio"));
    ASSERT_NE(match, nullptr);
    EXPECT_TRUE(match->toolTip().contains(QStringLiteral("9:16 \u00B7 Phone aspect ratio")));
    match->click();
    // A 9:16 canvas in 256 by 144 is 144 × 9/16 = 81 wide. It is centred at (256 − 81) / 2 = 87.5,
    // which lands at x 87.
    EXPECT_EQ(view->canvas()->geometry(), QRect(87, 0, 81, 144));

    // The choice holds for the next presentation.
    const auto next = makeView(Mode::visualizer, SocialAspect::wide);
    next->resize(256, 256);
    next->show();
    EXPECT_TRUE(next->matchAspectRatio());
    // A wide canvas in 256 by 256 is 144 high, centred at (256 − 144) / 2 = 56. This shows the
    // choice carried to a view made later from the same sources.
    EXPECT_EQ(next->canvas()->geometry(), QRect(0, 56, 256, 144));
}

TEST_F(PresentationViewTest, ButtonsDriveTheMusicAndExit) {
    ASSERT_TRUE(audio_.load(song(), std::nullopt));
    if (audio_.isPlaying()) {
        audio_.pause();
    }
    const auto view = makeView(Mode::studio, SocialAspect::wide);
    auto* playPause = view->findChild<QAbstractButton*>(QStringLiteral("presentationPlayPause"));
    // The accessible name follows the play state, naming the action the button would take.
    EXPECT_EQ(playPause->accessibleName(), QStringLiteral("Play presentation"));
    playPause->click();
    EXPECT_TRUE(audio_.isPlaying());
    EXPECT_EQ(playPause->accessibleName(), QStringLiteral("Pause presentation"));

    audio_.seek(0.5);
    audio_.pause();
    // Restart plays from the start, even from a paused mid-song position.
    view->findChild<QAbstractButton*>(QStringLiteral("presentationRestart"))->click();
    EXPECT_TRUE(audio_.isPlaying());
    EXPECT_NEAR(audio_.playbackSeconds, 0.0, 0.05);

    QSignalSpy exits(view.get(), &StudioPresentationView::exitRequested);
    view->findChild<QAbstractButton*>(QStringLiteral("presentationExit"))->click();
    EXPECT_EQ(exits.count(), 1);
}

// Any key shows the control bar as pointer movement does, so Tab walks among controls on screen;
// once the bar has faded the focus is off it, and a key cannot press a control nobody sees.
TEST_F(PresentationViewTest, AKeyShowsTheBarAndTheFocusNeverStaysOnTheFadedBar) {
    ASSERT_TRUE(audio_.load(song(), std::nullopt));
    if (!audio_.isPlaying()) {
        audio_.playPause();
    }
    const auto view = makeView(Mode::visualizer, SocialAspect::wide);
    view->resize(1080, 600);
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get(), 30'000));
    view->activateWindow();
    QWidget* bar = view->controlBar();
    for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Tab, Qt::Key_A}) {
        SCOPED_TRACE(key);
        // Advancing three seconds lets the bar's hide delay run out while music plays, so each
        // round starts with the bar faded.
        loop_.advance(3s);
        ASSERT_FALSE(view->controls().isShown());
        // Once the bar has faded, focus must be off it, so a key press cannot reach a hidden
        // control.
        EXPECT_FALSE(bar->isAncestorOf(view->focusWidget())) << "the focus left the bar";
        // Other test programs' windows on the same display may take the activation meanwhile.
        QApplication::setActiveWindow(view.get());
        QTest::keyClick(view->windowHandle(), key);
        EXPECT_TRUE(view->controls().isShown()) << "the key showed the bar";
        if (key == Qt::Key_Tab) {
            QWidget* focused = view->focusWidget();
            // Tab shows the bar and moves focus into it, onto a control that is visible on screen.
            ASSERT_TRUE(bar->isAncestorOf(focused)) << "Tab went into the bar";
            EXPECT_TRUE(focused->isVisibleTo(view.get()));
        }
    }
    // Neither Tab nor the letter key pressed the play/pause control.
    EXPECT_TRUE(audio_.isPlaying()) << "no key pressed a control";
}

}  // namespace
}  // namespace tess
