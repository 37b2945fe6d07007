/*
 * Tests the thanks sheet, building each view from ThanksSupportHarness: its engagement over an
 * in-memory store, its recording opener and its share presenter, plus a done callback that counts
 * closes. The checks cover the eyebrow per milestone, the paragraph with and without a tip, and
 * the order, style and marks of the four action rows. They also check that page actions store
 * their click under kClicks, clear showsThanks, open one address and close, and that reset and
 * closing keys behave. Sharing tests check that the menu appears only after the click's events are
 * processed, where it is anchored, what its items do and how a new or orphaned menu is handled.
 */
#include "controls/StudioButton.h"
#include "onboarding/EngagementKeys.h"
#include "onboarding/RavellineEngagement.h"
#include "onboarding/TessaluvineCommunity.h"
#include "onboarding/views/CommunitySharePresenter.h"
#include "onboarding/views/RavellineThanksView.h"
#include "platform/SettingsStore.h"
#include "platform/views/SheetHost.h"

#include "ThanksSupportHarness.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QTest>
#include <QUrl>
#include <QUrlQuery>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tess {
namespace {

namespace keys = engagement_keys;
using Action = RavellineEngagement::Action;
using Milestone = RavellineEngagement::Milestone;

using testing::page;

QString accessible(const QWidget* widget) {
    return widget != nullptr ? widget->accessibleName() : QStringLiteral("<none>");
}

class ThanksViewTest : public ::testing::Test, protected testing::ThanksSupportHarness {
protected:
    // Each close calls done, which adds one to done_. The view is owned by the returned pointer.
    std::unique_ptr<RavellineThanksView> makeView(std::optional<Milestone> milestone = {}) {
        auto view =
            std::make_unique<RavellineThanksView>(support(), milestone, [this] { ++done_; });
        return view;
    }

    // The rows' accessible names, top to bottom.
    static std::vector<QString> rowNames(const RavellineThanksView& view) {
        // Names follow the order of allActions, and actions without a button are skipped, so the
        // order check compares that order.
        std::vector<QString> names;
        for (const Action action : RavellineEngagement::allActions()) {
            if (StudioButton* row = view.actionButton(action)) {
                names.push_back(row->accessibleName());
            }
        }
        return names;
    }

