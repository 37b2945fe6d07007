/*
 * Tests that OnboardingHost swaps the main window's central widget between an onboarding widget
 * and a content widget as the presentation is finished or requested, or as its stored completion
 * changes. start() builds the presentation over an in-memory store, then the window, then the
 * host. The host's makers count each widget they make and name it, so shown() and the counters
 * tell which widget is current and whether it was made afresh. Tests set the store and the content
 * flags before start(), then act and call settle() so that replaced widgets are really deleted
 * before QPointers are checked.
 */
#include "app/AppCommands.h"
#include "app/AppLifecycle.h"
#include "app/views/MainWindow.h"
#include "app/views/OnboardingHost.h"
#include "audio/AudioController.h"
#include "onboarding/TessaluvineOnboardingPresentation.h"
#include "platform/SettingsStore.h"
#include "renderer/views/VisualizerView.h"
#include "visuals/RenderState.h"

#include "ShellHarness.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>

#include <memory>

namespace tess {
namespace {

// Like the Radio screen: takes its window out of full screen as it goes.
class FullScreenScreen : public QWidget {
protected:
    // Clears only the full-screen bit and keeps the other state bits, so hiding this screen, as
    // happens when the content is replaced, drops the window out of full screen.
    void hideEvent(QHideEvent* event) override {
        window()->setWindowState(window()->windowState() & ~Qt::WindowFullScreen);
        QWidget::hideEvent(event);
    }
};

// The main window switching between the onboarding and its content, with plain widgets made by
// counting makers.
class OnboardingHostTest : public ::testing::Test, protected testing::ShellHarness {
protected:
    // The commands take the harness controllers, and the lifecycle gets an empty callback.
    OnboardingHostTest() : commands_(controllers()), lifecycle_([] {}) {}

    // Must run after the test has set the completed key and the content flags, since the first
    // widget shown already depends on them.
    void start() {
        presentation_ =
            std::make_unique<TessaluvineOnboardingPresentation>(*store_, [this] { ++replays_; });
        window_ = std::make_unique<MainWindow>(commands_, lifecycle_);
        host_ = std::make_unique<OnboardingHost>(
            *presentation_, *window_,
            OnboardingHost::Makers{
                .content =
                    [this] {
                        // Every call builds a new widget, so contents_ rises by one each time the
                        // content is made again.
                        QWidget* content = made(contents_, "content");
                        if (screenInContent_) {
                            (new QVBoxLayout(content))->addWidget(new FullScreenScreen);
                        }
                        if (canvasInContent_) {
                            // As the editor holds its live canvas, on whichever path the
                            // driver gives it.
                            (new QVBoxLayout(content))->addWidget(new VisualizerView(&render()));
                        }
                        return content;
                    },
                .onboarding = [this] { return made(onboardings_, "onboarding"); },
                .contentLeaving = [this] { ++leavings_; }});
        // Shown so that the native window exists for the exposure, key and full-screen tests.
        window_->show();
    }

    // Bumps the given counter and returns a new parentless widget named after its kind; it is
    // handed to the host, not kept here.
    QWidget* made(int& count, const char* kind) {
        ++count;
        auto* widget = new QWidget;
        widget->setObjectName(QString::fromLatin1(kind));
        return widget;
    }

    // Lets the window let go of what it replaced.
    void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // Reads "onboarding" or "content" back from the central widget's object name set in made().
    QString shown() const { return window_->centralWidget()->objectName(); }

