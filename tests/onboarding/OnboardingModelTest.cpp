/*
 * Checks the onboarding layout rules, the step table and the presentation object. The layout rules
 * derive window flags, page frames and a fitted scale from sizes. The step table must give each
 * title one line break and leave support to the last step. The presentation shows onboarding until
 * a completion flag is stored, follows that flag in the store and emits showsOnboardingChanged on
 * each change.
 */
#include "onboarding/OnboardingLayout.h"
#include "onboarding/OnboardingSteps.h"
#include "onboarding/TessaluvineOnboardingPresentation.h"
#include "platform/SettingsStore.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <cstring>

namespace tess {
namespace {

struct WindowCase {
    double width, height;
    bool wide, isShort;
    double margin, navigationMaxWidth;
    bool dots;
};

TEST(OnboardingLayoutTest, WindowFlagsFollowTheOfferedSize) {
    // Wide holds from width 760 up (759 is not) or whenever the window is landscape, as with
    // 700x600. Short needs wide plus a low height: 700x499 is short, 700x600 is not, and portrait
    // 400x460 is neither.
    const WindowCase cases[] = {
        {1440, 940, true, false, 48, 420, true},  // wide, roomy
        {700, 900, false, false, 24, 420, true},  // narrow portrait
        {1440, 460, true, true, 48, 360, true},   // wide and low: short
        {760, 1000, true, false, 48, 420, true},  // the wide threshold itself
        {759, 1000, false, false, 24, 420, true},
        {700, 600, true, false, 48, 420, true},  // landscape though narrow
        {700, 499, true, true, 48, 360, true},
        {600, 460, true, true, 48, 360, true},
        {400, 460, false, false, 24, 420, true},  // low but portrait: not short
    };
    for (const WindowCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height);
        const auto layout = OnboardingLayout::forWindow(c.width, c.height);
        EXPECT_EQ(layout.wide, c.wide);
        EXPECT_EQ(layout.isShort, c.isShort);
        // Wide windows get 48 margins and narrow ones 24. Short windows cap navigation at 360
        // instead of 420.
        EXPECT_EQ(layout.sideMargin(), c.margin);
        EXPECT_EQ(layout.navigationMaxWidth(), c.navigationMaxWidth);
        EXPECT_EQ(layout.showsDots(), !c.isShort);
    }
}

struct PageCase {
    bool wide;
    double width, height;
    bool compact;
    double spacing, maxWidth;
    std::optional<double> pictureWidth;
    double pictureHeight;
    double titleSize;  // for the default base size of 42
};

TEST(OnboardingLayoutTest, PageFramesFollowThePageArea) {
    // Wide pages use spacing 54, or 28 when compact, with width 1120 and a picture width. Narrow
    // pages use 20 or 12, with 500 and no picture width. Narrow compact pictures take 0.22 of the
    // height: 400 gives 88 and 479.5 gives 105.49. Compact titles shrink by 0.88.
    const PageCase cases[] = {
        {true, 1344, 760, false, 54, 1120, 510, 510, 42},
        {true, 1000, 500, false, 54, 1120, 440, 470, 42},
        {true, 1000, 400, true, 28, 1120, 440, 300, 42 * 0.88},
        {false, 652, 700, false, 20, 500, std::nullopt, 220, 38},
        {false, 652, 500, false, 20, 500, std::nullopt, 160, 38},
        {false, 652, 400, true, 12, 500, std::nullopt, 88, 38 * 0.88},
        {false, 652, 479.5, true, 12, 500, std::nullopt, 105.49, 38 * 0.88},
    };
    for (const PageCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.wide << " " << c.width << "x" << c.height);
        const auto page = OnboardingPageLayout::forPage(c.wide, c.width, c.height);
        EXPECT_EQ(page.compact, c.compact);
        EXPECT_EQ(page.spacing, c.spacing);
        EXPECT_EQ(page.maxWidth, c.maxWidth);
        EXPECT_EQ(page.pictureWidth, c.pictureWidth);
        EXPECT_DOUBLE_EQ(page.pictureHeight, c.pictureHeight);
        EXPECT_DOUBLE_EQ(page.titleSize(42), c.titleSize);
        // Only wide pages cap the copy width. Copy spacing is 12 when compact, otherwise 20.
        EXPECT_EQ(page.copyMaxWidth.has_value(), c.wide);
        EXPECT_EQ(page.copySpacing, c.compact ? 12 : 20);
    }
    // A larger preferred text size never passes the cap of the layout.
    EXPECT_DOUBLE_EQ(OnboardingPageLayout::forPage(true, 1000, 600).titleSize(60), 52);
}