    int done_ = 0;
};

TEST_F(ThanksViewTest, TheEyebrowNamesTheOccasion) {
    // nullopt is the sheet opened without a milestone.
    const std::vector<std::pair<std::optional<Milestone>, QString>> cases{
        {std::nullopt, QStringLiteral("RATINGS & SUPPORT")},
        {Milestone::export_, QStringLiteral("YOUR VIDEO, SAVED")},
        {Milestone::radio, QStringLiteral("THANKS FOR LISTENING")},
    };
    for (const auto& [milestone, eyebrow] : cases) {
        const auto view = makeView(milestone);
        EXPECT_EQ(view->eyebrowLabel()->text(), eyebrow);
    }
}

TEST_F(ThanksViewTest, TheParagraphNamesTheTipOnlyWhileATipIsOffered) {
    const QString withTip = RavellineThanksView::paragraph(true);
    const QString withoutTip = RavellineThanksView::paragraph(false);
    EXPECT_TRUE(
        withTip.contains(QStringLiteral("Rate Tessaluvine Studio, tip the developer, and "
                                        "share Tessaluvine")));
    EXPECT_TRUE(withoutTip.contains(
        QStringLiteral("Rate Tessaluvine Studio and share Tessaluvine to help us keep building.")));
    EXPECT_FALSE(withoutTip.contains(QStringLiteral("tip the developer")));
    EXPECT_TRUE(withTip.startsWith(QStringLiteral("Ostravenn Software believes")));
    EXPECT_TRUE(withTip.endsWith(QStringLiteral("Thank you for your support.")));

    const auto view = makeView();
    // A fresh store offers the tip, so the label must show the tip version of the paragraph.
    ASSERT_TRUE(engagement_.offersWebsiteTip());
    EXPECT_EQ(view->paragraphLabel()->text(), withTip);
}

TEST_F(ThanksViewTest, TheFourActionsComeInOrderWithRatingFirstAndMarkedOpen) {
    const auto view = makeView();
    const std::vector<QString> expected{
        QStringLiteral("Rate Tessaluvine Studio"), QStringLiteral("Tip the Developer"),
        QStringLiteral("Share Tessaluvine"), QStringLiteral("Send feedback")};
    EXPECT_EQ(rowNames(*view), expected);
    // Only the rating row is primary; the other three are secondary.
    EXPECT_EQ(view->actionButton(Action::review)->buttonStyle().treatment,
              StudioButtonStyle::Treatment::primary);
    for (const Action action : {Action::tip, Action::share, Action::feedback}) {
        EXPECT_EQ(view->actionButton(action)->buttonStyle().treatment,
                  StudioButtonStyle::Treatment::secondary);
    }
    for (const Action action : RavellineEngagement::allActions()) {
        EXPECT_EQ(accessible(view->mark(action)), QStringLiteral("Open"));
    }
    EXPECT_EQ(view->resetNote()->text(),
              QStringLiteral("Checkmarks remember buttons you've clicked on this computer, not "
                             "completed reviews, tips or shares."));
    EXPECT_EQ(view->resetButton()->toolTip(),
              QStringLiteral("Clear local action checkmarks. Your music, projects and favorites "
                             "stay intact."));
}

TEST_F(ThanksViewTest, EachPageActionRecordsItsClickOpensItsPageAndCloses) {
    struct Case {
        Action action;
        const std::string& address;
        const char* stored;
    };
    const std::vector<Case> cases{
        {Action::review, TessaluvineCommunity::review(), "review"},
        {Action::tip, TessaluvineCommunity::tips(), "tip"},
        {Action::feedback, TessaluvineCommunity::feedback(), "feedback"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        // Each case clears stored clicks, opened pages and the close count. It also sets
        // showsThanks to true, so clearing it can be seen.
        store_->remove(keys::kClicks);
        opener_.opened.clear();
        done_ = 0;
        engagement_.setShowsThanks(true);
        const auto view = makeView(Milestone::export_);
        ASSERT_FALSE(c.address.empty()) << "the address is a setting of the application";
        QTest::mouseClick(view->actionButton(c.action), Qt::LeftButton);
        // The stored list holds exactly the one short name of the clicked action.
        EXPECT_EQ(store_->stringListValue(keys::kClicks), SettingsStringList{c.stored});
        EXPECT_FALSE(engagement_.showsThanks());
        ASSERT_EQ(opener_.opened.size(), 1u);
        EXPECT_EQ(opener_.opened.front(), page(c.address));
        EXPECT_EQ(done_, 1);
    }
}

TEST_F(ThanksViewTest, AnActionClickedBeforeIsMarkedOnItsRowOnly) {
    // A click recorded before the view exists must show when the view is built.
    engagement_.recordClick(Action::feedback);
    const auto view = makeView();
    for (const Action action : RavellineEngagement::allActions()) {
        EXPECT_EQ(accessible(view->mark(action)), action == Action::feedback
                                                      ? QStringLiteral("Previously clicked")
                                                      : QStringLiteral("Open"));
    }
}

TEST_F(ThanksViewTest, TheMarksFollowClicksRecordedWhileTheSheetIsUp) {
    const auto view = makeView();
    // A click recorded after the view is built must update its mark too.
    engagement_.recordClick(Action::tip);
    EXPECT_EQ(accessible(view->mark(Action::tip)), QStringLiteral("Previously clicked"));
}

TEST_F(ThanksViewTest, ResettingClearsEveryMarkAndKeepsTheSheetOpen) {
    engagement_.recordClick(Action::review);
    engagement_.recordClick(Action::share);
    const auto view = makeView();
    // Reset must not close the sheet, and it removes the clicks key entirely.
    QTest::mouseClick(view->resetButton(), Qt::LeftButton);
    EXPECT_EQ(done_, 0);
    EXPECT_FALSE(store_->contains(keys::kClicks));
    for (const Action action : RavellineEngagement::allActions()) {
        EXPECT_EQ(accessible(view->mark(action)), QStringLiteral("Open"));
    }
    EXPECT_EQ(view->resetNote()->text(), QStringLiteral("Saved clicks reset."));

    // Any action after a reset brings the standard note back.
    QTest::mouseClick(view->actionButton(Action::feedback), Qt::LeftButton);
    EXPECT_EQ(view->resetNote()->text(),
              QStringLiteral("Checkmarks remember buttons you've clicked on this computer, not "
                             "completed reviews, tips or shares."))
        << "any action forgets the reset";
}

TEST_F(ThanksViewTest, EscapeAndReturnCloseLikeBackToStudio) {
    // A fresh view per key; Escape and Return must each close exactly once.
    for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Return}) {
        done_ = 0;
        const auto view = makeView();
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get(), 30'000));
        QTest::keyClick(view.get(), key);
        EXPECT_EQ(done_, 1) << key;
    }
    done_ = 0;
    const auto view = makeView();
    QTest::mouseClick(view->backButton(), Qt::LeftButton);
    EXPECT_EQ(done_, 1);
    // The list may be absent or empty; either passes.
    EXPECT_TRUE(store_->stringListValue(keys::kClicks).value_or(SettingsStringList{}).empty())
        << "closing is no support action";
}

// --- Sharing ---------------------------------------------------------------------------------

QAction* menuAction(QMenu* menu, const char* text) {
    // Linear search by exact text; returns nullptr when no item matches.
    for (QAction* action : menu->actions()) {
        if (action->text() == QString::fromUtf8(text)) {
            return action;
        }
    }
    return nullptr;
}

