/*
 * Checks the score from composeScore: its tempo and length, the order and sizes of its sections,
 * the bounds of every event, where drums play, the pad chord on each bar, and that melodic notes
 * stay in key on the sixteenth grid. The fixture composes a fresh score for each test. Bars are
 * turned into beats at four beats per bar.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <string>

#include "Score.h"

namespace tess::songgen {
namespace {

class ScoreTest : public ::testing::Test {
protected:
    const Score score = composeScore();

    // Pitch classes (midi mod 12) of the notes of one instrument that start within the bar; MIDI
    // 57, for example, gives 9. A note held over from an earlier bar does not count.
    std::set<int> pitchClassesAt(Instrument instrument, int bar) const {
        std::set<int> classes;
        for (const NoteEvent& n : score.events)
            if (n.instrument == instrument && n.beat >= bar * 4.0 && n.beat < bar * 4.0 + 4.0)
                classes.insert(n.midi % 12);
        return classes;
    }

    // The beat window is half-open: [fromBeat, toBeat).
    bool hasEventIn(Instrument instrument, double fromBeat, double toBeat) const {
        return std::any_of(score.events.begin(), score.events.end(), [&](const NoteEvent& n) {
            return n.instrument == instrument && n.beat >= fromBeat && n.beat < toBeat;
        });
    }
};

TEST_F(ScoreTest, TempoIsSteadyAndBeatsFallOnWholeFrames) {
    EXPECT_GE(score.bpm, 118.0);
    EXPECT_LE(score.bpm, 128.0);
    // Section boundaries must be exact sample positions for the analysis tests' ground truth.
    EXPECT_DOUBLE_EQ(score.framesPerBeat(), std::round(score.framesPerBeat()));
    // The frame count must equal the rounded duration times the sample rate, so the two ways of
    // measuring length agree.
    EXPECT_EQ(score.totalFrames(), std::llround(score.durationSeconds() * Score::kSampleRate));
    EXPECT_GE(score.durationSeconds(), 120.0);
    EXPECT_LE(score.durationSeconds(), 180.0);
}

// Sections must follow one another from bar 0 with no gaps or overlaps, and the last one must end
// exactly at totalBars.
TEST_F(ScoreTest, SectionsAreContiguousEightOrSixteenBarBlocksInTheExpectedOrder) {
    const std::array<std::string, 6> expected = {"Intro",     "Build-up",    "Drop",
                                                 "Breakdown", "Second drop", "Outro"};
    ASSERT_EQ(score.sections.size(), expected.size());
    int nextBar = 0;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const Section& s = score.sections[i];
        EXPECT_EQ(s.name, expected[i]);
        EXPECT_EQ(s.firstBar, nextBar) << s.name;
        EXPECT_TRUE(s.bars == 8 || s.bars == 16) << s.name << " has " << s.bars << " bars";
        nextBar = s.firstBar + s.bars;
    }
    EXPECT_EQ(score.totalBars(), nextBar);
}

// Events must be sorted by start beat; equal beats are allowed. Each note must end within the
// song, with 1e-9 of slack for floating-point sums.
TEST_F(ScoreTest, EventsAreOrderedAndInsideTheSong) {
    ASSERT_FALSE(score.events.empty());
    EXPECT_TRUE(
        std::is_sorted(score.events.begin(), score.events.end(),
                       [](const NoteEvent& a, const NoteEvent& b) { return a.beat < b.beat; }));
    const double lastBeat = score.totalBars() * 4.0;
    for (const NoteEvent& n : score.events) {
        EXPECT_GE(n.beat, 0.0);
        EXPECT_LT(n.beat + n.lengthBeats, lastBeat + 1e-9) << instrumentName(n.instrument);
        EXPECT_GT(n.lengthBeats, 0.0);
        EXPECT_GT(n.velocity, 0.0);
        EXPECT_LE(n.velocity, 1.0);
        EXPECT_GE(n.brightness, 0.0);
        EXPECT_LE(n.brightness, 1.0);
    }
}

// Which sections carry a beat: the breakdown has none, so analysis sees a quiet passage.
TEST_F(ScoreTest, DrumsPlayWhereTheArrangementSays) {
    struct Case {
        const char* section;
        bool kickOnEveryBeat;
        bool anyDrum;
    };
    const std::array<Case, 6> cases = {{{"Intro", false, true},
                                        {"Build-up", false, true},
                                        {"Drop", true, true},
                                        {"Breakdown", false, false},
                                        {"Second drop", true, true},
                                        {"Outro", false, true}}};
    for (const Case& c : cases) {
        const auto s = std::find_if(score.sections.begin(), score.sections.end(),
                                    [&](const Section& x) { return x.name == c.section; });
        ASSERT_NE(s, score.sections.end()) << c.section;
        // The section spans the half-open beat range [from, to).
        const double from = s->firstBar * 4.0;
        const double to = (s->firstBar + s->bars) * 4.0;
        const bool anyDrum =
            std::any_of(score.events.begin(), score.events.end(), [&](const NoteEvent& n) {
                return isDrum(n.instrument) && n.beat >= from && n.beat < to;
            });
        EXPECT_EQ(anyDrum, c.anyDrum) << c.section;
        if (!c.kickOnEveryBeat)
            continue;
        // A kick must start within 0.01 beat after every whole beat of the section.
        for (double beat = from; beat < to; beat += 1.0)
            EXPECT_TRUE(hasEventIn(Instrument::Kick, beat, beat + 0.01))
                << c.section << " beat " << beat;
    }
}

TEST_F(ScoreTest, PadsPlayTheProgressionOneChordPerBar) {
    // i–VI–III–VII in A minor: Am, F, C, G, repeating every four bars.
    const std::array<std::set<int>, 4> chords = {{{9, 0, 4}, {5, 9, 0}, {0, 4, 7}, {7, 11, 2}}};
    // Bars 0 to lastBar - 2 follow the four-bar cycle counted from bar 0. The last two bars are
    // checked separately.
    const int lastBar = score.totalBars() - 1;
    for (int bar = 0; bar < lastBar - 1; ++bar)
        EXPECT_EQ(pitchClassesAt(Instrument::Pad, bar), chords[static_cast<std::size_t>(bar % 4)])
            << "bar " << bar;
    // The song ends on the tonic, held over the last two bars.
    EXPECT_EQ(pitchClassesAt(Instrument::Pad, lastBar - 1), chords[0]);
    // The final tonic starts in the second-to-last bar and is held, so no pad note starts in the
    // last bar.
    EXPECT_TRUE(pitchClassesAt(Instrument::Pad, lastBar).empty());
}

// Covers lead, bell, bass and arp notes. Each must be an A minor pitch class, and its start beat ×
// 4 must be a whole number: beat 2.25 gives 9 and passes, while beat 2.1 fails. At least 101 lead
// notes are required.
TEST_F(ScoreTest, MelodyStaysInAMinorAndStartsEachNoteOnASixteenth) {
    const std::set<int> aMinor = {9, 11, 0, 2, 4, 5, 7};
    int leadNotes = 0;
    for (const NoteEvent& n : score.events) {
        if (n.instrument != Instrument::Lead && n.instrument != Instrument::Bell &&
            n.instrument != Instrument::Bass && n.instrument != Instrument::Arp)
            continue;
        leadNotes += n.instrument == Instrument::Lead;
        EXPECT_TRUE(aMinor.count(n.midi % 12)) << instrumentName(n.instrument) << " " << n.midi;
        EXPECT_DOUBLE_EQ(n.beat * 4.0, std::round(n.beat * 4.0));
    }
    EXPECT_GT(leadNotes, 100);
}

}  // namespace
}  // namespace tess::songgen
