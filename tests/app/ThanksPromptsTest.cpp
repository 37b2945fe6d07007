#include "app/MainShell.h"
#include "app/ThanksPromptRules.h"
#include "app/ThanksPrompts.h"
#include "onboarding/EngagementKeys.h"
#include "onboarding/RavellineEngagement.h"
#include "platform/SettingsStore.h"

#include "ShellHarness.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tess {
namespace {

using namespace std::chrono_literals;
namespace keys = engagement_keys;
using Milestone = RavellineEngagement::Milestone;

// --- The conditions ------------------------------------------------------------------------------

struct ConditionCase {
    const char* name;
    ThanksPromptInputs inputs;
    bool exportPrompt;
    bool radioPrompt;
};

ThanksPromptInputs bothDue() {
    // Every due flag is set and no blocker is set, so each case below changes one field of this
    // baseline.
    return {.pendingExportThanks = true, .pendingRadioThanks = true, .leftMilestoneRadio = true};
}

ThanksPromptInputs with(std::function<void(ThanksPromptInputs&)> change) {
    ThanksPromptInputs inputs = bothDue();
    change(inputs);
    return inputs;
}

TEST(ThanksPromptRulesTest, EachConditionHoldsOnlyInAQuietWindow) {
    // From the table: the export prompt needs its pending flag and only stops for exporting,
    // presenting or a sheet. The radio prompt also needs Radio left at its milestone, and it also
    // stops while Radio runs or the thanks sheet is up.
    const std::vector<ConditionCase> cases{
        {"both due, nothing in the way", bothDue(), true, true},
        {"nothing due", {}, false, false},
        {"export not due", with([](auto& in) { in.pendingExportThanks = false; }), false, true},
        {"radio not due", with([](auto& in) { in.pendingRadioThanks = false; }), true, false},
        {"radio not left at its milestone", with([](auto& in) { in.leftMilestoneRadio = false; }),
         true, false},
        {"radio running", with([](auto& in) { in.radioActive = true; }), true, false},
        {"thanks sheet up", with([](auto& in) { in.showsThanks = true; }), true, false},
        {"exporting", with([](auto& in) { in.exporting = true; }), false, false},
        {"presenting", with([](auto& in) { in.presenting = true; }), false, false},
        {"a sheet up", with([](auto& in) { in.sheetShown = true; }), false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(canPresentExportThanks(c.inputs), c.exportPrompt) << c.name;
        EXPECT_EQ(canPresentRadioThanks(c.inputs), c.radioPrompt) << c.name;
    }
}

// --- The prompts over time -----------------------------------------------------------------------

class ThanksPromptsTest : public ::testing::Test, protected testing::ShellHarness {
protected:
    ThanksPromptsTest()
        : store_(SettingsStore::inMemory()),
          shell_(controllers()),
          engagement_(std::make_unique<RavellineEngagement>(*store_)),
          prompts_(std::make_unique<ThanksPrompts>(shell_, *engagement_, loop)) {}

    // A fresh main window over what the store holds now.
    void reopen() {
        // The old prompts are destroyed before the engagement they refer to is replaced.
        prompts_.reset();
        engagement_ = std::make_unique<RavellineEngagement>(*store_);
        prompts_ = std::make_unique<ThanksPrompts>(shell_, *engagement_, loop);
    }

    // The action is over: the values the prompts follow are taken up.
    void settle() { loop.runPosted(); }

    void saveTwoVideos() {
        prompts_->videoSaved(std::string("save-1"));
        prompts_->videoSaved(std::string("save-2"));
        settle();
    }

    // Starts and leaves Radio `times` times, each its own action.
    void radioRuns(int times) {
        for (int i = 0; i < times; ++i) {
            radio.setActive(true);
            settle();
            radio.setActive(false);
            settle();
        }
    }

    bool showsThanks() const { return engagement_->showsThanks(); }

    std::unique_ptr<SettingsStore> store_;
    MainShell shell_;
    std::unique_ptr<RavellineEngagement> engagement_;
    std::unique_ptr<ThanksPrompts> prompts_;
};

TEST_F(ThanksPromptsTest, NothingWaitsBeforeTheWindowShows) {
    store_->setInt(keys::kSaveCount, 3);
    // Without `start()`, nothing is scheduled, even with three saves counted.
    reopen();
    loop.advance(30s);
    EXPECT_FALSE(prompts_->exportPromptWaiting());
    EXPECT_FALSE(showsThanks());
}

TEST_F(ThanksPromptsTest, APromptDueFromAnEarlierRunIsOfferedAfterTheFullWait) {
    store_->setInt(keys::kSaveCount, 3);
    store_->setInt(keys::kPresentedSave, 2);
    reopen();
    // With three saves counted and two presented, an export prompt is already due. It still waits
    // the full 11 s, and presenting it records save count 3 as presented.
    prompts_->start();
    loop.advance(10900ms);
    EXPECT_FALSE(showsThanks());
    loop.advance(100ms);
    EXPECT_TRUE(showsThanks());
    EXPECT_EQ(engagement_->thanksMilestone(), Milestone::export_);
    EXPECT_EQ(store_->intValue(keys::kPresentedSave), 3);
}

TEST_F(ThanksPromptsTest, ARadioPromptFromAnEarlierRunIsNeverOffered) {
    // Six sessions count as pending. However, "left at the milestone" comes only from leaving
    // Radio within the running prompts, never from the stored count, so this prompt never shows.
    store_->setInt(keys::kRadioSessions, 6);
    reopen();
    ASSERT_TRUE(engagement_->pendingRadioThanks());
    prompts_->start();
    loop.advance(60s);
    EXPECT_FALSE(showsThanks());
    EXPECT_FALSE(prompts_->radioPromptWaiting());
}

TEST_F(ThanksPromptsTest, SavedVideosAreCountedOncePerIdentifierAndNoneCountsNothing) {
    prompts_->start();
    prompts_->videoSaved(std::string("A"));
    // A save with no identifier counts nothing, and a repeated identifier counts once.
    prompts_->videoSaved(std::nullopt);
    prompts_->videoSaved(std::string("A"));
    EXPECT_EQ(store_->intValue(keys::kSaveCount), 1);
    prompts_->videoSaved(std::string("B"));
    EXPECT_EQ(store_->intValue(keys::kSaveCount), 2);
    settle();
    // The second distinct save is what makes the export prompt wait.
    EXPECT_TRUE(prompts_->exportPromptWaiting());
    loop.advance(11s);
    EXPECT_TRUE(showsThanks());
}

TEST_F(ThanksPromptsTest,
       AnythingThatCoversTheWindowCancelsTheExportPromptAndItsEndRestartsTheWait) {
    struct Cover {
        const char* name;
        std::function<void(bool)> set;
    };
    const std::vector<Cover> covers{
        {"library", [this](bool on) { shell_.setShowVisualizerBrowser(on); }},
        {"project settings", [this](bool on) { shell_.setShowProjectSettings(on); }},
        {"help", [this](bool on) { shell_.setShowHelp(on); }},
        {"radio library", [this](bool on) { shell_.setShowRadio(on); }},
        {"music picker", [this](bool on) { shell_.setShowMusicPicker(on); }},
        {"export", [this](bool on) { exporter.setExporting(on); }},
        {"presentation", [this](bool on) { presentation.setPresented(on); }},
    };
    for (const auto& cover : covers) {
        SCOPED_TRACE(cover.name);
        // Each round clears the presented count and sets two saves, so that every cover starts
        // from a due prompt in a fresh window.
        store_->remove(keys::kPresentedSave);
        store_->setInt(keys::kSaveCount, 2);
        reopen();
        prompts_->start();
        loop.advance(10s);
        cover.set(true);
        settle();
        // The cover cancels the wait at once. No leftover timer shows the prompt during the 5 s
        // under the cover.
        EXPECT_FALSE(prompts_->exportPromptWaiting());
        loop.advance(5s);
        EXPECT_FALSE(showsThanks());
        cover.set(false);
        settle();
        loop.advance(10s);
        // At 10 s after the cover ends, nothing shows. At 11 s it shows, so the wait restarted
        // from zero.
        EXPECT_FALSE(showsThanks()) << "a new wait is a full one";
        loop.advance(1s);
        EXPECT_TRUE(showsThanks());
    }
}

TEST_F(ThanksPromptsTest, ACoverThatComesAndGoesWithinOneActionRestartsNothing) {
    saveTwoVideos();
    prompts_->start();
    loop.advance(10s);
    shell_.setShowHelp(true);
    // The cover is shown and hidden before one settle, so the prompts never see it. The wait
    // started at 0 s still ends at 11 s.
    shell_.setShowHelp(false);
    settle();
    loop.advance(1s);
    EXPECT_TRUE(showsThanks());
}

TEST_F(ThanksPromptsTest, ABusyWindowDelaysThePromptUntilASecondAfterItIsFree) {
    prompts_->start();
    saveTwoVideos();
    presentation.windowCanTakeSheet = false;
    loop.advance(11s);
    EXPECT_FALSE(showsThanks());
    // While the window cannot take a sheet, the due prompt rechecks each second and keeps waiting
    // for 30 s and beyond.
    for (int second = 0; second < 30; ++second) {
        loop.advance(1s);
    }
    EXPECT_FALSE(showsThanks());
    EXPECT_TRUE(prompts_->exportPromptWaiting()) << "it keeps looking, without a limit";
    presentation.windowCanTakeSheet = true;
    // The check after the window becomes free runs one full second later: not at 999 ms, but at
    // 1000 ms.
    loop.advance(999ms);
    EXPECT_FALSE(showsThanks());
    loop.advance(1ms);
    EXPECT_TRUE(showsThanks());
    EXPECT_FALSE(prompts_->exportPromptWaiting());
}

TEST_F(ThanksPromptsTest, APromptWhoseConditionFailsWhileTheWindowIsBusyEndsWithoutShowing) {
    prompts_->start();
    saveTwoVideos();
    presentation.windowCanTakeSheet = false;
    loop.advance(12s);
    // Any recorded click stops both prompts, so when the window frees up, the pending export
    // prompt ends instead of showing.
    engagement_->recordClick(RavellineEngagement::Action::tip);
    presentation.windowCanTakeSheet = true;
    loop.advance(1s);
    EXPECT_FALSE(showsThanks());
    EXPECT_FALSE(prompts_->exportPromptWaiting());
}

TEST_F(ThanksPromptsTest, EachRadioStartIsASessionAndLeavingAtTheMilestoneMarksIt) {
    prompts_->start();
    radioRuns(3);
    EXPECT_EQ(store_->intValue(keys::kRadioSessions), 3);
    // Leaving Radio after three sessions is not the milestone. Leaving after the fourth, below,
    // is.
    EXPECT_FALSE(prompts_->leftMilestoneRadio());
    radio.setActive(true);
    settle();
    EXPECT_EQ(store_->intValue(keys::kRadioSessions), 4);
    EXPECT_FALSE(prompts_->leftMilestoneRadio()) << "still in Radio";
    radio.setActive(false);
    settle();
    EXPECT_TRUE(prompts_->leftMilestoneRadio());
}

TEST_F(ThanksPromptsTest, RadioStartedAndLeftWithinOneActionCountsNoSession) {
    prompts_->start();
    radio.setActive(true);
    radio.setActive(false);
    settle();
    // Started and stopped before a settle, Radio is never seen as active, so no session key is
    // written at all.
    EXPECT_FALSE(store_->contains(keys::kRadioSessions));
}

TEST_F(ThanksPromptsTest, TheRadioPromptFollowsLeavingRadioByFourSeconds) {
    prompts_->start();
    radioRuns(4);
    // The radio prompt shows exactly 4 s after Radio is left: not at 3.9 s, but at 4.0 s. Showing
    // clears the milestone mark and stores 4 as the presented session.
    loop.advance(3900ms);
    EXPECT_FALSE(showsThanks());
    loop.advance(100ms);
    EXPECT_TRUE(showsThanks());
    EXPECT_EQ(engagement_->thanksMilestone(), Milestone::radio);
    EXPECT_FALSE(prompts_->leftMilestoneRadio());
    EXPECT_EQ(store_->intValue(keys::kPresentedRadio), 4);
}

TEST_F(ThanksPromptsTest, StartingRadioAgainDuringTheWaitCancelsTheRadioPromptUntilThatRunEnds) {
    prompts_->start();
    radioRuns(4);
    loop.advance(2s);
    // Re-entering Radio clears the milestone mark and cancels the 4 s wait. Nothing shows during
    // the next 30 s in Radio.
    radio.setActive(true);
    settle();
    EXPECT_FALSE(prompts_->leftMilestoneRadio());
    loop.advance(30s);
    EXPECT_FALSE(showsThanks());
    radio.setActive(false);
    settle();
    EXPECT_TRUE(prompts_->leftMilestoneRadio()) << "five sessions, four presented: due again";
    loop.advance(4s);
    EXPECT_TRUE(showsThanks());
    EXPECT_EQ(store_->intValue(keys::kPresentedRadio), 5);
}

TEST_F(ThanksPromptsTest, TheRadioPromptWaitsWhileTheThanksSheetIsUp) {
    prompts_->start();
    radioRuns(4);
    engagement_->setShowsThanks(true);
    settle();
    // With the thanks sheet up, 10 s passes without presenting. Once it is lowered, the prompt
    // needs a fresh full 4 s.
    loop.advance(10s);
    EXPECT_FALSE(store_->contains(keys::kPresentedRadio));
    engagement_->setShowsThanks(false);
    settle();
    loop.advance(4s);
    EXPECT_TRUE(showsThanks());
    EXPECT_EQ(engagement_->thanksMilestone(), Milestone::radio);
}

TEST_F(ThanksPromptsTest, WhileRadioRunsTheExportPromptIsStillOffered) {
    prompts_->start();
    radio.setActive(true);
    settle();
    saveTwoVideos();
    loop.advance(11s);
    // Radio running blocks only the radio prompt. The export prompt still shows after 11 s.
    EXPECT_TRUE(showsThanks());
    EXPECT_EQ(engagement_->thanksMilestone(), Milestone::export_);
}

TEST_F(ThanksPromptsTest, AfterAnyClickNeitherPromptIsOffered) {
    prompts_->start();
    engagement_->recordClick(RavellineEngagement::Action::share);
    saveTwoVideos();
    radioRuns(4);
    loop.advance(60s);
    EXPECT_FALSE(showsThanks());
    // After the click, leaving Radio at session four does not even set the milestone mark.
    EXPECT_FALSE(prompts_->leftMilestoneRadio());
}

TEST_F(ThanksPromptsTest, AChangeTakenUpAfterTheWindowWentAwayTouchesNothing) {
    // The loop may hold other objects' timers, so the test keeps their count as a baseline.
    const std::size_t othersTimers = loop.activeTimers();
    prompts_->start();
    saveTwoVideos();
    ASSERT_TRUE(prompts_->exportPromptWaiting());
    radio.setActive(true);
    // The prompts are destroyed before the Radio change is settled. The posted change must then
    // neither count a session nor leave a timer behind.
    prompts_.reset();
    settle();
    loop.advance(30s);
    EXPECT_FALSE(store_->contains(keys::kRadioSessions));
    EXPECT_FALSE(showsThanks());
    EXPECT_EQ(loop.activeTimers(), othersTimers);
}

}  // namespace
}  // namespace tess
