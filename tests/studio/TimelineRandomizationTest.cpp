// Re-rolling the whole Studio timeline: which store operations run, in which order, and what a
// run that cannot do everything leaves as it was.

#include "studio/TimelineRandomization.h"

#include "TimelineEditingFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace tess {
namespace {

using Outcome = TimelineRandomization::Outcome;

// Every arrangement except noSong installs the song and starts playback, so the test can check
// whether a run paused it.
enum class Arrangement {
    song,        // the click song, laid out in 4-bar sections
    noSong,      // sections without a soundtrack: no beat grid
    offGrid,     // the song, but sections that end where the grid does not
    emptyPool,   // the song, with a pool nothing belongs to
    noSections,  // the song, no sections
};

// One row per parameterised run. It gives the two switches chosen, then what the run must return
// and do: whether scenes and bar lengths changed, whether the picker-closing callback ran once,
// and whether playback ended up paused.
struct Case {
    const char* name;
    Arrangement setup;
    bool visualizers;
    bool barLengths;
    Outcome outcome;
    bool scenesRedrawn;
    bool barsRecut;
    bool pickersClosed;
    bool paused;
};

class TimelineRandomizationRun : public ::testing::TestWithParam<Case> {
protected:
    void arrange(Arrangement setup) {
        // noSong returns before playback starts, so the test body never checks that setup's paused
        // flag.
        if (setup == Arrangement::noSong) {
            editing_.studio().setSegments(testing::sectionsAt(testing::barLines(4, 8.0), 12));
            return;
        }
        ASSERT_TRUE(editing_.installSong());
        if (setup == Arrangement::offGrid) {
            editing_.studio().setSegments(testing::sectionsAt({0.0, 8.0, 20.0}, 12));
        } else if (setup == Arrangement::emptyPool) {
            editing_.harness().limitPool("No such category");
        } else if (setup == Arrangement::noSections) {
            editing_.studio().setSegments({});
        }
        // Playback starts last, so each case begins playing and any pause can only come from the
        // run.
        editing_.audio().playPause();
        ASSERT_TRUE(editing_.audio().isPlaying());
    }

