/*
 * Tests the thanks sheet over a real main window, and the rating and support entries of the help
 * sheet. ThanksSheet watches the engagement's showsThanks flag: raising the flag shows a
 * RavellineThanksView as the host's top sheet, and each way of closing it lowers the flag. The
 * harnesses provide the window, the editor, the shell, the in-memory store, the engagement and a
 * browser opener that records pages. Support actions record the click in the store and open one
 * page. Rating from help leaves help open, while an action from the support view closes help. The
 * last test checks layout and scrolling in the smallest window.
 */
#include "app/AppCommands.h"
#include "app/AppLifecycle.h"
#include "app/MainShell.h"
#include "app/views/EditorToolbar.h"
#include "app/views/EditorView.h"
#include "app/views/HelpSheet.h"
#include "app/views/MainView.h"
#include "app/views/MainWindow.h"
#include "app/views/StudioPresentationPort.h"
#include "app/views/ThanksSheet.h"
#include "controls/StudioButton.h"
#include "onboarding/EngagementKeys.h"
#include "onboarding/RavellineEngagement.h"
#include "onboarding/TessaluvineCommunity.h"
#include "onboarding/views/RavellineThanksView.h"
#include "platform/SettingsStore.h"
#include "platform/views/SheetHost.h"
#include "studio/StudioPresentationController.h"

#include "../onboarding/ThanksSupportHarness.h"
#include "../support/LayoutChecks.h"
#include "MainWindowHarness.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QUrl>
#include <QWheelEvent>

#include <memory>
#include <vector>