// The scale is the first size over the second, capped at 1, with the second taken as at least one
// pixel. So 0.5 against 0.2 gives 0.5/1 = 0.5, and 300 against 0 gives 1.
TEST(OnboardingLayoutTest, FittedContentShrinksButNeverGrows) {
    EXPECT_DOUBLE_EQ(fittedScale(400, 800), 0.5);
    EXPECT_DOUBLE_EQ(fittedScale(800, 400), 1.0);
    EXPECT_DOUBLE_EQ(fittedScale(500, 500), 1.0);
    EXPECT_DOUBLE_EQ(fittedScale(0.5, 0.2), 0.5);  // a content below one pixel
    EXPECT_DOUBLE_EQ(fittedScale(300, 0), 1.0);
}

// Each title has exactly one line break, and only the final step is marked support. The name of
// step 3 and the picture of step 4 are pinned, so at least five steps are needed.
TEST(OnboardingStepsTest, EveryTitleHasOneLineBreakAndOnlyTheLastStepIsSupport) {
    const auto& steps = onboardingSteps();
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const std::string title = steps[i].title;
        EXPECT_EQ(std::count(title.begin(), title.end(), '\n'), 1) << i;
        EXPECT_EQ(steps[i].support, i + 1 == steps.size()) << i;
    }
    EXPECT_STREQ(steps[3].name, "Play & share");
    EXPECT_STREQ(steps[4].picture, "support");
}

class PresentationTest : public ::testing::Test {
protected:
    // Each test gets a fresh in-memory store, and `replays_` counts calls to the replay action.
    std::unique_ptr<SettingsStore> store_ = SettingsStore::inMemory();
    int replays_ = 0;
};

// Finishing stores completion and emits once with false. A presentation built later over the same
// store starts hidden, and neither finishing nor constructing runs the replay action.
TEST_F(PresentationTest, AFreshStoreShowsTheOnboardingUntilItIsFinished) {
    TessaluvineOnboardingPresentation presentation(*store_, [this] { ++replays_; });
    EXPECT_TRUE(presentation.showsOnboarding());
    QSignalSpy spy(&presentation, &TessaluvineOnboardingPresentation::showsOnboardingChanged);
    presentation.finish();
    EXPECT_FALSE(presentation.showsOnboarding());
    EXPECT_EQ(store_->boolValue(TessaluvineOnboarding::completedKey), true);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_FALSE(spy.at(0).at(0).toBool());

    // The next launch goes straight to the content.
    TessaluvineOnboardingPresentation next(*store_);
    EXPECT_FALSE(next.showsOnboarding());
    EXPECT_EQ(replays_, 0);
}

TEST_F(PresentationTest, ARequestRunsTheReplayActionThenShowsTheOnboardingAgain) {
    store_->setBool(TessaluvineOnboarding::completedKey, true);
    TessaluvineOnboardingPresentation presentation(*store_, [this] { ++replays_; });
    QSignalSpy spy(&presentation, &TessaluvineOnboardingPresentation::showsOnboardingChanged);
    // Each request runs the replay action, but only the first changes what shows. So two requests
    // give two replays and one signal, and finishing adds the second signal.
    presentation.request();
    EXPECT_EQ(replays_, 1);
    EXPECT_TRUE(presentation.showsOnboarding());
    // Asking again while it shows only runs the action.
    presentation.request();
    EXPECT_EQ(replays_, 2);
    EXPECT_EQ(spy.count(), 1);
    presentation.finish();
    EXPECT_FALSE(presentation.showsOnboarding());
    EXPECT_TRUE(presentation.completed());
    EXPECT_EQ(spy.count(), 2);
}

TEST_F(PresentationTest, RemovingTheStoredCompletionShowsTheOnboardingAgain) {
    store_->setBool(TessaluvineOnboarding::completedKey, true);
    TessaluvineOnboardingPresentation presentation(*store_);
    QSignalSpy spy(&presentation, &TessaluvineOnboardingPresentation::showsOnboardingChanged);
    // Removing the key from the store, not through the presentation, is enough for it to show the
    // onboarding again and emit.
    store_->remove(TessaluvineOnboarding::completedKey);
    EXPECT_TRUE(presentation.showsOnboarding());
    EXPECT_EQ(spy.count(), 1);
}

}  // namespace
}  // namespace tess