    testing::TimelineEditing editing_;
};

TEST_P(TimelineRandomizationRun, DoesWhatWasChosenOrLeavesTheTimeline) {
    const Case& c = GetParam();
    arrange(c.setup);
    // A copy, compared afterwards with the live segments.
    const auto before = editing_.studio().segments();
    int pickerCloses = 0;
    const TimelineRandomization choice{.visualizers = c.visualizers, .barLengths = c.barLengths};

    // The callback counts how often the run asks for the scene pickers to close.
    const Outcome outcome =
        choice.run(editing_.studio(), editing_.audio(), editing_.render(), [&] { ++pickerCloses; });

    EXPECT_EQ(outcome, c.outcome);
    EXPECT_EQ(pickerCloses, c.pickersClosed ? 1 : 0);
    if (c.setup != Arrangement::noSong) {
        EXPECT_EQ(editing_.audio().isPlaying(), !c.paused);
    }
    const auto& after = editing_.studio().segments();
    // A run that changes neither part must leave every segment exactly as before, timing included.
    if (!c.scenesRedrawn && !c.barsRecut) {
        EXPECT_EQ(after, before);
        return;
    }
    EXPECT_NE(after, before);
    if (c.barsRecut) {
        for (const StudioSegment& segment : after) {
            ASSERT_TRUE(segment.bars);
            EXPECT_GE(*segment.bars, 1);
            EXPECT_LE(*segment.bars, StudioStore::kMaxRandomBars);
        }
        // A re-cut may trim or repeat tail sections, but the timeline must still end where it did,
        // within the store's start tolerance.
        EXPECT_NEAR(after.back().end, before.back().end, StudioStore::kStartTolerance);
    }
    if (!c.scenesRedrawn) {
        // Re-cut sections keep the visualizers in order, repeating from the start.
        for (std::size_t i = 0; i < after.size(); ++i) {
            // i % before.size() wraps around. With 3 old sections, new index 3 takes the scene of
            // old index 0.
            EXPECT_EQ(after[i].scene, before[i % before.size()].scene) << i;
        }
    } else {
        const auto scenes = editing_.scenes();
        // A set as large as the list means no scene appears twice.
        EXPECT_EQ(std::set<int>(scenes.begin(), scenes.end()).size(), scenes.size())
            << "each visualizer once";
        // With timing untouched, the sections match one to one, so each keeps its start and bars
        // and must get a different scene.
        if (!c.barsRecut) {
            for (std::size_t i = 0; i < after.size(); ++i) {
                EXPECT_EQ(after[i].start, before[i].start);
                EXPECT_EQ(after[i].bars, before[i].bars);
                EXPECT_NE(after[i].scene, before[i].scene) << "a section avoids its scene";
            }
        }
    }
}

// barsRefused closes the pickers even though nothing changes, while noBeatGrid does not. Only the
// nothingToDo rows leave playback running.
INSTANTIATE_TEST_SUITE_P(
    Choices, TimelineRandomizationRun,
    ::testing::Values(
        Case{"visualizers", Arrangement::song, true, false, Outcome::done, true, false, false,
             true},
        Case{"bars", Arrangement::song, false, true, Outcome::done, false, true, true, true},
        Case{"both", Arrangement::song, true, true, Outcome::done, true, true, true, true},
        Case{"barsWithoutGrid", Arrangement::noSong, true, true, Outcome::noBeatGrid, false, false,
             false, true},
        Case{"barsRefused", Arrangement::offGrid, true, true, Outcome::barsRefused, false, false,
             true, true},
        Case{"tooFewVisualizers", Arrangement::emptyPool, true, false,
             Outcome::notEnoughVisualizers, false, false, false, true},
        Case{"nothingChosen", Arrangement::song, false, false, Outcome::nothingToDo, false, false,
             false, false},
        Case{"noSections", Arrangement::noSections, true, true, Outcome::nothingToDo, false, false,
             false, false}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(TimelineRandomizationPreview, BarLengthsLeaveALoopingSectionWhereItPlays) {
    testing::TimelineEditing editing;
    ASSERT_TRUE(editing.installSong());
    const StudioSegment second = editing.studio().segments().at(1);
    // playSection loops the second section, and previewSectionStart reports that loop.
    editing.audio().playSection(second.start, second.end);
    ASSERT_EQ(editing.audio().previewSectionStart(), second.start);
    const double position = editing.audio().playbackSeconds;

    const TimelineRandomization bars{.visualizers = false, .barLengths = true};
    // A bar re-cut drops the section loop and pauses, but keeps the playhead within 0.05 s of
    // where it was.
    EXPECT_EQ(bars.run(editing.studio(), editing.audio(), editing.render(), {}), Outcome::done);
    EXPECT_FALSE(editing.audio().previewSectionStart());
    EXPECT_FALSE(editing.audio().isPlaying());
    EXPECT_NEAR(editing.audio().playbackSeconds, position, 0.05);

    // Without bar lengths the loop is only paused.
    editing.audio().playSection(second.start, second.end);
    const TimelineRandomization visualizers;
    EXPECT_EQ(visualizers.run(editing.studio(), editing.audio(), editing.render(), {}),
              Outcome::done);
    EXPECT_EQ(editing.audio().previewSectionStart(), second.start);
    EXPECT_FALSE(editing.audio().isPlaying());
}

TEST(TimelineRandomizationShortfall, NamesEveryPartThatWasAskedAndNotDone) {
    struct Row {
        bool visualizers;
        Outcome outcome;
        bool reported;
        bool namesVisualizers;
    };
    // In these rows, shortfall returns text only when bar lengths were asked for and not done. The
    // text always names bar lengths, and names visualizers exactly when they were chosen too,
    // since those outcomes leave the scenes unchanged as well.
    const Row rows[] = {
        {true, Outcome::noBeatGrid, true, true},
        {false, Outcome::noBeatGrid, true, false},
        {true, Outcome::barsRefused, true, true},
        {false, Outcome::barsRefused, true, false},
        // The capacity alert tells of its own; the others changed all that was asked.
        {true, Outcome::notEnoughVisualizers, false, false},
        {true, Outcome::done, false, false},
        {true, Outcome::nothingToDo, false, false},
    };
    for (const Row& row : rows) {
        const TimelineRandomization choice{.visualizers = row.visualizers, .barLengths = true};
        const char* report = choice.shortfall(row.outcome);
        // The outcome is cast to int only to label failures.
        const std::string context = std::to_string(static_cast<int>(row.outcome)) +
                                    (row.visualizers ? " with" : " without");
        ASSERT_EQ(report != nullptr, row.reported) << context;
        if (!report) {
            continue;
        }
        const std::string text(report);
        EXPECT_NE(text.find("Bar lengths"), std::string::npos) << context;
        EXPECT_EQ(text.find("visualizers") != std::string::npos, row.namesVisualizers) << text;
    }
}

}  // namespace
}  // namespace tess