namespace tess {
namespace {

namespace keys = engagement_keys;
using Action = RavellineEngagement::Action;
using Milestone = RavellineEngagement::Milestone;

using testing::page;

// The main window as the application builds it, with the support actions reaching an in-memory
// store and a recording browser.
// The support outlives the window that reaches it.
class ThanksSheetTest : public ::testing::Test,
                        protected testing::ThanksSupportHarness,
                        protected testing::MainWindowHarness {
protected:
    ThanksSheetTest() {
        // The editor gets the support before ThanksSheet is created, and the window is shown and
        // made active before any test raises a sheet.
        editor_->setSupport(support());
        thanks_ = std::make_unique<ThanksSheet>(*view_, support());
        window_.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window_, 30'000));
        QApplication::setActiveWindow(&window_);
    }

    SheetHost* host() { return SheetHost::of(&window_); }

    HelpSheet* openHelp() {
        editor_->toolbar()->helpButton()->click();
        // The help sheet is reached the way a user opens it: through the toolbar button.
        return editor_->helpSheet();
    }

    std::unique_ptr<ThanksSheet> thanks_;
};

TEST_F(ThanksSheetTest, ADuePromptPutsTheSheetOverTheWindowForItsOccasion) {
    store_->setInt(keys::kRadioSessions, 3);
    // Three stored sessions plus this start make the fourth. Presenting then raises the flag, and
    // the sheet shows the radio occasion's eyebrow.
    engagement_.radioStarted();
    engagement_.presentRadioThanks();
    ASSERT_TRUE(engagement_.showsThanks());
    RavellineThanksView* sheet = thanks_->view();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(host()->topSheet(), sheet);
    EXPECT_EQ(sheet->eyebrowLabel()->text(), QStringLiteral("THANKS FOR LISTENING"));
}

TEST_F(ThanksSheetTest, EveryWayOfClosingTheSheetLowersTheFlag) {
    struct Way {
        const char* name;
        std::function<void(ThanksSheetTest&, RavellineThanksView&)> close;
    };
    const std::vector<Way> ways{
        {"Back to Studio", [](auto&, auto& sheet) { sheet.backButton()->click(); }},
        {"Escape", [](auto&, auto& sheet) { QTest::keyClick(&sheet, Qt::Key_Escape); }},
        {"a click outside",
         [](auto&, auto& sheet) {
             QWidget* backdrop = sheet.parentWidget()->parentWidget();
             QTest::mouseClick(backdrop, Qt::LeftButton, {}, QPoint(5, 5));
         }},
        {"the sheet closing itself", [](auto&, auto& sheet) { sheet.close(); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        // The flag is raised again each round, so every way starts with the sheet shown.
        engagement_.setShowsThanks(true);
        RavellineThanksView* sheet = thanks_->view();
        ASSERT_NE(sheet, nullptr);
        way.close(*this, *sheet);
        // This lets any queued close finish before the test checks that the flag, the view and the
        // host's sheet are all gone.
        QCoreApplication::processEvents();
        EXPECT_FALSE(engagement_.showsThanks());
        EXPECT_EQ(thanks_->view(), nullptr);
        EXPECT_FALSE(host()->hasSheet());
    }
}

// The prompt comes up by itself, a second after a saved video's card has gone, often under a
// pointer resting on a toolbar button: the click on that button closes the prompt and still does
// what the button does (here: Help opens), instead of being spent on closing it.
TEST_F(ThanksSheetTest, AClickOnTheWindowClosesThePromptAndStillActs) {
    engagement_.setShowsThanks(true);
    ASSERT_NE(thanks_->view(), nullptr);
    StudioButton* help = editor_->toolbar()->helpButton();
    const QPoint onHelp = help->mapTo(&window_, help->rect().center());
    // The click goes through the window handle at the help button's position, as a real click
    // would. It must both close the prompt and open help, and the button must not be left pressed.
    QTest::mouseClick(window_.windowHandle(), Qt::LeftButton, {}, onHelp);
    QCoreApplication::processEvents();
    EXPECT_FALSE(engagement_.showsThanks());
    EXPECT_EQ(thanks_->view(), nullptr);
    EXPECT_NE(editor_->helpSheet(), nullptr);
    EXPECT_FALSE(help->isDown());
}

TEST_F(ThanksSheetTest, TheWindowTakesNoPromptWhileAnySheetIsUp) {
    StudioPresentationController controller;
    StudioPresentationPort port(controller);
    port.attach(&window_);
    QApplication::setActiveWindow(&window_);
    ASSERT_TRUE(window_.isActiveWindow());
    // The port may present only while the active window has no sheet. The help sheet blocks it
    // until Done closes the sheet.
    EXPECT_TRUE(port.canPresentEditorSheet());
    HelpSheet* help = openHelp();
    ASSERT_NE(help, nullptr);
    EXPECT_FALSE(port.canPresentEditorSheet());
    help->doneButton()->click();
    QCoreApplication::processEvents();
    EXPECT_TRUE(port.canPresentEditorSheet());
}

TEST_F(ThanksSheetTest, ARatingFromTheSheetClosesItAndOpensTheRatingPage) {
    engagement_.setShowsThanks(true);
    ASSERT_NE(thanks_->view(), nullptr);
    thanks_->view()->actionButton(Action::review)->click();
    QCoreApplication::processEvents();
    EXPECT_FALSE(host()->hasSheet());
    // The rating action closes the sheet and opens exactly one page: the review page.
    ASSERT_EQ(opener_.opened.size(), 1u);
    EXPECT_EQ(opener_.opened.front(), page(TessaluvineCommunity::review()));
}

TEST_F(ThanksSheetTest, TheHelpSheetsRatingRecordsTheClickOpensThePageAndStaysOpen) {
    HelpSheet* help = openHelp();
    ASSERT_NE(help, nullptr);
    ASSERT_TRUE(help->rateButton()->isEnabled());
    EXPECT_EQ(help->rateButton()->accessibleName(), QStringLiteral("Rate Tessaluvine Studio"));
    help->rateButton()->click();
    // The click is stored by its name, "review". Unlike the sheet's actions, help stays open with
    // the same sheet.
    EXPECT_EQ(store_->stringListValue(keys::kClicks), SettingsStringList{"review"});
    ASSERT_EQ(opener_.opened.size(), 1u);
    EXPECT_EQ(opener_.opened.front(), page(TessaluvineCommunity::review()));
    EXPECT_TRUE(shell_.showHelp());
    EXPECT_EQ(editor_->helpSheet(), help);
}

TEST_F(ThanksSheetTest, TheHelpSheetLeadsToTheSupportViewWhichClosesTheHelp) {
    HelpSheet* help = openHelp();
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->communityView(), nullptr);
    help->supportButton()->click();
    EXPECT_TRUE(shell_.showCommunityInHelp());
    RavellineThanksView* community = help->communityView();
    ASSERT_NE(community, nullptr);
    EXPECT_TRUE(community->isVisibleTo(help));
    // The support view replaces the how-to inside help, and help takes the view's fixed width.
    EXPECT_FALSE(help->howTo()->isVisibleTo(help));
    EXPECT_EQ(community->eyebrowLabel()->text(), QStringLiteral("RATINGS & SUPPORT"));
    EXPECT_EQ(help->width(), RavellineThanksView::kWidth);

    community->backButton()->click();
    EXPECT_FALSE(shell_.showHelp());
    // Back closes help but leaves the community flag raised. Only reopening help through its
    // button clears it, so help opens on the how-to again.
    EXPECT_TRUE(shell_.showCommunityInHelp()) << "kept until the help button opens the how-to";
    QCoreApplication::processEvents();

    help = openHelp();
    ASSERT_NE(help, nullptr);
    EXPECT_FALSE(shell_.showCommunityInHelp());
    EXPECT_EQ(help->communityView(), nullptr);
    EXPECT_TRUE(help->howTo()->isVisibleTo(help));
}

TEST_F(ThanksSheetTest, ASupportActionFromTheHelpClosesTheHelp) {
    HelpSheet* help = openHelp();
    help->supportButton()->click();
    ASSERT_NE(help->communityView(), nullptr);
    // An action from the support view records "feedback", opens its page and closes help.
    help->communityView()->actionButton(Action::feedback)->click();
    EXPECT_FALSE(shell_.showHelp());
    EXPECT_EQ(store_->stringListValue(keys::kClicks), SettingsStringList{"feedback"});
    ASSERT_EQ(opener_.opened.size(), 1u);
    EXPECT_EQ(opener_.opened.front(), page(TessaluvineCommunity::feedback()));
}

TEST_F(ThanksSheetTest, WithoutSupportTheHelpSheetsRatingAndSupportAreOff) {
    // This help sheet is built without support, so both entries stay disabled and raising the
    // community flag creates no view.
    HelpSheet help(shell_, commands_);
    EXPECT_FALSE(help.rateButton()->isEnabled());
    EXPECT_FALSE(help.supportButton()->isEnabled());
    shell_.setShowCommunityInHelp(true);
    EXPECT_EQ(help.communityView(), nullptr);
}

// In the least window the sheet is lower than its content: the texts and rows above the footer
// scroll, each whole when scrolled to, none over another, the wheel scrolls them, and the footer
// with "Back to Studio" stays in view. Both the prompt and the help's support view.
TEST_F(ThanksSheetTest, InTheLeastWindowEveryRowShowsWholeAndTheWheelScrolls) {
    // This is the smallest window size tested, where the sheet is shorter than its content.
    window_.resize(1080, 762);
    QCoreApplication::processEvents();
    struct Way {
        const char* name;
        std::function<RavellineThanksView*()> open;
    };
    const std::vector<Way> ways{
        {"the prompt",
         [this] {
             engagement_.setShowsThanks(true);
             return thanks_->view();
         }},
        {"the help's support view",
         [this]() -> RavellineThanksView* {
             HelpSheet* help = openHelp();
             if (help == nullptr) {
                 return nullptr;
             }
             help->supportButton()->click();
             return help->communityView();
         }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        RavellineThanksView* sheet = way.open();
        ASSERT_NE(sheet, nullptr);
        QCoreApplication::processEvents();
        QWidget* panel = host()->topSheet()->parentWidget();
        testing::expectInside(window_.rect(), {{"the sheet's panel", panel}});
        // Nothing of the sheet lies beyond its panel, where it would be cut.
        testing::expectInside(testing::inWindow(*panel), {{"the sheet", sheet}});

        QScrollArea* scroll = sheet->scrollArea();
        const QRect viewport = testing::inWindow(*scroll->viewport());
        testing::expectInside(testing::inWindow(*sheet), {{"the scrolled part", scroll->viewport()},
                                                          {"Back to Studio", sheet->backButton()}});
        // "Back to Studio" lies outside the scrolled viewport, in the footer, so it stays in view
        // however far the content scrolls.
        EXPECT_FALSE(testing::inWindow(*sheet->backButton()).intersects(viewport));

        std::vector<testing::NamedWidget> rows{{"eyebrow", sheet->eyebrowLabel()},
                                               {"paragraph", sheet->paragraphLabel()}};
        for (const Action action : RavellineEngagement::allActions()) {
            if (StudioButton* row = sheet->actionButton(action)) {
                rows.emplace_back(row->objectName().toUtf8().constData(), row);
            }
        }
        rows.emplace_back("reset note", sheet->resetNote());
        rows.emplace_back("Reset saved clicks", sheet->resetButton());
        testing::expectNoOverlap(rows);
        for (const auto& row : rows) {
            // Each row is scrolled into view with no margin and must then lie wholly inside the
            // viewport. `const_cast` is needed because the named pair holds a const widget
            // pointer.
            scroll->ensureWidgetVisible(const_cast<QWidget*>(row.second), 0, 0);
            testing::expectInside(viewport, {row});
        }

        QScrollBar* bar = scroll->verticalScrollBar();
        // A positive maximum proves that the content overflows, so the wheel check below means
        // something.
        EXPECT_GT(bar->maximum(), 0) << "the content fits: nothing to scroll";
        bar->setValue(0);
        const QPointF at = scroll->viewport()->rect().center();
        // The delta of -120 is one wheel notch toward the bottom, sent to the viewport's centre
        // starting from the top.
        QWheelEvent wheel(at, scroll->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(scroll->viewport(), &wheel);
        EXPECT_GT(bar->value(), 0);

        // Each way ends by closing its sheet, so the next way starts with no sheet up.
        sheet->backButton()->click();
        QCoreApplication::processEvents();
        EXPECT_FALSE(host()->hasSheet());
    }
}

}  // namespace
}  // namespace tess