    std::unique_ptr<SettingsStore> store_ = SettingsStore::inMemory();
    AppCommands commands_;
    AppLifecycle lifecycle_;
    std::unique_ptr<TessaluvineOnboardingPresentation> presentation_;
    std::unique_ptr<MainWindow> window_;
    std::unique_ptr<OnboardingHost> host_;
    int contents_ = 0;
    int onboardings_ = 0;
    int leavings_ = 0;
    int replays_ = 0;
    // Both flags are read by the content maker each time it runs.
    bool canvasInContent_ = false;
    bool screenInContent_ = false;
};

TEST_F(OnboardingHostTest, AFreshStoreShowsTheOnboardingAndFinishingBringsTheContent) {
    start();
    EXPECT_EQ(shown(), QStringLiteral("onboarding"));
    EXPECT_EQ(contents_, 0) << "the content is not made while the onboarding shows";
    // Tracked with a QPointer so the test can tell the old onboarding was deleted, not just
    // hidden.
    QPointer<QWidget> onboarding = host_->current();
    presentation_->finish();
    settle();
    EXPECT_EQ(shown(), QStringLiteral("content"));
    EXPECT_TRUE(onboarding.isNull());
    // Finishing writes the completion to the store but runs no replay, so replays_ stays 0.
    EXPECT_EQ(store_->boolValue(TessaluvineOnboarding::completedKey), true);
    EXPECT_EQ(replays_, 0);
}

TEST_F(OnboardingHostTest, ACompletedOnboardingShowsTheContentAtOnce) {
    store_->setBool(TessaluvineOnboarding::completedKey, true);
    start();
    EXPECT_EQ(shown(), QStringLiteral("content"));
    EXPECT_EQ(onboardings_, 0);
}

TEST_F(OnboardingHostTest, ARequestReplacesTheContentAndFinishingMakesItAfresh) {
    store_->setBool(TessaluvineOnboarding::completedKey, true);
    start();
    // Kept to check the content is deleted once the onboarding replaces it.
    QPointer<QWidget> firstContent = host_->current();
    presentation_->request();
    settle();
    EXPECT_EQ(replays_, 1);
    EXPECT_EQ(leavings_, 1);
    EXPECT_EQ(shown(), QStringLiteral("onboarding"));
    EXPECT_TRUE(firstContent.isNull()) << "the content goes, not merely hidden";

    // A second request while it shows only runs the replay action: the same onboarding stays.
    QWidget* onboarding = host_->current();
    presentation_->request();
    settle();
    EXPECT_EQ(replays_, 2);
    EXPECT_EQ(host_->current(), onboarding);
    // No second onboarding was made: onboardings_ is still 1.
    EXPECT_EQ(onboardings_, 1);

    presentation_->finish();
    settle();
    EXPECT_EQ(shown(), QStringLiteral("content"));
    // One content from start() plus one made afresh after finishing makes 2.
    EXPECT_EQ(contents_, 2);
    EXPECT_EQ(store_->boolValue(TessaluvineOnboarding::completedKey), true);

    // Clearing the stored completion brings the onboarding back.
    store_->remove(TessaluvineOnboarding::completedKey);
    // No request is made here: the host follows the store change by itself, making a second
    // onboarding.
    settle();
    EXPECT_EQ(shown(), QStringLiteral("onboarding"));
    EXPECT_EQ(onboardings_, 2);
}

TEST_F(OnboardingHostTest, TheEditorsKeysDoNothingWhileTheOnboardingShows) {
    // A loaded song and a known scene let the test see whether Space started playback or the
    // arrows changed the scene.
    ASSERT_TRUE(loadSong());
    render().setScene(testing::kFirstPreset);
    commands_.setOnboardingAvailable(true);
    start();
    // The window must be exposed and active before keyClick, or the key events would not reach it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get(), 30'000));
    QApplication::setActiveWindow(window_.get());
    ASSERT_EQ(shown(), QStringLiteral("onboarding"));
    // Space, Right and Left are tried, and the checks after the loop expect no playback and no
    // scene change.
    for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Right, Qt::Key_Left}) {
        QTest::keyClick(window_.get(), key);
    }
    EXPECT_FALSE(audio.isPlaying());
    EXPECT_EQ(render().scene(), testing::kFirstPreset);
    EXPECT_FALSE(window_->action(AppCommand::playPause)->isEnabled());
    EXPECT_TRUE(window_->action(AppCommand::welcome)->isEnabled());

    presentation_->finish();
    settle();
    QTest::keyClick(window_.get(), Qt::Key_Space);
    EXPECT_TRUE(audio.isPlaying()) << "the editor's keys work again once it shows";

    // Asked for again, the onboarding holds the keys back again (this one's replay action does
    // not pause).
    presentation_->request();
    settle();
    // The audio is already playing, so a Space that got through would pause it; it staying on
    // shows the key was held back.
    QTest::keyClick(window_.get(), Qt::Key_Space);
    EXPECT_TRUE(audio.isPlaying());
}

TEST_F(OnboardingHostTest, TheContentWithItsCanvasReplacesTheOnboardingInTheSameNativeWindow) {
    // The content now holds a VisualizerView, which is where a new native window would show up if
    // one were made.
    canvasInContent_ = true;
    start();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get(), 30'000));
    // The native id and the QWindow are captured before the swap and compared after it.
    const WId nativeWindow = window_->winId();
    const QWindow* handle = window_->windowHandle();
    presentation_->finish();
    settle();
    ASSERT_EQ(shown(), QStringLiteral("content"));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get(), 30'000));
    EXPECT_EQ(window_->windowHandle(), handle);
    EXPECT_EQ(window_->winId(), nativeWindow) << "the window was made again for the canvas";
}

// The onboarding asked for over a full-screen Radio screen shows in a window; the content comes
// back in full screen. A windowed content comes back windowed.
TEST_F(OnboardingHostTest, TheContentComesBackInFullScreenWhenItWasInFullScreen) {
    store_->setBool(TessaluvineOnboarding::completedKey, true);
    screenInContent_ = true;
    start();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get(), 30'000));
    // One pass in full screen, then one windowed, on the same window and content.
    for (const bool fullScreen : {true, false}) {
        SCOPED_TRACE(fullScreen ? "in full screen" : "windowed");
        if (fullScreen) {
            window_->showFullScreen();
        } else {
            window_->showNormal();
        }
        // Window state changes can land later, so this waits up to 30 s for the requested state.
        ASSERT_TRUE(QTest::qWaitFor([&] { return window_->isFullScreen() == fullScreen; }, 30'000));
        presentation_->request();
        settle();
        ASSERT_EQ(shown(), QStringLiteral("onboarding"));
        // Hiding the FullScreenScreen during the swap is what takes the window out of full screen
        // here.
        ASSERT_TRUE(QTest::qWaitFor([this] { return !window_->isFullScreen(); }, 30'000));

        presentation_->finish();
        settle();
        ASSERT_EQ(shown(), QStringLiteral("content"));
        if (fullScreen) {
            EXPECT_TRUE(QTest::qWaitFor([this] { return window_->isFullScreen(); }, 30'000));
        } else {
            // A change that must not happen can't be waited for, so the windowed pass gives it 50
            // ms before checking.
            QTest::qWait(50);
            EXPECT_FALSE(window_->isFullScreen());
        }
    }
}

}  // namespace
}  // namespace tess
