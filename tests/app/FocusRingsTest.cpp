#include "app/MainShell.h"
#include "app/views/EditorToolbar.h"
#include "app/views/EditorView.h"
#include "app/views/HelpSheet.h"
#include "app/views/LegalCreditsWindow.h"
#include "app/views/MainWindow.h"
#include "app/views/ProjectSettingsSheet.h"
#include "app/views/SettingsWindow.h"
#include "app/views/ThanksSheet.h"
#include "controls/StudioButton.h"
#include "onboarding/EngagementKeys.h"
#include "platform/views/SheetHost.h"
#include "radio/views/TessaluvineLibraryView.h"
#include "studio/views/StudioTimelineView.h"

#include "../onboarding/ThanksSupportHarness.h"
#include "../support/FocusRings.h"
#include "MainWindowHarness.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <functional>
#include <memory>
#include <string>

namespace tess {
namespace {

using testing::expectVisibleFocusAlongTabChain;

// Every window of the application and every sheet over the main window, walked with Tab at the
// two window sizes users have.
class FocusRingsTest : public ::testing::Test, protected testing::MainWindowHarness {
protected:
    void showWindow(QSize size) {
        window_.resize(size);
        window_.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_, 30'000));
        activate(window_);
    }

    // Other test programs' windows on the same display may take the activation meanwhile.
    static void activate(QWidget& window) {
        window.activateWindow();
        QApplication::setActiveWindow(&window);
    }

    // A click as a user's: what the keyboard's moves had shown before it (the style's focus
    // frames) shows no more.
    void click(QAbstractButton* button) {
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isVisible());
        activate(window_);
        window_.setAttribute(Qt::WA_KeyboardFocusChange, false);
        QTest::mouseClick(window_.windowHandle(), Qt::LeftButton, {},
                          button->mapTo(&window_, button->rect().center()));
        QApplication::processEvents();
    }

    void enterStudio() {
        click(window_.findChild<QAbstractButton*>(QStringLiteral("studioTab")));
        ASSERT_TRUE(studio->isStudio());
    }

