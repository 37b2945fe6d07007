/*
 * Widget tests for the onboarding view, built through a Harness that gives it an in-memory
 * settings store, a URL callback that records each address and answers with a switchable result,
 * and a picture callback that records each requested name and returns a solid or a null pixmap.
 * Tests find widgets by object name, click them or send keys, then check the step, labels,
 * accessible names, finish count and opened pages. Layout cases map widget rectangles into the
 * view's coordinates and compare arrangement, gaps, margins and page scaling against per-size
 * expectations. Later cases cover resizes that must not rearrange the page, screens without
 * pictures and the cross-fade between steps.
 */
#include "onboarding/OnboardingSteps.h"
#include "onboarding/RavellineEngagement.h"
#include "onboarding/TessaluvineCommunity.h"
#include "onboarding/views/OnboardingButton.h"
#include "onboarding/views/OnboardingFittedContent.h"
#include "onboarding/views/OnboardingPage.h"
#include "onboarding/views/OnboardingPictures.h"
#include "onboarding/views/OnboardingProgress.h"
#include "onboarding/views/TessaluvineOnboardingView.h"
#include "platform/SettingsStore.h"
#include "platform/views/FocusedControlKeys.h"
#include "platform/views/UrlOpener.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTest>

#include <memory>
#include <set>
#include <vector>

namespace tess {
namespace {

// One fixed colour gives a non-null picture of the asked size; the Harness always asks for 400 by
// 300.
QPixmap solidPicture(int width, int height) {
    QPixmap picture(width, height);
    picture.fill(QColor(200, 120, 90));
    return picture;
}

// An onboarding in a window of its own, with recorded finishes and opened pages.
struct Harness {
    // reduceMotion defaults to true, which leaves no cross-fade running after a step change (see
    // the last test). withPictures false makes every picture lookup return a null pixmap.
    explicit Harness(QSize size, bool reduceMotion = true, bool withPictures = true) {
        // The callbacks capture this, so a Harness must not be copied or moved while its view
        // lives. store has a default member initializer, which runs before this body, so *store is
        // already valid here.
        TessaluvineOnboardingView::Options options{
            .finish = [this] { ++finishes; },
            .preferences = *store,
            .openUrl =
                [this](const QUrl& url, UrlOpener::Answer answer) {
                    opened.push_back(url);
                    // The answer tells the view whether a browser opened; tests set browserOpens
                    // to false to reach the no-browser note.
                    answer(browserOpens);
                },
            .pictures =
                [this, withPictures](const std::string& name) {
                    requested.insert(name);
                    return withPictures ? solidPicture(400, 300) : QPixmap();
                },
            .reduceMotion = reduceMotion,
        };
        view = std::make_unique<TessaluvineOnboardingView>(std::move(options));
        view->resize(size);
        view->show();
        // Processing events lets the show and the resize take effect before any test reads
        // geometry or focus.
        QApplication::processEvents();
    }

    template <typename T = QWidget>
    T* find(const char* name) const {
        // findChild searches all descendants of the view by object name and returns nullptr when
        // none matches, which tests use to check that a widget is absent.
        return view->findChild<T*>(QString::fromLatin1(name));
    }
    QRect inView(const QWidget* widget) const {
        // Maps the widget's origin into view coordinates, so rectangles of widgets with different
        // parents can be compared.
        return QRect(widget->mapTo(view.get(), QPoint(0, 0)), widget->size());
    }
    void click(const char* name) {
        auto* button = find<QAbstractButton>(name);
        // ASSERT_* inside a helper returns only from the helper; the test goes on but is marked
        // failed.
        ASSERT_NE(button, nullptr) << name;
        ASSERT_TRUE(button->isVisible()) << name;
        QTest::mouseClick(button, Qt::LeftButton);
        QApplication::processEvents();
    }