TEST_F(ThanksViewTest, SharingFromASheetOverTheMainWindowAnchorsTheMenuToTheWindowsContent) {
    // A main window with a central widget, over which SheetHost presents the sheet.
    QMainWindow window;
    auto* content = new QWidget;
    window.setCentralWidget(content);
    window.resize(800, 600);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 30'000));
    auto* view = new RavellineThanksView(support(), Milestone::radio, [this] { ++done_; });
    SheetHost::of(&window)->present(view);

    QAbstractButton* share = view->actionButton(Action::share);
    const QPoint underButton = share->mapToGlobal(QPoint(0, share->height()));
    QTest::mouseClick(share, Qt::LeftButton);
    EXPECT_EQ(store_->stringListValue(keys::kClicks), SettingsStringList{"share"});
    EXPECT_EQ(done_, 1);
    // Share closes the sheet and stores its click, but the menu is made only after a zero wait and
    // event processing.
    EXPECT_EQ(sharing_.menu(), nullptr) << "the menu waits until the click is over";
    QTest::qWait(0);
    QCoreApplication::processEvents();
    QMenu* menu = sharing_.menu();
    ASSERT_NE(menu, nullptr);
    // The menu is parented to the window's central widget and opens within two pixels of the
    // button's bottom-left corner.
    EXPECT_EQ(menu->parentWidget(), content);
    EXPECT_LE((menu->pos() - underButton).manhattanLength(), 2) << "opens at the button";
    std::vector<QString> items;
    for (QAction* action : menu->actions()) {
        items.push_back(action->text());
    }
    EXPECT_EQ(items,
              (std::vector<QString>{QStringLiteral("Copy Link"), QString::fromUtf8("Email\u2026"),
                                    QStringLiteral("Open in Browser")}));
    menu->hide();
    // Hiding the menu makes the presenter drop it.
    EXPECT_EQ(sharing_.menu(), nullptr) << "a dismissed menu is forgotten";
}

TEST_F(ThanksViewTest, EachSharingChoiceSharesTheWebsite) {
    const QUrl website = page(TessaluvineCommunity::website());
    ASSERT_FALSE(website.isEmpty());
    QWidget anchor;
    anchor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&anchor, 30'000));

    // Shows a fresh menu, triggers the item with that text, then hides the menu. ASSERT inside the
    // lambda returns only from the lambda.
    const auto choose = [&](const char* item) {
        sharing_.show(&anchor, website);
        QCoreApplication::processEvents();
        QMenu* menu = sharing_.menu();
        ASSERT_NE(menu, nullptr);
        QAction* action = menuAction(menu, item);
        ASSERT_NE(action, nullptr) << item;
        action->trigger();
        menu->hide();
    };

    choose("Copy Link");
    // Copy puts the address on the clipboard and opens nothing.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), website.toString());
    EXPECT_TRUE(opener_.opened.empty());

    choose("Open in Browser");
    ASSERT_EQ(opener_.opened.size(), 1u);
    EXPECT_EQ(opener_.opened.back(), website);

    choose("Email\u2026");
    ASSERT_EQ(opener_.opened.size(), 2u);
    const QUrl mail = opener_.opened.back();
    // Email opens a mailto address whose body, decoded, is the shared address.
    EXPECT_EQ(mail.scheme(), QStringLiteral("mailto"));
    EXPECT_EQ(QUrlQuery(mail).queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded),
              website.toString());
}

TEST_F(ThanksViewTest, AMailKeepsTheWholeAddressInItsBody) {
    // A plain address, one with query and fragment, and one with a space. The body must hold the
    // full encoded address as a single query item, so the "&" does not split it into further
    // items.
    for (const char* address :
         {"https://example.org/", "https://example.org/a?x=1&y=2#top", "https://example.org/a b"}) {
        const QUrl item(QString::fromUtf8(address));
        const QUrl mail = CommunitySharePresenter::emailFor(item);
        ASSERT_TRUE(mail.isValid()) << address;
        const QUrlQuery query(mail);
        EXPECT_EQ(query.queryItems().size(), 1) << address;
        EXPECT_EQ(query.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded),
                  item.toString(QUrl::FullyEncoded))
            << address;
    }
}

TEST_F(ThanksViewTest, ANewMenuReplacesTheOneUpAndAGoneAnchorShowsNone) {
    QWidget anchor;
    anchor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&anchor, 30'000));
    sharing_.show(&anchor, page("https://example.org/"));
    QCoreApplication::processEvents();
    // QPointer becomes null if the first menu is deleted, so the check at 801 accepts a deleted or
    // a hidden menu.
    QPointer<QMenu> first = sharing_.menu();
    ASSERT_NE(first, nullptr);
    sharing_.show(&anchor, page("https://example.org/"));
    QCoreApplication::processEvents();
    EXPECT_NE(sharing_.menu(), nullptr);
    EXPECT_NE(sharing_.menu(), first.data());
    EXPECT_TRUE(first.isNull() || !first->isVisible());
    sharing_.menu()->hide();

    // The anchor is destroyed before events are processed, so no menu may appear.
    auto gone = std::make_unique<QWidget>();
    sharing_.show(gone.get(), page("https://example.org/"));
    gone.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(sharing_.menu(), nullptr);
}

}  // namespace
}  // namespace tess