    static constexpr QSize kSizes[] = {{1440, 940}, {1080, 762}};
};

// The main window's own controls, in the editor and in Studio mode. The keyboard starts on the
// canvas, where Space plays; the first Tab reaches the first control.
TEST_F(FocusRingsTest, EveryTabStopOfTheMainWindowShowsTheFocus) {
    // With a song, Studio mode has a timeline of cards.
    ASSERT_TRUE(loadSong());
    for (const QSize size : kSizes) {
        SCOPED_TRACE(::testing::Message() << size.width() << "x" << size.height());
        ASSERT_NO_FATAL_FAILURE(showWindow(size));
        for (const bool inStudio : {false, true}) {
            if (inStudio) {
                ASSERT_NO_FATAL_FAILURE(enterStudio());
            }
            activate(window_);
            QTest::keyClick(window_.windowHandle(), Qt::Key_Tab);
            expectVisibleFocusAlongTabChain(window_, inStudio ? "Studio mode" : "editor");
        }
        studio->setStudio(false);
    }
}

// The palette rows keep both ways of choosing: a click picks the row under the pointer and leaves
// the keyboard where it was, so no ring comes with it; Tab reaches a row and Return picks it.
TEST_F(FocusRingsTest, APaletteIsPickedByAClickWithoutTheKeyboardAndByTabAndReturn) {
    ASSERT_NO_FATAL_FAILURE(showWindow(kSizes[0]));
    auto* clicked = window_.findChild<QAbstractButton*>(QStringLiteral("palette3"));
    ASSERT_NO_FATAL_FAILURE(click(clicked));
    EXPECT_EQ(render().palette(), 3);
    EXPECT_NE(window_.focusWidget(), clicked) << "the click took the keyboard";

    auto* typed = window_.findChild<QAbstractButton*>(QStringLiteral("palette1"));
    for (int i = 0; i < 80 && window_.focusWidget() != typed; ++i) {
        activate(window_);
        QTest::keyClick(window_.windowHandle(), Qt::Key_Tab);
    }
    ASSERT_EQ(window_.focusWidget(), typed);
    activate(window_);
    QTest::keyClick(window_.windowHandle(), Qt::Key_Return);
    EXPECT_EQ(render().palette(), 1);
    EXPECT_EQ(window_.focusWidget(), typed);
}

// Each sheet opens with its focus on a control that shows it, and every stop of its Tab round
// shows it too.
TEST_F(FocusRingsTest, EverySheetOpensWithAVisibleFocusAndRingsEveryTabStop) {
    struct Sheet {
        const char* name;
        bool inStudio;
        std::function<QAbstractButton*()> opener;
    };
    // With a song cut into sections, Studio mode's timeline and cards open their sheets.
    ASSERT_TRUE(loadSong());
    const auto shown = [this](const char* name) -> QAbstractButton* {
        for (auto* button : window_.findChildren<QAbstractButton*>(QString::fromUtf8(name))) {
            if (button->isVisible()) {
                return button;
            }
        }
        return nullptr;
    };
    const Sheet sheets[] = {
        {"Library", false, [this] { return editor_->toolbar()->libraryButton(); }},
        {"Randomize timeline", true, [&] { return shown("randomizeTimeline"); }},
        {"Choose visualizer for a section", true, [&] { return shown("sectionChoose"); }},
        {"Help", false, [this] { return editor_->toolbar()->helpButton(); }},
        {"Project settings", false, [this] { return editor_->toolbar()->projectSettingsButton(); }},
        {"Apply settings to all", true,
         [this] { return editor_->studioTimeline()->applyToAllButton(); }},
    };
    for (const QSize size : kSizes) {
        ASSERT_NO_FATAL_FAILURE(showWindow(size));
        QApplication::processEvents();
        studio->setSegments({{0, 0.5, 3, 4}, {0.5, 1.0, 5, 4}});
        for (const Sheet& sheet : sheets) {
            const std::string what = (::testing::Message() << sheet.name << " at " << size.width()
                                                           << "x" << size.height())
                                         .GetString();
            SCOPED_TRACE(what);
            studio->setStudio(sheet.inStudio);
            QApplication::processEvents();
            ASSERT_NO_FATAL_FAILURE(click(sheet.opener()));
            SheetHost* host = SheetHost::of(&window_);
            ASSERT_TRUE(host->hasSheet());
            expectVisibleFocusAlongTabChain(window_, what);
            host->dismissAll();
            QApplication::processEvents();
        }
    }
}

// The top-level windows beside the main one.
TEST_F(FocusRingsTest, SettingsAndLegalWindowsOpenWithAVisibleFocusAndRingEveryTabStop) {
    LegalCreditsWindow::Sources legal;
    legal.presetCount = [] { return 1832LL; };
    legal.textureCount = [] { return 33LL; };
    legal.curator = QStringLiteral("the projectM Team");
    legal.provenancePage = QUrl(QStringLiteral("https://example.org/presets"));
    legal.open = [](const QUrl&, UrlOpener::Answer answer) { answer(true); };
    legal.openFolder = [](const QUrl&, DesktopFileViewer::Answer answer) { answer(true); };
    struct Window {
        const char* name;
        std::function<std::unique_ptr<QWidget>()> make;
    };
    const Window windows[] = {
        {"Settings",
         [this] {
             return std::make_unique<SettingsWindow>(
                 commands_, SettingsWindow::Updates{.checkedByApp = true,
                                                    .site = QStringLiteral("https://example.org")});
         }},
        {"Legal & Credits", [&] { return std::make_unique<LegalCreditsWindow>(legal); }},
    };
    // As in the application, where the welcome is offered whenever no song plays.
    commands_.setOnboardingAvailable(true);
    for (const Window& w : windows) {
        std::unique_ptr<QWidget> window = w.make();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), 30'000));
        activate(*window);
        QApplication::processEvents();
        expectVisibleFocusAlongTabChain(*window, w.name);
    }
}

// The sheets that come with the support actions: the help sheet with its rating and support
// rows, its "Ratings, sharing & support" view, and the thanks prompt.
class SupportFocusRingsTest : public ::testing::Test,
                              protected testing::ThanksSupportHarness,
                              protected testing::MainWindowHarness {
protected:
    SupportFocusRingsTest() {
        editor_->setSupport(support());
        thanks_ = std::make_unique<ThanksSheet>(*view_, support());
    }

    std::unique_ptr<ThanksSheet> thanks_;
};

TEST_F(SupportFocusRingsTest, TheSupportSheetsOpenWithAVisibleFocusAndRingEveryTabStop) {
    window_.resize(1080, 762);
    window_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_, 30'000));
    QApplication::setActiveWindow(&window_);
    SheetHost* host = SheetHost::of(&window_);

    editor_->toolbar()->helpButton()->click();
    HelpSheet* help = editor_->helpSheet();
    ASSERT_NE(help, nullptr);
    expectVisibleFocusAlongTabChain(window_, "Help with support");
    help->supportButton()->click();
    ASSERT_NE(help->communityView(), nullptr);
    QApplication::processEvents();
    expectVisibleFocusAlongTabChain(window_, "Ratings, sharing & support");
    host->dismissAll();
    QApplication::processEvents();

    // Due after a third Radio session.
    store_->setInt(engagement_keys::kRadioSessions, 3);
    engagement_.radioStarted();
    engagement_.presentRadioThanks();
    ASSERT_NE(thanks_->view(), nullptr);
    ASSERT_EQ(host->topSheet(), thanks_->view());
    expectVisibleFocusAlongTabChain(window_, "the thanks prompt");
}

}  // namespace
}  // namespace tess
