/*
 * Checks the engagement tracker, which counts video saves and radio sessions in a settings store.
 * It decides when an export or radio thanks prompt is due, records clicked actions and carries
 * legacy flags forward. Each scenario seeds a fresh in-memory store before the engagement is
 * built, so construction reads that state. The scenario then runs steps and checks both the
 * engagement and the store. Separate tests cover two instances over one store, action raw values
 * and generated save ids.
 */
#include "onboarding/EngagementKeys.h"
#include "onboarding/RavellineEngagement.h"
#include "platform/SettingsStore.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tess {
namespace {

namespace keys = engagement_keys;
using Action = RavellineEngagement::Action;
using Milestone = RavellineEngagement::Milestone;

// One scenario: a stored state, the steps run on a fresh engagement over it, and what must hold.
struct Scenario {
    // Becomes the test's name suffix, so it must be unique and a valid identifier.
    const char* name;
    // Runs on the store before the engagement is constructed.
    std::function<void(SettingsStore&)> stored;
    std::function<void(RavellineEngagement&)> steps;
    std::function<void(const RavellineEngagement&, const SettingsStore&)> expect;
};

// Ids run "save-0", "save-1" and so on, since a repeated id counts only once.
void saves(RavellineEngagement& e, int count, const std::string& prefix = "save-") {
    for (int i = 0; i < count; ++i) {
        e.videoSaved(prefix + std::to_string(i));
    }
}

void sessions(RavellineEngagement& e, int count) {
    for (int i = 0; i < count; ++i) {
        e.radioStarted();
    }
}

// -999 stands for an absent key, so a missing value never passes for 0.
std::int64_t stored(const SettingsStore& s, const char* key) {
    return s.intValue(key).value_or(-999);
}

// A generic no-op usable for either the store seed or the steps.
const auto nothing = [](auto&) {};

const std::vector<Scenario>& scenarios() {
    // Static, so the table outlives the parameter generator that refers to it. Export becomes due
    // at the second distinct save and radio at the fourth session. Presenting a prompt stores the
    // current count as its mark, and a later count above the mark makes it due again.
    static const std::vector<Scenario> table{
        {"FirstSaveCountsOneAndNothingIsDue", nothing, [](auto& e) { saves(e, 1); },
         [](const auto& e, const auto& s) {
             EXPECT_EQ(stored(s, keys::kSaveCount), 1);
             EXPECT_FALSE(e.pendingExportThanks());
         }},
        {"SecondSaveWithAnotherIdMakesTheExportPromptDue", nothing, [](auto& e) { saves(e, 2); },
         [](const auto& e, const auto& s) {
             EXPECT_EQ(stored(s, keys::kSaveCount), 2);
             EXPECT_EQ(s.stringValue(keys::kLastSave), "save-1");
             EXPECT_TRUE(e.pendingExportThanks());
             EXPECT_FALSE(e.pendingRadioThanks());
         }},
        {"TheSameSaveReportedTwiceCountsOnce", nothing,
         [](auto& e) {
             e.videoSaved("A");
             e.videoSaved("A");
         },
         [](const auto& e, const auto& s) {
             EXPECT_EQ(stored(s, keys::kSaveCount), 1);
             EXPECT_FALSE(e.pendingExportThanks());
         }},
        {"NegativeStoredCountRestartsAtOne", [](auto& s) { s.setInt(keys::kSaveCount, -5); },
         [](auto& e) { saves(e, 1); },
         [](const auto&, const auto& s) { EXPECT_EQ(stored(s, keys::kSaveCount), 1); }},
        {"HugeStoredCountIsClampedBeforeAdding",
         [](auto& s) {
             // Both counts are clamped to 1,000,000,000 before one is added, so 2,000,000,000 and
             // INT64_MAX both end at 1,000,000,001.
             s.setInt(keys::kSaveCount, 2'000'000'000);
             s.setInt(keys::kRadioSessions, INT64_MAX);
         },
         [](auto& e) {
             saves(e, 1);
             sessions(e, 1);
         },
         [](const auto&, const auto& s) {
             EXPECT_EQ(stored(s, keys::kSaveCount), 1'000'000'001);
             EXPECT_EQ(stored(s, keys::kRadioSessions), 1'000'000'001);
         }},
        {"ThirdRadioSessionIsNotDue", nothing, [](auto& e) { sessions(e, 3); },
         [](const auto& e, const auto&) { EXPECT_FALSE(e.pendingRadioThanks()); }},
        {"FourthRadioSessionIsDue", nothing, [](auto& e) { sessions(e, 4); },
         [](const auto& e, const auto& s) {
             EXPECT_EQ(stored(s, keys::kRadioSessions), 4);
             EXPECT_TRUE(e.pendingRadioThanks());
             EXPECT_FALSE(e.pendingExportThanks());
         }},
        {"PresentingTheExportPromptOpensTheSheetAndStoresTheMark", nothing,
         [](auto& e) {
             saves(e, 2);
             e.presentExportThanks();
         },
         [](const auto& e, const auto& s) {
             EXPECT_TRUE(e.showsThanks());
             EXPECT_EQ(e.thanksMilestone(), Milestone::export_);
             EXPECT_FALSE(e.pendingExportThanks());
             // The mark is the save count at presenting time, here 2. The third save lifts the
             // count above it, which is why the next scenario is due again.
             EXPECT_EQ(stored(s, keys::kPresentedSave), 2);
         }},
        {"AfterThePromptTheNextSaveMakesItDueAgain", nothing,
         [](auto& e) {
             saves(e, 2);
             e.presentExportThanks();
             e.setShowsThanks(false);
             e.videoSaved("third");
         },
         [](const auto& e, const auto&) { EXPECT_TRUE(e.pendingExportThanks()); }},
        {"PresentingTheRadioPromptStoresTheMarkAndTheLegacyFlag", nothing,
         [](auto& e) {
             sessions(e, 4);
             e.presentRadioThanks();
         },
         [](const auto& e, const auto& s) {
             EXPECT_TRUE(e.showsThanks());
             EXPECT_EQ(e.thanksMilestone(), Milestone::radio);
             EXPECT_EQ(stored(s, keys::kPresentedRadio), 4);
             // Presenting the radio prompt also sets the older shown flag.
             EXPECT_EQ(s.boolValue(keys::kRadioShown), true);
         }},
        {"APromptWhileTheSheetIsUpChangesNothingAndStaysDue", nothing,
         [](auto& e) {
             saves(e, 2);
             sessions(e, 4);
             // While the sheet is up, presenting changes nothing: no mark is stored and both
             // prompts stay due.
             e.setShowsThanks(true);
             e.presentExportThanks();
             e.presentRadioThanks();
         },
         [](const auto& e, const auto& s) {
             EXPECT_TRUE(e.pendingExportThanks());
             EXPECT_TRUE(e.pendingRadioThanks());
             EXPECT_FALSE(s.contains(keys::kPresentedSave));
             EXPECT_FALSE(s.contains(keys::kPresentedRadio));
         }},
        {"PresentingWhatIsNotDueDoesNothing", nothing,
         [](auto& e) {
             saves(e, 1);
             sessions(e, 3);
             e.presentExportThanks();
             e.presentRadioThanks();
         },
         [](const auto& e, const auto& s) {
             EXPECT_FALSE(e.showsThanks());
             EXPECT_FALSE(s.contains(keys::kPresentedSave));
         }},
        {"AnyClickStopsEveryPrompt", nothing,
         [](auto& e) {
             // A click recorded before any counting keeps every prompt from showing, even at 5
             // saves and 9 sessions.
             e.recordClick(Action::share);
             saves(e, 5);
             sessions(e, 9);
             e.presentExportThanks();
             e.presentRadioThanks();
         },
         [](const auto& e, const auto&) {
             EXPECT_FALSE(e.pendingExportThanks());
             EXPECT_FALSE(e.pendingRadioThanks());
             EXPECT_FALSE(e.showsThanks());
         }},
        {"ClickingClosesTheSheet", nothing,
         [](auto& e) {
             saves(e, 2);
             e.presentExportThanks();
             e.recordClick(Action::feedback);
         },
         [](const auto& e, const auto& s) {
             EXPECT_FALSE(e.showsThanks());
             EXPECT_EQ(s.stringListValue(keys::kClicks), SettingsStringList{"feedback"});
         }},
        {"UnknownStoredClicksAreSkippedAndClicksAreStoredSorted",
         [](auto& s) {
             // "bogus" matches no action and is dropped on load. After adding review, the stored
             // list is rewritten sorted as "review", "tip".
             s.setStringList(keys::kClicks, {"tip", "bogus"});
         },
         [](auto& e) {
             EXPECT_EQ(e.clickedActions(), std::set<Action>{Action::tip});
             e.recordClick(Action::review);
         },
         [](const auto& e, const auto& s) {
             EXPECT_EQ(s.stringListValue(keys::kClicks), (SettingsStringList{"review", "tip"}));
             EXPECT_EQ(e.clickedActions(), (std::set<Action>{Action::review, Action::tip}));
         }},
        {"ResetMarksTheCurrentCountsAsPresented",
         [](auto& s) { s.setStringList(keys::kClicks, {"review"}); },
         [](auto& e) {
             saves(e, 5);
             sessions(e, 7);
             // Reset removes the clicks key and sets the marks to the current counts, 5 and 7. The
             // sixth save and eighth session then exceed those marks and are due.
             e.resetClickedActions();
         },
         [](const auto& e, const auto& s) {
             EXPECT_FALSE(s.contains(keys::kClicks));
             EXPECT_TRUE(e.clickedActions().empty());
             EXPECT_EQ(stored(s, keys::kPresentedSave), 5);
             EXPECT_EQ(stored(s, keys::kPresentedRadio), 7);
             EXPECT_FALSE(e.pendingExportThanks());
             EXPECT_FALSE(e.pendingRadioThanks());
         }},
        {"AfterAResetTheNextSaveAndSessionAreDue",
         [](auto& s) { s.setStringList(keys::kClicks, {"review"}); },
         [](auto& e) {
             saves(e, 5);
             sessions(e, 7);
             e.resetClickedActions();
             e.videoSaved("sixth");
             e.radioStarted();
         },
         [](const auto& e, const auto&) {
             EXPECT_TRUE(e.pendingExportThanks());
             EXPECT_TRUE(e.pendingRadioThanks());
         }},
        {"LegacySavedFlagWithoutACountStartsAtOne",
         [](auto& s) { s.setBool(keys::kLegacySaved, true); }, nothing,
         [](const auto& e, const auto& s) {
             EXPECT_EQ(stored(s, keys::kSaveCount), 1);
             EXPECT_FALSE(e.pendingExportThanks());
         }},
        {"LegacySavedFlagBesideAStoredZeroIsNotMigrated",
         [](auto& s) {
             s.setBool(keys::kLegacySaved, true);
             s.setInt(keys::kSaveCount, 0);
         },
         nothing, [](const auto&, const auto& s) { EXPECT_EQ(stored(s, keys::kSaveCount), 0); }},
        {"LegacyRadioFlagTakesTheSessionsAsPresented",
         [](auto& s) {
             // The legacy radio flag takes the stored sessions, 6, as already presented, so no
             // radio prompt is due.
             s.setBool(keys::kRadioShown, true);
             s.setInt(keys::kRadioSessions, 6);
         },
         nothing,
         [](const auto& e, const auto& s) {
             EXPECT_EQ(stored(s, keys::kPresentedRadio), 6);
             EXPECT_FALSE(e.pendingRadioThanks());
         }},
        {"APromptDueFromAnEarlierRunIsDueAtStart",
         [](auto& s) {
             // A count of 3 against a mark of 2 carries over from the earlier run and is due as
             // soon as the engagement is built.
             s.setInt(keys::kSaveCount, 3);
             s.setInt(keys::kPresentedSave, 2);
         },
         nothing, [](const auto& e, const auto&) { EXPECT_TRUE(e.pendingExportThanks()); }},
    };
    return table;
}

class EngagementScenario : public ::testing::TestWithParam<Scenario> {};

// Order matters: seed the store, construct the engagement over it, run the steps, then check.
TEST_P(EngagementScenario, Holds) {
    const Scenario& scenario = GetParam();
    const auto store = SettingsStore::inMemory();
    scenario.stored(*store);
    RavellineEngagement engagement(*store);
    scenario.steps(engagement);
    scenario.expect(engagement, *store);
}

// Names each instantiated test after its scenario.
INSTANTIATE_TEST_SUITE_P(Engagement, EngagementScenario, ::testing::ValuesIn(scenarios()),
                         [](const auto& info) { return std::string(info.param.name); });

// Two engagements over one store, as the main window and onboarding would hold. A click recorded
// through one is seen by the other without reloading.
TEST(EngagementTest, InstancesOverOneStoreAgreeOnClicksAtOnce) {
    const auto store = SettingsStore::inMemory();
    RavellineEngagement mainWindow(*store);
    RavellineEngagement onboarding(*store);
    saves(mainWindow, 2);
    onboarding.recordClick(Action::tip);
    EXPECT_TRUE(mainWindow.hasClicked(Action::tip));
    EXPECT_FALSE(mainWindow.hasClicked(Action::review));
    // The main window's own prompt is still flagged until it recomputes, but presenting it
    // reads the store and opens nothing.
    mainWindow.presentExportThanks();
    EXPECT_FALSE(mainWindow.showsThanks());
}

// Each action survives a trip through its raw value. Lookup is case-sensitive, so "Review" is
// unknown, and an empty string maps to no action.
TEST(EngagementTest, ActionsRoundTripTheirRawValues) {
    for (const Action action : RavellineEngagement::allActions()) {
        EXPECT_EQ(RavellineEngagement::action(RavellineEngagement::rawValue(action)), action);
    }
    EXPECT_EQ(RavellineEngagement::action("Review"), std::nullopt);
    EXPECT_EQ(RavellineEngagement::action(""), std::nullopt);
}

// With no id given, videoSaved makes one. The first is 36 characters, the length of a hyphenated
// UUID string, and the second differs, so both saves count.
TEST(EngagementTest, FreshSaveIdentifiersAreDistinctStandardTexts) {
    const auto store = SettingsStore::inMemory();
    RavellineEngagement engagement(*store);
    engagement.videoSaved();
    const auto first = store->stringValue(keys::kLastSave).value_or("");
    engagement.videoSaved();
    EXPECT_EQ(first.size(), 36u);
    EXPECT_NE(store->stringValue(keys::kLastSave), first);
    EXPECT_EQ(store->intValue(keys::kSaveCount), 2);
}

}  // namespace
}  // namespace tess
