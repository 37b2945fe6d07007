/*
 * Checks how StudioStore builds and edits the Studio timeline and how those edits reach the live
 * RenderState. The timeline is a list of StudioSegment sections, each with a start, an end, a
 * scene and an optional bar count. Each test gets a store over a StudioHarness, which holds the
 * settings, the preset library and the random source. It then arranges sections, tempo, pool and
 * Studio mode, calls one store operation and checks the sections, the selection, the looks stored
 * per scene and what the renderer shows. Refused edits are expected to leave everything as it was,
 * and several tests also count the signals the store emits.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QSignalSpy>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

#include "StudioFixture.h"
#include "studio/StudioTimeline.h"

namespace tess {
namespace {

using namespace tess::testing;
using ::testing::ElementsAre;

// A NaN fed in as a tempo, a section end, a grid boundary or a playhead position, to check how
// each operation treats a non-finite value.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// The largest bar count the timeline accepts. kMaxBars + 1 is what barCount reports for a length
// it cannot count, and what setBars and randomizeBars refuse.
constexpr std::int64_t kMaxBars = StudioTimeline::kMaxBars;

// Reduces sections to their scenes, in timeline order, so ElementsAre can check just the scene
// sequence.
std::vector<int> scenesOf(const std::vector<StudioSegment>& segments) {
    std::vector<int> scenes;
    for (const auto& segment : segments) {
        scenes.push_back(segment.scene);
    }
    return scenes;
}

// gtest builds a new fixture for each test, so settings, library, pool and stored looks never
// carry from one test to the next.
class StoreTimeline : public ::testing::Test {
protected:
    // store_ is built from harness_, which works because harness_ is declared first and members
    // are initialised in declaration order.
    StoreTimeline() : store_(harness_.makeStore()) {}

    StudioStore& store() { return *store_; }
    // The harness owns one RenderState for the whole test, so whatever the store switches on it
    // stays visible to later calls and checks.
    RenderState& render() { return harness_.render(); }

    // A timeline of `count` sections of 4 bars at 120 BPM (2 s per bar), its grid and Studio on.
    SongSegmentation useBarTimeline(std::size_t count, int scene = 12) {
        const SongSegmentation grid{barLines(count * 4, 2.0), 120.0};
        store().setSegments(sectionsAt(barLines(count, 8.0), scene));
        store().setDetectedBPM(120.0);
        // Studio mode is what lets follow switch the live scene, as the follow test shows.
        store().setStudio(true);
        return grid;
    }

    // Must stay declared before store_; see the constructor.
    StudioHarness harness_;
    std::unique_ptr<StudioStore> store_;
};

// --- makeTimeline ------------------------------------------------------------------------------

TEST_F(StoreTimeline, MakeTimelineCyclesTheNativeOrder) {
    // A selection past the start, to show that building the timeline resets it to 0.
    store().setSelectedSegment(3);
    // Four boundaries give three sections. The last one is only 4 s long but is still written with
    // 4 bars, and the segmentation's tempo becomes the detected one.
    store().makeTimeline({{0, 8, 16, 20}, 118.5}, render());
    EXPECT_EQ(store().segments(),
              (std::vector<StudioSegment>{{0, 8, 101, 4}, {8, 16, 425, 4}, {16, 20, 201, 4}}));
    EXPECT_EQ(store().selectedSegment(), 0);
    EXPECT_EQ(store().detectedBPM(), 118.5);
    // Every scene of the timeline has a look; the live one kept its own.
    for (const int scene : {101, 425, 201}) {
        EXPECT_TRUE(store().presets().at(scene).isValid());
    }
    // 340 equal boundaries give 339 zero-length sections, which are kept. Section 336 shows scene
    // 101 like section 0, so the scene order starts over along the timeline. A segmentation
    // without tempo clears the 118.5 set above.
    store().makeTimeline({std::vector<double>(340, 0.0), std::nullopt}, render());
    ASSERT_EQ(store().segments().size(), 339u);
    EXPECT_EQ(store().segments()[336].scene, 101);
    EXPECT_EQ(store().detectedBPM(), std::nullopt);
}

TEST_F(StoreTimeline, MakeTimelineKeepsScenesOfMatchingStarts) {
    store().setSegments({{0, 8, 17, 4}, {8, 16, kFirstPreset, 4}, {16, 20, kFirstPreset + 2, 4}});
    // Starts off by 0.03 and 0.049 s still match and keep scenes 17 and kFirstPreset. The third
    // section, starting 0.06 s before 16, shows 201 instead of kFirstPreset + 2.
    store().makeTimeline({{0.03, 8.049, 15.94, 20}, 120.0}, render());
    EXPECT_THAT(scenesOf(store().segments()), ElementsAre(17, kFirstPreset, 201));

    // With the pool limited to "Glow" (a and b), scenes outside it are not kept.
    store().setSegments({{0, 8, 17, 4}, {8, 16, kFirstPreset, 4}, {16, 20, kFirstPreset + 2, 4}});
    // Scene 17 and kFirstPreset + 2 lie outside the pool and are replaced, here by kFirstPreset in
    // every section, while the in-pool kFirstPreset is kept.
    harness_.limitPool("Glow");
    store().makeTimeline({{0, 8, 16, 20}, 120.0}, render());
    EXPECT_THAT(scenesOf(store().segments()),
                ElementsAre(kFirstPreset, kFirstPreset, kFirstPreset));
}

TEST_F(StoreTimeline, MakeTimelineWithAnEmptyPoolEmptiesTheTimeline) {
    store().setSegments(sectionsAt({0, 4, 8}, 12));
    store().setSelectedSegment(1);
    store().setDetectedBPM(99.0);
    // A category no scene belongs to, so no scene is eligible.
    harness_.limitPool("Nothing here");
    store().makeTimeline({{0, 8, 16}, 120.0}, render());
    EXPECT_TRUE(store().segments().empty());
    EXPECT_EQ(store().selectedSegment(), 0);
    // The emptied timeline resets the selection but keeps the old tempo 99 instead of taking 120
    // from the segmentation.
    EXPECT_EQ(store().detectedBPM(), 99.0);
}

TEST_F(StoreTimeline, MakeTimelineStoresTheLookBeingLeftAndKeepsStoredLooks) {
    // Scene 26 with fog 0.125 is live when the timeline is rebuilt, so its look must be saved
    // under 26 before the timeline switches away.
    render().setScene(26);
    render().setFog(0.125f);
    store().setPreset(101, lookWithPalette(4));
    store().makeTimeline({{0, 8, 16}, 120.0}, render());
    EXPECT_EQ(store().presets().at(26).fog, 0.125f);
    // A stored look for a scene the new timeline uses (101) is not replaced by a fresh one.
    EXPECT_EQ(store().presets().at(101), lookWithPalette(4));
}

// --- bar counts ----------------------------------------------------------------------------

TEST_F(StoreTimeline, BarCountsDeriveFromTheTempo) {
    // Each case carries a name that is streamed into its EXPECT, so a failure points at the input.
    const struct {
        const char* name;
        StudioSegment segment;
        std::optional<double> bpm;
        std::int64_t bars;
    } cases[] = {
        {"8 s at 120", {0, 8, 1, std::nullopt}, 120.0, 4},
        {"8 s without tempo", {0, 8, 1, std::nullopt}, std::nullopt, 4},
        {"8 s at a NaN tempo", {0, 8, 1, std::nullopt}, kNaN, 4},
        {"8 s at a negative tempo", {0, 8, 1, std::nullopt}, -60.0, 4},
        {"0.5 s", {0, 0.5, 1, std::nullopt}, 120.0, 1},
        {"a half rounds away from zero", {0, 5, 1, std::nullopt}, 120.0, 3},
        {"explicit", {0, 8, 1, 7}, 120.0, 7},
        {"NaN length", {0, kNaN, 1, std::nullopt}, 120.0, kMaxBars + 1},
        {"huge length", {0, 1e300, 1, std::nullopt}, 120.0, kMaxBars + 1},
        {"a long exact length", {0, 0x1p61, 1, std::nullopt}, 60.0, std::int64_t{1} << 59},
    };
    // The expected counts fit bars = seconds × BPM / 240 (four beats a bar), rounded half away
    // from zero and at least 1. So 8 s at 120 gives 4, 5 s gives 2.5 and so 3, 0.5 s gives 0.25
    // and so 1, and 2^61 s at 60 gives exactly 2^59. A missing, NaN or negative tempo gives the
    // same 4 as 120, an explicit count wins over the length, and NaN or 1e300 gives kMaxBars + 1.
    for (const auto& c : cases) {
        // The one store is reused across cases, so each case sets its own tempo, including none.
        store().setDetectedBPM(c.bpm);
        EXPECT_EQ(store().barCount(c.segment), c.bars) << c.name;
    }
}

// --- setBars -------------------------------------------------------------------------------

TEST_F(StoreTimeline, SetBarsRefusesWithoutChangingAnything) {
    // Three sections of 4 bars over a 24 s grid of 2 s bars: the baseline every case must leave
    // untouched.
    const SongSegmentation grid = useBarTimeline(3);
    const auto before = store().segments();
    // Each case on its own is refused. The inputs are bar counts outside 1..kMaxBars, a count
    // equal to the section's current 4, and an index past the three sections or below 0. The grids
    // end before 24 s, do not start at 0, repeat a line, hold NaN or have a single boundary.
    const struct {
        const char* name;
        std::int64_t bars;
        std::optional<int> index;
        SongSegmentation grid;
    } cases[] = {
        {"zero bars", 0, std::nullopt, grid},
        {"too many bars", kMaxBars + 1, std::nullopt, grid},
        {"the same count", 4, 1, grid},
        {"index equal to the count", 2, 3, grid},
        {"negative index", 2, -1, grid},
        {"grid ending a bar early", 2, std::nullopt, {barLines(11, 2.0), 120.0}},
        {"grid ending 0.1 s early",
         2,
         std::nullopt,
         {{0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 23.9}, 120.0}},
        {"grid not from 0", 2, std::nullopt, {{0.01, 2, 4, 8, 24}, 120.0}},
        {"grid not increasing", 2, std::nullopt, {{0, 4, 4, 8, 24}, 120.0}},
        {"grid with NaN", 2, std::nullopt, {{0, kNaN, 8, 24}, 120.0}},
        {"one boundary", 2, std::nullopt, {{0}, 120.0}},
    };
    // Counts segmentsChanged emissions, which must stay at 0 across all refusals.
    QSignalSpy changes(&store(), &StudioStore::segmentsChanged);
    for (const auto& c : cases) {
        EXPECT_FALSE(store().setBars(c.bars, c.index, c.grid, render())) << c.name;
        EXPECT_EQ(store().segments(), before) << c.name;
    }
    EXPECT_EQ(changes.count(), 0);
    // Refused edits for all sections also leave the default length at 4.
    EXPECT_EQ(store().barsPerSection(), 4);
    // A store from a fresh harness has no sections and refuses even the valid grid.
    EXPECT_FALSE(StudioHarness().makeStore()->setBars(2, std::nullopt, grid, render()));
}

TEST_F(StoreTimeline, SetBarsForAllRepeatsTheScenesInOrder) {
    const SongSegmentation grid = useBarTimeline(3);
    // Three distinct scenes, so the order in which they repeat is visible.
    store().setSegments({{0, 8, 10, 4}, {8, 16, 11, 4}, {16, 24, 12, 4}});
    store().setSelectedSegment(2);
    // The same bar lines with 121 BPM show that the tempo comes from the grid argument. Two bars
    // of 2 s make 4 s sections, so the 24 s fill six sections and scenes 10, 11, 12 repeat in
    // order.
    ASSERT_TRUE(store().setBars(2, std::nullopt, {grid.boundaries, 121.0}, render()));
    const auto& segments = store().segments();
    ASSERT_EQ(segments.size(), 6u);
    EXPECT_THAT(scenesOf(segments), ElementsAre(10, 11, 12, 10, 11, 12));
    for (std::size_t i = 0; i < segments.size(); ++i) {
        EXPECT_EQ(segments[i].start, 4.0 * double(i));
        EXPECT_EQ(segments[i].end, 4.0 * double(i + 1));
        EXPECT_EQ(segments[i].bars, 2);
    }
    EXPECT_EQ(store().barsPerSection(), 2);
    EXPECT_EQ(store().detectedBPM(), 121.0);
    EXPECT_EQ(store().selectedSegment(), 0);  // followed the playhead at 0
}

TEST_F(StoreTimeline, SetBarsOnOneSectionShiftsOnlyTheLaterOnes) {
    const SongSegmentation grid = useBarTimeline(4);
    // Four 8 s sections ending at 32 s.
    auto segments = store().segments();
    segments[2].bars = std::nullopt;  // derived: 4 bars at 120 BPM
    segments[3].scene = 42;
    store().setSegments(segments);
    // Section 1 shrinks from 4 bars to 1 (8–10 s), so each later section moves 6 s earlier with
    // its length and scene.
    ASSERT_TRUE(store().setBars(1, 1, grid, render()));
    const auto& now = store().segments();
    EXPECT_EQ(now[0], segments[0]);
    EXPECT_EQ(now[1], (StudioSegment{8, 10, 12, 1}));
    EXPECT_EQ(now[2], (StudioSegment{10, 18, 12, 4}));  // the derived count is written down
    EXPECT_EQ(now[3], (StudioSegment{18, 26, 42, 4}));
    // Room is left at the end: the old scenes repeat with the default length, the last cut short.
    ASSERT_EQ(now.size(), 5u);
    // The 6 s left after 26 s get scene 12 and the 4-bar default, ended at the song's 32 s.
    EXPECT_EQ(now[4], (StudioSegment{26, 32, 12, 4}));
    // A change to one section leaves the default length alone.
    EXPECT_EQ(store().barsPerSection(), 4);
}

TEST_F(StoreTimeline, SetBarsKeepsCountsLongerThanTheSong) {
    const SongSegmentation grid = useBarTimeline(2);
    // 100 bars of 2 s would be 200 s. The section is clipped to the song's 16 s but keeps the
    // count 100, and the second section drops off.
    ASSERT_TRUE(store().setBars(100, 0, grid, render()));
    EXPECT_EQ(store().segments(), (std::vector<StudioSegment>{{0, 16, 12, 100}}));
    // A huge explicit count is laid out to the song's end without overflowing.
    ASSERT_TRUE(store().setBars(kMaxBars, 0, grid, render()));
    EXPECT_EQ(store().segments(), (std::vector<StudioSegment>{{0, 16, 12, kMaxBars}}));
}

TEST_F(StoreTimeline, SetBarsStopsAtTheSectionLimit) {
    // 10001 bar lines' worth of one-bar sections would pass the limit.
    const SongSegmentation grid{barLines(10001, 0.5), 480.0};
    // At 480 BPM a bar is 0.5 s. One-bar sections over 10001 bars would make 10001 sections and
    // are refused, while 10000 fits, so the limit is 10000 sections.
    store().setSegments({{0, 5000.5, 12, 10001}});
    EXPECT_FALSE(store().setBars(1, std::nullopt, grid, render()));
    EXPECT_EQ(store().segments().size(), 1u);
    const SongSegmentation fits{barLines(10000, 0.5), 480.0};
    store().setSegments({{0, 5000, 12, 10000}});
    ASSERT_TRUE(store().setBars(1, std::nullopt, fits, render()));
    EXPECT_EQ(store().segments().size(), 10000u);
}

TEST_F(StoreTimeline, SetBarsStoresTheLookBeingLeftAndFollows) {
    const SongSegmentation grid = useBarTimeline(2, 12);
    auto segments = store().segments();
    segments[1].scene = 25;
    store().setSegments(segments);
    render().setScene(12);
    // The live scene 12 carries fog 0.375 that exists only on the renderer, so it must be saved
    // before setBars reselects.
    render().setFog(0.375f);
    render().playbackTime = 9.0;
    // 8 bars make section 0 span 0–16 s, the whole song. Section 1 with scene 25 is gone, and the
    // playhead at 9 s lands in section 0.
    ASSERT_TRUE(store().setBars(8, 0, grid, render()));
    EXPECT_EQ(store().presets().at(12).fog, 0.375f);
    // The playhead at 9 s is now inside the first, longer section.
    EXPECT_EQ(store().selectedSegment(), 0);
    EXPECT_EQ(render().scene(), 12);
}

// --- randomizeBars -------------------------------------------------------------------------

TEST_F(StoreTimeline, RandomizeBarsUsesTheChosenLengths) {
    const SongSegmentation grid = useBarTimeline(2);
    store().setSegments({{0, 8, 20, 4}, {8, 16, 21, 4}});
    // A fixed chooser of 3 bars makes 6 s sections over 16 s: 0–6, 6–12 and a last one cut to
    // 12–16 that still records 3. Scenes 20 and 21 repeat in order.
    ASSERT_TRUE(store().randomizeBars(grid, render(), [] { return std::int64_t{3}; }));
    EXPECT_EQ(store().segments(),
              (std::vector<StudioSegment>{{0, 6, 20, 3}, {6, 12, 21, 3}, {12, 16, 20, 3}}));
    // Random lengths leave the default length at 4.
    EXPECT_EQ(store().barsPerSection(), 4);

    const auto before = store().segments();
    // A chooser result outside 1..kMaxBars refuses the whole call.
    for (const std::int64_t bad : {std::int64_t{0}, std::int64_t{-2}, kMaxBars + 1}) {
        EXPECT_FALSE(store().randomizeBars(grid, render(), [bad] { return bad; }));
        EXPECT_EQ(store().segments(), before);
    }
}

TEST_F(StoreTimeline, RandomizeBarsDrawsFromOneToEight) {
    // 100 sections of 4 bars give 800 s of grid, enough draws of the default chooser to expect
    // both ends of its range.
    const SongSegmentation grid = useBarTimeline(100);
    ASSERT_TRUE(store().randomizeBars(grid, render()));
    std::set<std::int64_t> lengths;
    for (const auto& segment : store().segments()) {
        ASSERT_TRUE(segment.bars);
        lengths.insert(*segment.bars);
    }
    EXPECT_EQ(*lengths.begin(), 1);
    EXPECT_EQ(*lengths.rbegin(), 8);
    // The random layout still passes the timeline's own validity check.
    EXPECT_TRUE(StudioTimeline::valid(store().segments(), 1000));
}

// --- following the playhead ----------------------------------------------------------------

TEST_F(StoreTimeline, FollowSelectsTheSectionAndSwitchesItsVisualizer) {
    store().setSegments({{0, 10, 20, 4}, {10, 20, 21, 4}});
    store().setPreset(21, lookWithPalette(3));
    render().setScene(15);
    render().setFog(0.2f);

    // Outside Studio mode, follow neither switches the scene nor moves the selection to the
    // section at 15 s.
    store().follow(15, render());
    EXPECT_EQ(render().scene(), 15);  // not in Studio mode
    EXPECT_EQ(store().selectedSegment(), 0);

    store().setStudio(true);
    QSignalSpy reveals(&store(), &StudioStore::visualizerRevealRequestChanged);
    // In Studio mode the playhead in section 1 selects it and shows scene 21 with its stored look.
    // It also saves the fog of the scene being left (15) and asks once to reveal the visualizer.
    store().follow(15, render());
    EXPECT_EQ(store().selectedSegment(), 1);
    EXPECT_EQ(render().scene(), 21);
    EXPECT_EQ(render().look(), lookWithPalette(3));
    EXPECT_EQ(store().presets().at(15).fog, 0.2f);
    EXPECT_EQ(reveals.count(), 1);

    // A playhead past the end keeps section 1. Moving within it at 19 s adds no reveal, so reveals
    // follow changes of section.
    store().follow(1000, render());  // past the end: the last section stays
    store().follow(19, render());
    EXPECT_EQ(store().selectedSegment(), 1);
    EXPECT_EQ(reveals.count(), 1);
    // A NaN playhead falls back to section 0, switches to scene 20 and raises the reveal request
    // to 2.
    store().follow(kNaN, render());
    EXPECT_EQ(store().selectedSegment(), 0);
    EXPECT_EQ(render().scene(), 20);
    EXPECT_EQ(store().visualizerRevealRequest(), 2);
}

// --- choosing visualizers ------------------------------------------------------------------

TEST_F(StoreTimeline, SelectSceneGivesAFreshLookAndTheSelectedSection) {
    store().setSegments(sectionsAt({0, 4, 8}, 12));
    store().setSelectedSegment(1);
    store().setPreset(26, lookWithPalette(1));
    render().setScene(12);
    render().setFog(0.3f);

    store().selectScene(26, render());  // outside Studio mode the timeline stays
    EXPECT_THAT(scenesOf(store().segments()), ElementsAre(12, 12));
    EXPECT_EQ(render().scene(), 26);
    // selectScene rolls a fresh look for 26 instead of the stored palette 1 and shows it with
    // strobe off. It also saves the fog of the scene being left (12).
    EXPECT_NE(store().presets().at(26), lookWithPalette(1));
    EXPECT_EQ(render().look(), store().presets().at(26));
    EXPECT_FALSE(render().strobeEnabled());
    EXPECT_EQ(store().presets().at(12).fog, 0.3f);

    store().setStudio(true);
    // In Studio mode the selected section 1 takes the scene.
    store().selectScene(31, render());
    EXPECT_THAT(scenesOf(store().segments()), ElementsAre(12, 31));
}

TEST_F(StoreTimeline, AssignSceneTakesOnlyEligibleScenesInRange) {
    store().setSegments(sectionsAt({0, 4, 8}, 12));
    // "Glow" holds kFirstPreset and kFirstPreset + 1.
    harness_.limitPool("Glow");
    render().setScene(kFirstPreset);
    const VisualPreset live = render().look();

    store().assignScene(kFirstPreset + 2, 0, render());  // "Delta" is outside the pool
    // Index 2 is past the two sections and -1 is below them. Like the scene outside the pool, they
    // change no section and store no look.
    store().assignScene(kFirstPreset, 2, render());
    store().assignScene(kFirstPreset, -1, render());
    EXPECT_THAT(scenesOf(store().segments()), ElementsAre(12, 12));
    EXPECT_TRUE(store().presets().empty());

    store().assignScene(kFirstPreset + 1, 1, render());
    EXPECT_THAT(scenesOf(store().segments()), ElementsAre(12, kFirstPreset + 1));
    // Assigning a scene to a section does not change the live scene kFirstPreset.
    EXPECT_EQ(render().scene(), kFirstPreset);
    EXPECT_EQ(store().presets().at(kFirstPreset), live);  // the live look was stored first

    store().assignScene(kFirstPreset, 0, render());  // the live scene shows its new look at once
    EXPECT_EQ(render().look(), store().presets().at(kFirstPreset));
}

TEST_F(StoreTimeline, AssignAtPlayheadGivesTheSectionTheLiveScene) {
    // With no sections there is nothing to assign to.
    EXPECT_EQ(store().assignAtPlayhead(1, render()), std::nullopt);
    store().setSegments(sectionsAt({0, 4, 8, 12}, 12));
    render().setScene(80);
    // Non-finite positions, NaN and infinity, are refused without any change.
    EXPECT_EQ(store().assignAtPlayhead(kNaN, render()), std::nullopt);
    EXPECT_EQ(store().assignAtPlayhead(std::numeric_limits<double>::infinity(), render()),
              std::nullopt);
    EXPECT_THAT(scenesOf(store().segments()), ElementsAre(12, 12, 12));
    // 5 s falls in the 4–8 section, index 1. It gets the live scene 80, becomes selected, and 80's
    // look is stored.
    EXPECT_EQ(store().assignAtPlayhead(5, render()), 1);
    EXPECT_THAT(scenesOf(store().segments()), ElementsAre(12, 80, 12));
    EXPECT_EQ(store().selectedSegment(), 1);
    EXPECT_TRUE(store().presets().count(80));
}

// --- randomizing ---------------------------------------------------------------------------

TEST_F(StoreTimeline, RandomizeTimelineNeedsEnoughVisualizersWithoutThePool) {
    // One more one-second section than there are available scenes, so a draw that uses each scene
    // once cannot fill it.
    const std::size_t available = harness_.library().catalogue().availableScenes().size();
    store().setSegments(sectionsAt(barLines(available + 1, 1.0), 12));
    store().setSelectedSegment(0);
    const auto before = store().segments();
    EXPECT_FALSE(store().randomizeTimeline(render()));
    EXPECT_EQ(store().segments(), before);
    EXPECT_TRUE(store().presets().empty());

    // With the pool limit on, two visualizers repeat to fill the timeline.
    harness_.limitPool("Glow");
    // Five sections from a two-scene pool need repeats. The selection 0 set above makes the
    // renderer show section 0's scene and stored look, with a single reveal.
    store().setSegments(sectionsAt(barLines(5, 1.0), 12));
    QSignalSpy reveals(&store(), &StudioStore::visualizerRevealRequestChanged);
    ASSERT_TRUE(store().randomizeTimeline(render()));
    const auto scenes = scenesOf(store().segments());
    EXPECT_EQ(std::set<int>(scenes.begin(), scenes.end()),
              (std::set<int>{kFirstPreset, kFirstPreset + 1}));
    EXPECT_EQ(render().scene(), scenes[0]);
    EXPECT_EQ(render().look(), store().presets().at(scenes[0]));
    EXPECT_EQ(reveals.count(), 1);
}

TEST_F(StoreTimeline, RandomizeTimelineLeavesTheLiveSceneWhenNothingIsSelected) {
    store().setSegments(sectionsAt(barLines(3, 1.0), 12));
    // Index 5 is past the three sections, so nothing is selected and the live scene and reveal
    // request stay as they are.
    store().setSelectedSegment(5);
    render().setScene(42);
    ASSERT_TRUE(store().randomizeTimeline(render()));
    EXPECT_EQ(render().scene(), 42);
    EXPECT_EQ(store().visualizerRevealRequest(), 0);
    const auto scenes = scenesOf(store().segments());
    // Without a pool limit, each section gets a different scene.
    EXPECT_EQ(std::set<int>(scenes.begin(), scenes.end()).size(), 3u);
}

TEST_F(StoreTimeline, RandomizeTimelineDrawsFavoritesFirstThenTheRest) {
    // Three favorites among the many eligible visualizers; the draw is random, so it is repeated.
    const auto& available = harness_.library().catalogue().availableScenes();
    ASSERT_GT(available.size(), 10u);
    // Three favorites at fixed positions of the available list.
    const std::set<int> favorites = {available[3], available[7], available.back()};
    for (const int scene : favorites) {
        harness_.library().toggleFavorite(scene, std::nullopt);
    }
    struct Case {
        std::size_t sections;
        std::size_t favoritesExpected;  // sections that get a favorite
    };
    // Favorites are drawn first. Two or three sections take only favorites, while five take all
    // three favorites plus two other scenes.
    for (const Case c : {Case{2, 2}, Case{3, 3}, Case{5, 3}}) {
        for (int round = 0; round < 20; ++round) {
            store().setSegments(sectionsAt(barLines(c.sections, 1.0), 12));
            ASSERT_TRUE(store().randomizeTimeline(render()));
            const auto scenes = scenesOf(store().segments());
            const std::set<int> distinct(scenes.begin(), scenes.end());
            EXPECT_EQ(distinct.size(), c.sections) << "each visualizer appears once";
            const auto drawn = std::count_if(scenes.begin(), scenes.end(),
                                             [&](int scene) { return favorites.count(scene); });
            EXPECT_EQ(std::size_t(drawn), c.favoritesExpected) << c.sections << " sections";
        }
    }
}

TEST_F(StoreTimeline, RandomizeSegmentPrefersUnusedScenes) {
    harness_.limitPool("Glow");
    // Section 1 shows 12, which is outside the pool. kFirstPreset + 1 is the only pool scene no
    // section uses, and section 1 is selected, so the renderer switches to it.
    store().setSegments({{0, 4, kFirstPreset, 4}, {4, 8, 12, 4}});
    store().setSelectedSegment(1);
    store().randomizeSegment(1, render());
    EXPECT_THAT(scenesOf(store().segments()), ElementsAre(kFirstPreset, kFirstPreset + 1));
    EXPECT_EQ(render().scene(), kFirstPreset + 1);

    // Every pool scene in use: another one than the section's own, repeats allowed.
    store().randomizeSegment(0, render());
    // Section 0 may not keep its own kFirstPreset, so it gets kFirstPreset + 1 as well.
    EXPECT_THAT(scenesOf(store().segments()), ElementsAre(kFirstPreset + 1, kFirstPreset + 1));
    EXPECT_EQ(render().scene(), kFirstPreset + 1);  // not the selected section
    // An index past the end changes nothing and adds no section.
    store().randomizeSegment(2, render());
    EXPECT_EQ(store().segments().size(), 2u);
}

TEST_F(StoreTimeline, RandomizeVisualsRollsTheSectionsLook) {
    store().setSegments({{0, 4, 20, 4}, {4, 8, 21, 4}});
    store().setPreset(21, lookWithPalette(2));
    render().setScene(20);
    const VisualPreset live = render().look();

    // Section 1's scene 21 is not live, so only its stored look is rerolled and the renderer keeps
    // its look.
    store().randomizeVisuals(1, render());
    EXPECT_EQ(render().look(), live);
    EXPECT_NE(store().presets().at(21), lookWithPalette(2));
    EXPECT_TRUE(store().presets().at(21).isValid());

    // Section 0's scene 20 is live, so the new look is both stored and shown.
    store().randomizeVisuals(0, render());
    EXPECT_NE(render().look(), live);
    EXPECT_EQ(store().presets().at(20), render().look());
}

TEST_F(StoreTimeline, RandomizeSceneOutsideStudioNeedsAnotherEligibleScene) {
    harness_.limitPool("Glow");
    render().setScene(kFirstPreset);
    // With "Glow", kFirstPreset + 1 is the only eligible scene besides the live one, so it is
    // chosen, with one reveal.
    store().randomizeScene(render());
    EXPECT_EQ(render().scene(), kFirstPreset + 1);
    EXPECT_EQ(store().visualizerRevealRequest(), 1);

    // Only the live visualizer is eligible: nothing changes, no reveal.
    harness_.limitPool("Spark");  // only "Delta"
    render().setScene(kFirstPreset + 2);
    const auto looks = store().presets();
    store().randomizeScene(render());
    EXPECT_EQ(render().scene(), kFirstPreset + 2);
    EXPECT_EQ(store().visualizerRevealRequest(), 1);
    // Not even a look is stored.
    EXPECT_EQ(store().presets(), looks);
}

TEST_F(StoreTimeline, RandomizeSceneInStudioRandomizesTheSelectedSection) {
    harness_.limitPool("Glow");
    store().setSegments({{0, 4, kFirstPreset, 4}, {4, 8, kFirstPreset + 1, 4}});
    store().setStudio(true);
    store().setSelectedSegment(0);
    // In Studio mode the selected section's scene is randomized, and kFirstPreset + 1 is the only
    // other pool scene.
    store().randomizeScene(render());
    EXPECT_EQ(store().segments()[0].scene, kFirstPreset + 1);
    EXPECT_EQ(store().visualizerRevealRequest(), 1);
}

}  // namespace
}  // namespace tess