    std::unique_ptr<SettingsStore> store = SettingsStore::inMemory();
    std::unique_ptr<TessaluvineOnboardingView> view;
    int finishes = 0;
    std::vector<QUrl> opened;
    bool browserOpens = true;
    std::set<std::string> requested;
};

TEST(OnboardingViewTest, ContinueWalksThroughEveryStepAndTheLastOneFinishes) {
    Harness h({1440, 940});
    const auto& steps = onboardingSteps();
    // The five steps are walked by index. Each one is checked before Continue is clicked, so the
    // fifth click finishes instead of advancing.
    for (int step = 0; step < 5; ++step) {
        SCOPED_TRACE(step);
        const OnboardingStep& s = steps[std::size_t(step)];
        ASSERT_EQ(h.view->step(), step);
        auto* progress = h.find<OnboardingProgress>("onboardingProgress");
        const QString name = QString::fromUtf8(s.name);
        EXPECT_EQ(progress->accessibleName(),
                  QStringLiteral("Step %1 of 5, %2").arg(step + 1).arg(name));
        EXPECT_EQ(progress->textLabel()->text(),
                  QStringLiteral("%1 of 5 · %2").arg(step + 1).arg(name));
        EXPECT_EQ(h.find("onboardingBack")->isVisible(), step > 0);
        EXPECT_EQ(h.find("onboardingBack")->accessibleName(), QStringLiteral("Back"));
        EXPECT_EQ(h.find<QAbstractButton>("onboardingContinue")->text(),
                  step == 4 ? QStringLiteral("Start creating") : QStringLiteral("Continue"));
        EXPECT_EQ(h.find<QLabel>("onboardingTitle")->text(), QString::fromUtf8(s.title));
        // A support step shows no bullets; every other step shows exactly two.
        EXPECT_EQ(h.view->page()->bullets().size(), s.support ? 0u : 2u);
        if (!s.support) {
            // A bullet's accessible name joins title and detail with ", ".
            EXPECT_EQ(h.view->page()->bullets()[0]->accessibleName(),
                      QString::fromUtf8(s.bullets[0].title) + QStringLiteral(", ") +
                          QString::fromUtf8(s.bullets[0].detail));
        }
        EXPECT_EQ(h.find("onboardingRate") != nullptr, s.support);
        EXPECT_EQ(h.find("onboardingCoffee") != nullptr, s.support);
        // The step's picture must have been asked for by the time the step shows.
        EXPECT_TRUE(h.requested.count(s.picture)) << s.picture;
        EXPECT_EQ(h.finishes, 0);
        h.click("onboardingContinue");
    }
    EXPECT_EQ(h.finishes, 1);
    // Finishing leaves the view on the last step; it neither wraps nor advances.
    EXPECT_EQ(h.view->step(), 4);
    // Exactly one page is in the area after all the changes.
    EXPECT_EQ(h.view->pageArea()->findChildren<OnboardingPage*>().size(), 1);
}

TEST(OnboardingViewTest, BackStepsOneBackAndSkipFinishesFromAnyStep) {
    // Targets 0, 2 and 4 cover the first, a middle and the last step. Back is clicked only past
    // the first step, because click asserts the button is visible.
    for (int target : {0, 2, 4}) {
        SCOPED_TRACE(target);
        Harness h({1440, 940});
        for (int i = 0; i < target; ++i) {
            h.click("onboardingContinue");
        }
        ASSERT_EQ(h.view->step(), target);
        if (target > 0) {
            h.click("onboardingBack");
            EXPECT_EQ(h.view->step(), target - 1);
        }
        h.click("onboardingSkip");
        EXPECT_EQ(h.finishes, 1);
    }
}

TEST(OnboardingViewTest, TheKeyboardWorksTheOnboardingReturnPressesThePrimaryButton) {
    Harness h({1440, 940});
    // Key events reach widgets only in an exposed, active window; without this focusWidget can
    // stay null.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(h.view.get(), 30'000));
    QApplication::setActiveWindow(h.view.get());
    // The key goes where the keyboard sends it: to the focused widget, or to the window while a
    // step change has left nothing focused.
    const auto keyboardTarget = [&h]() -> QWidget* {
        QWidget* focused = QApplication::focusWidget();
        return focused != nullptr ? focused : h.view.get();
    };

    // The keyboard starts on the button Return acts on, so Space goes forward, never skips; a
    // focused Back that goes away on the first step hands the focus back to it.
    auto* forward = h.find("onboardingContinue");
    // Continue holds the focus from the start.
    EXPECT_EQ(QApplication::focusWidget(), forward);
    QTest::keyClick(keyboardTarget(), Qt::Key_Space);
    EXPECT_EQ(h.view->step(), 1);
    // Back takes the focus on step 1. Going back to step 0 hides it, and the next check requires
    // the focus to move to Continue rather than be lost.
    h.find("onboardingBack")->setFocus(Qt::TabFocusReason);
    QTest::keyClick(keyboardTarget(), Qt::Key_Space);
    EXPECT_EQ(h.view->step(), 0);
    EXPECT_EQ(QApplication::focusWidget(), forward);
    EXPECT_EQ(h.finishes, 0);

    // Tab reaches the buttons (Back is hidden on the first step), and each shows it has the focus.
    std::vector<QString> reached;
    // Two Tabs, because Back is hidden on step 0. Names are sorted later, so the order of reaching
    // them does not matter.
    for (int i = 0; i < 2; ++i) {
        QTest::keyClick(keyboardTarget(), Qt::Key_Tab);
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        reached.push_back(focused->objectName());
        // Each button is grabbed with and without the focus. The focus is then restored so the
        // next Tab starts from the same widget.
        const QImage looks = focused->grab().toImage();
        focused->clearFocus();
        const QImage unfocused = focused->grab().toImage();
        focused->setFocus(Qt::TabFocusReason);
        EXPECT_NE(looks, unfocused) << reached.back().toStdString() << " shows no focus";
    }
    QStringList names(reached.begin(), reached.end());
    names.sort();
    EXPECT_EQ(names.join(u' ').toStdString(), "onboardingContinue onboardingSkip");

    // Return and Enter continue with the focus on Continue or on nothing, and start creating on
    // the last step.
    forward->setFocus(Qt::TabFocusReason);
    // Odd steps send Return and even steps send the keypad Enter, with KeypadModifier. From step 2
    // on the view itself holds the focus, so the keys also work with no button focused.
    for (int step = 1; step <= TessaluvineOnboardingView::kLastStep; ++step) {
        if (step == 2) {
            h.view->setFocus();
        }
        QTest::keyClick(keyboardTarget(), step % 2 ? Qt::Key_Return : Qt::Key_Enter,
                        step % 2 ? Qt::NoModifier : Qt::KeypadModifier);
        QApplication::processEvents();
        EXPECT_EQ(h.view->step(), step);
    }
    EXPECT_EQ(h.finishes, 0);
    // On the last step Return finishes instead of advancing.
    QTest::keyClick(h.view.get(), Qt::Key_Return);
    EXPECT_EQ(h.finishes, 1);
}

// Return acts on the focused button: on "Skip onboarding" it skips, whatever the step.
TEST(OnboardingViewTest, ReturnOnTheFocusedSkipSkips) {
    FocusedControlKeys focusedKeys;
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
        Harness h(QSize(1200, 800));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(h.view.get(), 30'000));
        QApplication::setActiveWindow(h.view.get());
        h.click("onboardingContinue");
        ASSERT_EQ(h.view->step(), 1);
        QWidget* skip = h.find("onboardingSkip");
        skip->setFocus(Qt::TabFocusReason);
        // Enter is sent as the keypad key. Space is included too, so every activating key on the
        // focused Skip must finish.
        QTest::keyClick(skip, key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        EXPECT_EQ(h.finishes, 1) << key;
        // Skipping finishes without changing the step.
        EXPECT_EQ(h.view->step(), 1) << key;
    }
}

TEST(OnboardingViewTest, SupportButtonsRecordTheClickOpenTheirPageAndKeepTheStep) {
    struct Case {
        const char* button;
        RavellineEngagement::Action action;
        const std::string& address;
    };
    const Case cases[] = {
        {"onboardingCoffee", RavellineEngagement::Action::tip, TessaluvineCommunity::tips()},
        {"onboardingRate", RavellineEngagement::Action::review, TessaluvineCommunity::review()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        Harness h({1440, 940});
        // Four clicks reach step 4, the support step.
        for (int i = 0; i < 4; ++i) {
            h.click("onboardingContinue");
        }
        // The coffee button's description is checked in both cases, whichever button the case
        // clicks.
        EXPECT_EQ(h.find("onboardingCoffee")->accessibleDescription(),
                  QStringLiteral("Opens Buy Me a Coffee in your browser"));
        h.click(c.button);
        ASSERT_EQ(h.opened.size(), 1u);
        EXPECT_EQ(h.opened[0], QUrl(QString::fromStdString(c.address)));
        EXPECT_FALSE(c.address.empty());
        EXPECT_TRUE(h.view->engagement().hasClicked(c.action));
        // The click is stored, so another model over the same store sees it too.
        EXPECT_TRUE(RavellineEngagement(*h.store).hasClicked(c.action));
        EXPECT_EQ(h.view->step(), 4);
        EXPECT_EQ(h.finishes, 0);

        // No browser: the page says so under the buttons, with the address to copy.
        QLabel* note = h.view->page()->supportNote();
        ASSERT_NE(note, nullptr);
        // Before a failed open, the note does not show the address.
        EXPECT_FALSE(note->text().contains(QString::fromStdString(c.address)));
        // The second click gets a failed answer from the browser.
        h.browserOpens = false;
        h.click(c.button);
        // The note then reads the fixed text followed by the address, and it can be selected with
        // the mouse so the address can be copied.
        EXPECT_EQ(note->text(), QStringLiteral("No browser opened. The page is at ") +
                                    QString::fromStdString(c.address));
        EXPECT_TRUE(note->isVisible());
        EXPECT_TRUE(note->textInteractionFlags() & Qt::TextSelectableByMouse);
    }
}

// Where the parts of the screen sit for a window size.
struct LayoutCase {
    // Window size the view is resized to.
    QSize window;
    // True when the picture sits left of the copy; false when it sits above it.
    bool pictureBesideCopy;
    // True when progress and navigation share one footer row.
    bool footerInOneRow;
    // Whether the progress shows dots.
    bool dots;
    // Expected width of the navigation in pixels.
    int navigationWidth;
    // Pixels between Skip's right edge and the view's right edge.
    int sideMargin;
    int maxFrameWidth;  // the picture and copy together
};

TEST(OnboardingViewTest, ScreenArrangementFollowsTheWindowSize) {
    // 1440x940 puts picture beside copy with a stacked footer. 700x900 stacks picture and copy
    // with a 24 pixel margin and a frame of at most 500. 1440x460 puts the footer in one row
    // without dots. At 400 wide the navigation is 400 - 48 = 352, the window less two 24 pixel
    // margins.
    const LayoutCase cases[] = {
        {{1440, 940}, true, false, true, 420, 48, 1120},
        {{700, 900}, false, false, true, 420, 24, 500},
        {{1440, 460}, true, true, false, 360, 48, 1120},
        {{400, 700}, false, false, true, 400 - 48, 24, 500},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.window.width() << "x" << c.window.height());
        Harness h(c.window);
        QWidget* picture = h.find("onboardingPicture");
        QWidget* copy = h.find("onboardingCopy");
        ASSERT_NE(picture, nullptr);
        ASSERT_NE(copy, nullptr);
        const QRect p = h.inView(picture), t = h.inView(copy);
        if (c.pictureBesideCopy) {
            // Beside: the picture ends at or before the copy starts, and the two overlap
            // vertically.
            EXPECT_LE(p.right(), t.left());
            EXPECT_GT(p.bottom(), t.top());
        } else {
            // Stacked: the picture ends above the copy, and both share a left edge.
            EXPECT_LE(p.bottom(), t.top());
            EXPECT_EQ(p.left(), t.left());
        }
        EXPECT_LE(p.united(t).width(), c.maxFrameWidth);
        // Every text of the page gets the height its lines need at the width it was given.
        for (const QLabel* label : h.view->page()->findChildren<QLabel*>()) {
            if (label->wordWrap()) {
                EXPECT_GE(label->height(), label->heightForWidth(label->width()))
                    << label->text().toStdString();
            }
        }

        ASSERT_EQ(h.view->size(), c.window);
        const QRect progress = h.inView(h.find("onboardingProgress"));
        const QRect navigation = h.inView(h.find("onboardingNavigation"));
        if (c.footerInOneRow) {
            // Progress and navigation side by side, centred together.
            EXPECT_EQ(navigation.left() - progress.right() - 1, 24);
            EXPECT_EQ(progress.center().y(), navigation.center().y());
            EXPECT_NEAR((progress.left() + navigation.right()) / 2, h.view->width() / 2, 1);
        } else {
            EXPECT_LE(progress.bottom(), navigation.top());
            EXPECT_NEAR(progress.center().x(), h.view->width() / 2, 1);
            EXPECT_NEAR(navigation.center().x(), h.view->width() / 2, 1);
        }
        EXPECT_EQ(h.view->progress()->showsDots(), c.dots);
        EXPECT_EQ(navigation.width(), c.navigationWidth);

        // Margins: the skip button ends at the side margin, the footer at the bottom margin.
        const QRect skip = h.inView(h.find("onboardingSkip"));
        // Same right() rule: at 1440 wide with a 48 margin, skip.right() is 1440 - 48 - 1 = 1391.
        EXPECT_EQ(h.view->width() - skip.right() - 1, c.sideMargin);
        // The footer ends 18 pixels above the bottom edge.
        EXPECT_EQ(h.view->height() - navigation.bottom() - 1, 18);
        // The page stays between header and footer.
        const QRect area = h.inView(h.view->pageArea());
        EXPECT_GE(area.top(), skip.bottom());
        // The area ends at or above whichever of progress or navigation starts higher.
        EXPECT_LE(area.bottom(), std::min(progress.top(), navigation.top()));
    }
}

TEST(OnboardingViewTest, ResizingAcrossTheThresholdsRearrangesTheSameStep) {
    Harness h({1440, 940});
    // Step 1 is used so the checks can show the step survives the resizes.
    h.click("onboardingContinue");
    // 700 wide leaves the wide arrangement, and the same step's page is rearranged rather than
    // replaced.
    h.view->resize(700, 900);
    QApplication::processEvents();
    EXPECT_FALSE(h.view->page()->content().wide);
    EXPECT_EQ(h.view->step(), 1);
    EXPECT_EQ(h.view->page()->content().step, 1);
    // 1440x460 goes back to wide and also drops the dots.
    h.view->resize(1440, 460);
    QApplication::processEvents();
    EXPECT_TRUE(h.view->page()->content().wide);
    EXPECT_FALSE(h.view->progress()->showsDots());
}

TEST(OnboardingViewTest, APageTooTallForItsAreaShrinksAsAWholeAndNeverGrows) {
    struct Case {
        QSize window;
        bool shrinks;
    };
    // 1440x240 and 420x440 are too short for the page, so it is scaled below 1 and made narrower
    // than its area. Taller sizes keep scale 1 and the full width.
    const Case cases[] = {
        {{1440, 940}, false}, {{1440, 2000}, false}, {{700, 900}, false},
        {{1440, 240}, true},  {{420, 440}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.window.width() << "x" << c.window.height());
        Harness h(c.window);
        OnboardingFittedContent* area = h.view->pageArea();
        OnboardingPage* page = h.view->page();
        const QFont title = h.find<QLabel>("onboardingTitle")->font();
        if (c.shrinks) {
            EXPECT_LT(area->scale(), 1.0);
            EXPECT_LT(page->width(), area->width());
        } else {
            EXPECT_EQ(area->scale(), 1.0);
            EXPECT_EQ(page->width(), area->width());
            // Unscaled, the title's pixel size is titleSize(42) rounded up; for example 41.2 gives
            // 42.
            const double base = area->pageLayout().titleSize(42);
            EXPECT_EQ(title.pixelSize(), int(std::ceil(base)));
        }
        // Centred in the area and inside it.
        EXPECT_LE(page->height(), area->height());
        EXPECT_GE(page->y(), 0);
        // Centred within one pixel on both axes.
        EXPECT_NEAR(page->geometry().center().x(), area->width() / 2, 1);
        EXPECT_NEAR(page->geometry().center().y(), area->height() / 2, 1);
    }
}

// A resize arranges the page only when its frames change: a page that keeps fitting with the same
// layout is left as it is, and so is any page when the size comes again.
TEST(OnboardingViewTest, AResizeArrangesThePageOnlyForFramesItLacks) {
    struct Case {
        QSize from;
        QSize to;
        bool rearranges;
    };
    const Case cases[] = {
        // Pages that keep fitting, with the same layout.
        {{1440, 2000}, {1440, 1900}, false},
        {{1440, 2000}, {1300, 2000}, false},
        {{700, 900}, {700, 1000}, false},
        // Shrunk pages whose fitting changes.
        {{1440, 240}, {1440, 260}, true},
        {{420, 440}, {430, 440}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.from.width() << "x" << c.from.height() << " to "
                                          << c.to.width() << "x" << c.to.height());
        Harness h(c.from);
        OnboardingPage* page = h.view->page();
        // arrangeCount is read before the resize, so any later increase means the resize
        // rearranged the page.
        const int before = page->arrangeCount();
        h.view->resize(c.to);
        QApplication::processEvents();
        // A resize keeps the same page object.
        ASSERT_EQ(h.view->page(), page);
        EXPECT_EQ(page->arrangeCount() > before, c.rearranges);

        // The same size again: the page keeps its frames and its place.
        const int after = page->arrangeCount();
        const QRect placed = page->geometry();
        OnboardingFittedContent* area = h.view->pageArea();
        // Growing the area by one pixel and shrinking it back returns it to its old size. The page
        // must end in its old place, and a page that kept fitting must not be rearranged at all.
        area->resize(area->width() + 1, area->height());
        area->resize(area->width() - 1, area->height());
        EXPECT_EQ(page->geometry(), placed);
        if (!c.rearranges) {
            EXPECT_EQ(page->arrangeCount(), after);
        }
    }
}

TEST(OnboardingViewTest, MissingPicturesLeaveTheScreensComplete) {
    // Without pictures, no logo widget is made at all.
    Harness h({1440, 940}, true, false);
    EXPECT_EQ(h.view->logo(), nullptr);
    EXPECT_EQ(h.find("onboardingLogo"), nullptr);
    for (int step = 0; step < 5; ++step) {
        SCOPED_TRACE(step);
        auto* title = h.find<QLabel>("onboardingTitle");
        ASSERT_NE(title, nullptr);
        EXPECT_TRUE(title->isVisible());
        EXPECT_GT(title->height(), 0);
        EXPECT_TRUE(h.find("onboardingContinue")->isVisible());
        // The title must lie wholly inside the page area on every step.
        EXPECT_TRUE(h.view->pageArea()->rect().contains(
            QRect(title->mapTo(h.view->pageArea(), QPoint(0, 0)), title->size())));
        h.click("onboardingContinue");
    }
    EXPECT_EQ(h.finishes, 1);

    Harness pictured({1440, 940});
    ASSERT_NE(pictured.view->logo(), nullptr);
    // With pictures, the logo is 36 by 36.
    EXPECT_EQ(pictured.view->logo()->size(), QSize(36, 36));
}

TEST(OnboardingViewTest, PictureLookupGivesNothingForUnknownOrUnreadableFiles) {
    // An unknown name and a name that steps up with ".." both give a null image.
    EXPECT_TRUE(onboardingImage("no-such-picture").isNull());
    EXPECT_TRUE(onboardingImage("../Info").isNull());
}

TEST(OnboardingViewTest, StepChangesCrossFadeUnlessMotionIsReduced) {
    for (bool reduceMotion : {false, true}) {
        SCOPED_TRACE(reduceMotion);
        Harness h({1440, 940}, reduceMotion);
        h.click("onboardingContinue");
        EXPECT_EQ(h.view->step(), 1);
        // Right after the click a fade runs only when motion is not reduced. Waiting until it ends
        // must leave one page, showing step 1.
        EXPECT_EQ(h.view->pageArea()->fading(), !reduceMotion);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !h.view->pageArea()->fading(); }, 30'000));
        EXPECT_EQ(h.view->pageArea()->findChildren<OnboardingPage*>().size(), 1);
        EXPECT_EQ(h.view->page()->content().step, 1);
    }
}

}  // namespace
}  // namespace tess
